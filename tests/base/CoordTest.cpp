/*
 * Checks reading coordinates that carry a hemisphere letter after the degrees, from cutting a
 * joined longitude and latitude apart to turning them into signed decimal degrees. The tests share
 * no state. Between them they pin down three ways of reporting bad text: an empty string from
 * splitting and normalising, a code from ParseCoordinateDeg, and -900 in both fields from Parse4C.
 */
#include "base/Coord.h"
#include "base/Pattern.h"

#include <gtest/gtest.h>

using namespace base;

TEST(HcmCoord, Split4C) {
    // An empty result does not mean both parts are empty: 181E000045N0000 loses its longitude but
    // still hands back 45N0000.
    struct Case {
        const char* text;
        const char* result;
        const char* lon;
        const char* lat;
    } cases[] = {
        {"123E456745N1234", "123E456745N1234", "123E4567", "45N1234"},
        {"23E456745N1234", "023E456745N1234", "023E4567", "45N1234"}, // two-digit longitude degrees
        {"123E45675N1234", "123E456705N1234", "123E4567", "05N1234"}, // one-digit latitude degrees
        {"181E000045N0000", "", "", "45N0000"},                       // longitude above 180
        {"123E456795N1234", "", "123E4567", ""},                      // latitude above 90
        {" 030E153050N4030 ", "", "", ""},                            // pieces are cut from the text as given
        {"030w153050s4030", "030w153050s4030", "030w1530", "50s4030"}, // case kept
    };
    for (const Case& c : cases) {
        QString lon, lat;
        EXPECT_EQ(Split4C(c.text, lon, lat), c.result) << c.text;
        EXPECT_EQ(lon, c.lon) << c.text;
        EXPECT_EQ(lat, c.lat) << c.text;
    }
    // No pattern matched: the out-parameters stay as passed.
    QString lon = "keep", lat = "this";
    EXPECT_EQ(Split4C("nonsense", lon, lat), "");
    EXPECT_EQ(lon, "keep");
    EXPECT_EQ(lat, "this");
}

TEST(HcmCoord, PatternsAndNormalising) {
    EXPECT_TRUE(MatchPattern("x 123E4567 y", "[0-9]{3}[EeWw][0-9]{4}")); // not anchored
    EXPECT_FALSE(MatchPattern("1123E4567", "[0-9]{3}[EeWw][0-9]{4}"));   // word boundary
    // The upper limit belongs to the range, and a leading blank does not spoil the number.
    EXPECT_TRUE(NumberInRange(" 090N0000", 0, 90));
    EXPECT_FALSE(NumberInRange("091N0000", 0, 90));
    EXPECT_FALSE(NumberInRange("N0000", 0, 90));
    EXPECT_EQ(NormLatitude("5N1234"), "05N1234");
    EXPECT_EQ(NormLatitude("45N1234"), "45N1234");
    EXPECT_EQ(NormLatitude("95N1234"), "");
    EXPECT_EQ(NormLongitude("15E3000"), "015E3000");
    EXPECT_EQ(NormLongitude("181E0000"), "");
}

TEST(HcmCoord, ParseCoordinateDeg) {
    struct Case {
        const char* text;
        int code;
        double value;
    } cases[] = {
        {"012E3456", 0, 12 + 34 / 60.0 + 56 / 3600.0},
        {"45N1230", 0, 45 + 12 / 60.0 + 30 / 3600.0},
        {"012W3000", 0, -12.5},
        {"45S3000", 0, -45.5},
        {"190E0000", 0, -170}, // above 180 wraps
        {"91N0000", 102, 0},
        {"361E0000", 103, 0},
        {"1234567", 101, 0},  // no hemisphere letter
        {"E3000", 101, 0},    // no degrees
        {"012Exx00", 101, 0}, // minutes no number
    };
    for (const Case& c : cases) {
        // Starts at 99, a value no row expects, so the failing rows also prove that v is set to 0.
        double v = 99;
        EXPECT_EQ(ParseCoordinateDeg(c.text, v), c.code) << c.text;
        EXPECT_NEAR(v, c.value, 1e-12) << c.text;
    }
}

TEST(HcmCoord, Parse4C) {
    HcmLonLat p = Parse4C("012E345645N1230");
    EXPECT_NEAR(p.longitude, 12 + 34 / 60.0 + 56 / 3600.0, 1e-12);
    EXPECT_NEAR(p.latitude, 45 + 12 / 60.0 + 30 / 3600.0, 1e-12);
    p = Parse4C("012W345645S1230");
    EXPECT_LT(p.longitude, 0);
    EXPECT_LT(p.latitude, 0);
    // One unusable half voids both: 012E3456 is a good longitude, but without a latitude neither
    // field keeps a value. The longitude needs three degree digits here, where Split4C also
    // accepts two.
    for (const char* bad : {"", "12E345645N1230", "012E345695N1230", "012E3456"}) {
        p = Parse4C(bad);
        EXPECT_EQ(p.longitude, -900) << bad;
        EXPECT_EQ(p.latitude, -900) << bad;
    }
}
