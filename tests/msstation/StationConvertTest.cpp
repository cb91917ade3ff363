/*
 * Checks the conversions between the fixed-width text of station fields and numbers: positions,
 * frequencies, powers and angles, and also the reading of drop lists. Tables of input and expected
 * result drive the tests, and the null value is followed in both directions, where it corresponds
 * to blank text. The formatters hand back a Result beside the field: unreadable input gives a
 * blank field without complaint, whereas a number too wide for its field is refused and the field
 * emptied. Drop list files are first read into lines, then put into a combo box.
 */
#include "msstation/StationConvert.h"
#include "msstation/StationDropList.h"

#include "base/Null.h"
#include "tests/common/TestUtil.h"
#include "tests/support/TestSeams.h"

#include <QComboBox>
#include <gtest/gtest.h>

#include <cmath>

using namespace base;
using namespace msstation;

namespace {
// Equal, or both the null.
void ExpectValue(double got, double want, const char* what) {
    // The null is recognised through IsNull. Numbers are compared within 1e-9, because sixtieths
    // of a degree have no exact binary form.
    if (IsNull(want))
        EXPECT_TRUE(IsNull(got)) << what << " gave " << got;
    else
        EXPECT_NEAR(got, want, 1e-9) << what;
}
} // namespace

// The 15 bytes are three degree digits, a hemisphere letter, minutes and seconds, then the same
// for latitude with two degree digits. "030E3000" is 30 + 30/60 = 30.5. The sign is applied to the
// whole sum, so "000W3000" gives -0.5 although its degrees are zero. One blank part is enough to
// make a coordinate null.
TEST(StationConvert, HcmToLonLat) {
    const double N = NullDouble;
    struct Case {
        QByteArray text;
        double lon, lat;
    } cases[] = {
        {"030E300050N1500", 30.5, 50.25},
        {"030W300050S1500", -30.5, -50.25},
        {"030w300050s1500", -30.5, -50.25}, // lower-case letters negate as well
        {"000W300000S3000", -0.5, -0.5},
        {"024E013049N4950", 24 + 1 / 60.0 + 30 / 3600.0, 49 + 49 / 60.0 + 50 / 3600.0},
        {"179W595990N0000", -(179 + 59 / 60.0 + 59 / 3600.0), 90},
        // A blank part gives the null, and the hemisphere letter never turns it into a value.
        {"               ", N, N},
        {"   W3000  S    ", N, N},
        {"030W  0050S    ", N, N},
        {"030E30", N, N}, // bytes beyond the end are an empty part
        {"", N, N},
        {"abcEdefgxyNzzzz", N, N},
        {" 30E300050N1500", 30.5, 50.25}, // leading blanks of a part are skipped
    };
    for (const Case& c : cases) {
        const QPointF p = HcmToLonLat(c.text);
        ExpectValue(p.x(), c.lon, c.text.constData());
        ExpectValue(p.y(), c.lat, c.text.constData());
    }
}

// Rounding to whole seconds has to carry upwards. 10.99999 degrees are 39599.964 seconds, rounded
// 39600, which is 11 degrees and not 10 degrees 59 minutes 60 seconds. If either coordinate is
// null, NaN or infinite, all 15 bytes are blank, not just its half.
TEST(StationConvert, LonLatToHcm) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double lon, lat;
        QByteArray text;
    } cases[] = {
        {30.5, 50.25, "030E300050N1500"},
        {-0.5, -0.5, "000W300000S3000"},
        {0, 0, "000E000000N0000"},
        {10.99999, 0, "011E000000N0000"},                        // 59.96" carry into minutes and degrees
        {0, 59.999999, "000E000060N0000"},                       // carry through minutes into degrees
        {10 + 20 / 60.0 + 59.9999 / 3600, 0, "010E210000N0000"}, // 59.9999" -> next minute
        {10 + 20 / 60.0 + 59.4 / 3600, 0, "010E205900N0000"},
        {-179.5, -89.25, "179W300089S1500"},
        {1000, 0, "1000E000000N0000"},         // more digits than the place lengthen the text
        {NullDouble, 10, QByteArray(15, ' ')}, // the null stays "no position"
        {10, std::nan(""), QByteArray(15, ' ')},
        {inf, 0, QByteArray(15, ' ')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LonLatToHcm(c.lon, c.lat), c.text) << c.lon << " " << c.lat;
    EXPECT_EQ(LonLatToHcm(QPointF(30.5, 50.25)), "030E300050N1500");

    // Whole seconds survive the round trip both ways.
    for (int s = -180 * 3600; s <= 180 * 3600; s += 3600 * 7 + 61) {
        // The step of 25261 seconds varies minutes and seconds as well as degrees. Integer halving
        // keeps the latitude on a whole second and within 90 degrees.
        const double lon = s / 3600.0, lat = (s / 2) / 3600.0;
        const QByteArray t = LonLatToHcm(lon, lat);
        ASSERT_EQ(t.size(), 15);
        const QPointF p = HcmToLonLat(t);
        EXPECT_NEAR(p.x(), lon, 1e-9) << t.constData();
        EXPECT_NEAR(p.y(), lat, 1e-9) << t.constData();
        // The parsed value may lie slightly off a whole second, so formatting it again must round,
        // not truncate, to give the same text.
        EXPECT_EQ(LonLatToHcm(p), t);
    }
    // A blank coordinate and the null convert into each other.
    EXPECT_EQ(LonLatToHcm(HcmToLonLat(QByteArray(15, ' '))), QByteArray(15, ' '));
}

