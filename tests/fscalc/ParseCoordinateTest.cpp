/*
 * Pins how ParseCoordinate turns degree, letter, minute and second text into signed degrees, and
 * which code and message it leaves in the error object. Tables cover values and failures; the last
 * test fixes the exact floating-point result.
 */
#include "fscalc/ParseCoordinate.h"

#include <gtest/gtest.h>

using namespace fscalc;
using namespace fsmodel;

TEST(ParseCoordinate, Cases) {
    struct Case {
        const char* text;
        int code;
        double degrees;
    };
    // Range and wrap both go by the whole degrees. 90N5959 passes though it lies beyond 90, while
    // 91N0000 gives 102. 180E3000 stays 180.5, but 181E0000 becomes 181 - 360 = -179. Minutes have
    // no upper limit: 012E7500 is 12 + 75/60 = 13.25.
    const Case cases[] = {
        {"015E3020", 0, 15 + 30 / 60.0 + 20 / 3600.0},
        {"015W3020", 0, -(15 + 30 / 60.0 + 20 / 3600.0)},
        {"015e3020", 0, 15 + 30 / 60.0 + 20 / 3600.0},
        {"015w3020", 0, -(15 + 30 / 60.0 + 20 / 3600.0)},
        {"45N3015", 0, 45 + 30 / 60.0 + 15 / 3600.0},
        {"45S3015", 0, -(45 + 30 / 60.0 + 15 / 3600.0)},
        {"45s3015", 0, -(45 + 30 / 60.0 + 15 / 3600.0)},
        {"190E0000", 0, -170.0},
        {"190W0000", 0, 170.0},
        {"360E0000", 0, 0.0},
        {"180E0000", 0, 180.0},
        {"180E3000", 0, 180.5},
        {"180W3000", 0, -180.5},
        {"181E0000", 0, -179.0},
        {"361E0000", 103, 0},
        {"361W0000", 103, 0},
        {"91N0000", 102, 0},
        {"91S0000", 102, 0},
        {"90N5959", 0, 90 + 59 / 60.0 + 59 / 3600.0},
        {"012E7500", 0, 12 + 75 / 60.0},
        {"000E0000", 0, 0.0},
        {"0153020", 101, 0},
        {"", 101, 0},
        {"E3020", 101, 0},
        {"015E", 101, 0},
        {"015E30", 101, 0},
        {"015EAB20", 101, 0},
        {"015E30XX", 101, 0},
        {"  15E3020", 0, 15 + 30 / 60.0 + 20 / 3600.0},
        // The first letter ends the degrees; a W anywhere makes it a longitude, and negative.
        {"45N3015W", 0, -(45 + 30 / 60.0 + 15 / 3600.0)},
    };
    for (const Case& c : cases) {
        // Neither start value is a possible result, so a call that leaves the degrees or the error
        // untouched fails here. Failing input must set the degrees to 0, and success must clear
        // the old error.
        double degrees = 12345;
        HcmError error(77, QStringLiteral("old"));
        const int code = ParseCoordinate(QString::fromLatin1(c.text), degrees, error);
        EXPECT_EQ(code, c.code) << c.text;
        EXPECT_NEAR(degrees, c.degrees, 1e-12) << c.text;
        EXPECT_EQ(error.code, c.code) << c.text;
        EXPECT_EQ(error.text, ErrorCodes::Instance().Get(c.code).text) << c.text;
    }
}

TEST(ParseCoordinate, MessagesOfTheCodes) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"015E3020", "0: There are no errors"},
        {"x", "101: Invalid geographical coordinates"},
        {"91N0000", "102: Latitude is not in range of 0.0 - 90.0"},
        {"400E0000", "103: Longitude is not in range of 0.0 - 360.0"},
    };
    double d = 0;
    HcmError e;
    // The error object is reused, so each call has to replace the message of the one before.
    for (const Case& c : cases) {
        ParseCoordinate(QString::fromLatin1(c.text), d, e);
        EXPECT_EQ(e.ToString(), QString::fromLatin1(c.message)) << c.text;
    }
}

TEST(ParseCoordinate, SumsSecondsIntoMinutesIntoDegrees) {
    // The two ways of summing differ in the last bit here; the readers must all agree on one.
    double d = 0;
    HcmError e;
    ASSERT_EQ(ParseCoordinate(QStringLiteral("175E5959"), d, e), 0);
    // Compared exactly, without a tolerance: 59 / 60 + 59 is about 59.9833 minutes, giving about
    // 175.99972 degrees.
    EXPECT_EQ(d, (59 / 60.0 + 59) / 60.0 + 175);
    ASSERT_EQ(ParseCoordinate(QStringLiteral("175W5959"), d, e), 0);
    // West negates the finished sum, so it mirrors the east value to the last bit.
    EXPECT_EQ(d, -((59 / 60.0 + 59) / 60.0 + 175));
}