// Spaces are dropped, a comma counts as a decimal point, and the unit letter scales the number to
// MHz: 145.5K is 145.5 / 1000 = 0.1455 and 2.4G is 2.4 * 1000 = 2400. Blank text, with or without
// a unit, is 0, but text without a readable number is null. The unit may also stand in front, as
// in "M12".
TEST(StationConvert, FreqToMHz) {
    const double N = NullDouble;
    struct Case {
        QByteArray text;
        double mhz;
    } cases[] = {
        {" 1000.00000M", 1000},
        {"145.5K", 0.1455},
        {"145.5k", 0.1455},
        {"2.4G", 2400},
        {"   2.40000G", 2400},
        {"           M", 0},
        {"", 0},
        {"   ", 0},
        {"1,5M", 1.5},
        {"12.5", 12.5}, // no unit letter: MHz
        {"5KG", 5000},  // K and G: G wins
        {"1 2 M", 12},  // every space goes
        {"-7.5M", -7.5},
        {"abcM", N},
        {"-M", N},
        {"M12", 12},
    };
    for (const Case& c : cases)
        ExpectValue(FreqToMHz(c.text), c.mhz, c.text.constData());
    ExpectValue(FreqToMHz(QStringLiteral(" 2.4G")), 2400, "QString");
}

// Fields are 11 bytes wide for frequency, 6 for power and 5 for both angles. Width is judged after
// rounding: 999.95 becomes 1000.0, which no longer fits behind the power's sign. Power always
// shows its sign in the first column, elevation only a minus. Azimuth uses as many decimals, up to
// two, as fit, so 45 gives "45.00" but 123.4 stays "123.4", since "123.40" needs six bytes.
TEST(StationConvert, FieldFormatters) {
    using Fn = base::Result (*)(const QString&, QByteArray&);
    // FormatFreqField also accepts a field code as a third argument, so the lambda gives it the
    // two-argument shape that Fn requires.
    auto freq = [](const QString& t, QByteArray& field) { return FormatFreqField(t, field); };
    struct Case {
        const char* what;
        Fn fn;
        QString text;
        QByteArray field; // empty: refused
        const char* code; // named in the refusal
    } cases[] = {
        {"freq", freq, "1000", " 1000.00000", ""},
        {"freq", freq, "", QByteArray(11, ' '), ""},
        {"freq", freq, "-", QByteArray(11, ' '), ""},
        {"freq", freq, "abc", QByteArray(11, ' '), ""},
        {"freq", freq, "1e400", QByteArray(11, ' '), ""},
        {"freq", freq, " \t145.5\r\n", "  145.50000", ""},
        {"freq", freq, "+5", "    5.00000", ""},
        {"freq", freq, "12abc", "   12.00000", ""},
        {"freq", freq, "1,5", "    1.00000", ""},  // the standard conversion stops at a comma
        {"freq", freq, "0x1A", "   26.00000", ""}, // hexadecimal, as the standard conversion reads it
        {"freq", freq, "-0X10", "  -16.00000", ""},
        {"freq", freq, "0x", "    0.00000", ""}, // "0" and then other text
        {"freq", freq, "0x-1", "    0.00000", ""},
        {"freq", freq, "1e-320", QByteArray(11, ' '), ""}, // below the normal range: out of range
        {"freq", freq, "99999.99999", "99999.99999", ""},
        {"freq", freq, "100000", "", "1A"},
        {"freq", freq, "99999.999996", "", "1A"}, // rounds to 100000.00000
        {"power", FormatPowerField, "10", "+ 10.0", ""},
        {"power", FormatPowerField, "-3", "-  3.0", ""},
        {"power", FormatPowerField, "-", QByteArray(6, ' '), ""},
        {"power", FormatPowerField, "999.94", "+999.9", ""},
        {"power", FormatPowerField, "999.95", "", "8B1"},
        {"power", FormatPowerField, "-1000", "", "8B1"},
        {"azimuth", FormatAzimuthField, "45", "45.00", ""},
        {"azimuth", FormatAzimuthField, "5", " 5.00", ""},
        {"azimuth", FormatAzimuthField, "123.4", "123.4", ""},
        {"azimuth", FormatAzimuthField, "359.999", "360.0", ""},
        {"azimuth", FormatAzimuthField, "12345", "12345", ""},
        {"azimuth", FormatAzimuthField, "123456", "", "9A"},
        {"azimuth", FormatAzimuthField, "", QByteArray(5, ' '), ""},
        {"azimuth", FormatAzimuthField, "0x1p3", " 8.00", ""},
        {"elevation", FormatElevationField, "12.3", " 12.3", ""},
        {"elevation", FormatElevationField, "-2.5", "- 2.5", ""},
        {"elevation", FormatElevationField, "-45", "-45.0", ""},
        {"elevation", FormatElevationField, "123.4", "123.4", ""},
        {"elevation", FormatElevationField, "-123.4", "", "9B"}, // not "-23.4"
        {"elevation", FormatElevationField, "1234.5", "", "9B"},
        {"elevation", FormatElevationField, "-", QByteArray(5, ' '), ""},
    };
    for (const Case& c : cases) {
        // The earlier content must be gone in either outcome: replaced by the formatted field, or
        // emptied on refusal.
        QByteArray got("old");
        const QString error = c.fn(c.text, got).Reason();
        EXPECT_EQ(got, c.field) << c.what << " " << c.text.toStdString();
        // An empty expected field marks a refusal, whose reason has to name both the field code
        // and the text entered. A blank but accepted field has its full width and so cannot be
        // mistaken for one.
        if (c.field.isEmpty()) {
            EXPECT_TRUE(error.contains(QString::fromLatin1(c.code))) << error.toStdString();
            EXPECT_TRUE(error.contains(c.text.trimmed())) << error.toStdString();
        } else {
            EXPECT_TRUE(error.isEmpty()) << c.what << " " << c.text.toStdString();
        }
    }
    QByteArray field;
    // The third argument replaces the default code 1A in the message, so other frequency fields
    // can be named correctly.
    const base::Result refused = FormatFreqField("123456", field, "1Y");
    EXPECT_EQ(field, QByteArray());
    EXPECT_TRUE(refused.Reason().contains("1Y"));
}

// The last argument puts the text on the left when true and on the right when false. Text longer
// than the width is returned whole, so the result can exceed the width and the caller has to allow
// for that.
TEST(StationConvert, JustifyTextPadsAndNeverCuts) {
    EXPECT_EQ(JustifyText(QByteArray("abcdefg"), 5, true), "abcdefg");
    EXPECT_EQ(JustifyText(QByteArray("ab"), 5, true), "ab   ");
    EXPECT_EQ(JustifyText(QByteArray("ab"), 5, false), "   ab");
    // The text form counts UTF-8 bytes: one Cyrillic letter takes two of the three.
    EXPECT_EQ(JustifyText(QStringLiteral("Ж"), 3, false), QStringLiteral(" Ж"));
    // Two letters are four bytes, already more than the width of 3, so nothing is added.
    EXPECT_EQ(JustifyText(QStringLiteral("Жж"), 3, true), QStringLiteral("Жж"));
}

TEST(StationConvert, DropListLines) {
    TempProgramFolder tmp;
    // The old entry shows that reading replaces the list instead of appending to it.
    QStringList lines{"old"};
    ASSERT_TRUE(ReadDropListLines(tmp.write("c.txt", "UKR\r\nPOL\n\n  ETH \t\nHUN\n"), lines));
    // Each line is trimmed, which also removes the CR. An empty line inside the file stays as an
    // empty entry, but the line feed that ends the last line does not produce another.
    EXPECT_EQ(lines, (QStringList{"UKR", "POL", "", "ETH", "HUN"}));
    ASSERT_TRUE(ReadDropListLines(tmp.write("d.txt", "A\n\n"), lines));
    EXPECT_EQ(lines, (QStringList{"A", ""}));
    const base::Result missing = ReadDropListLines(tmp.file("none.txt"), lines);
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.Reason(), "Failed to open file: " + tmp.file("none.txt"));
}

// A file that cannot be opened causes one prompt and leaves the list as it was, so the user keeps
// the former choices.
TEST(StationConvert, LoadDropListFromFileFillsOrReports) {
    TempProgramFolder tmp;
    ScriptedPrompter prompter;
    QComboBox list;
    list.addItem("kept", "kept");
    LoadDropListFromFile(tmp.file("none.txt"), list);
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.LastText(), "Failed to open file: " + tmp.file("none.txt"));
    ASSERT_EQ(list.count(), 1);

    LoadDropListFromFile(tmp.write("c.txt", "UKR\nPOL\n"), list);
    // The former entry is replaced, not added to. Each line serves as both the visible text and
    // the item data, so callers may read either.
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.itemText(1), "POL");
    EXPECT_EQ(list.itemData(1).toString(), "POL");
    // Still the single prompt from the failed load: success is silent.
    EXPECT_EQ(prompter.Count(), 1);
}
