/*
 * Checks how border line files are named, read and handed out for drawing, and how the bandwidth
 * of an emission designation leads to a correction in dB and a comment. The file tests write
 * synthetic records into a temporary folder, read them back through ReadLineFile or DrawLineOnce
 * and compare points in degrees with the formula that made them. The caller's key list is the
 * state that DrawLineOnce carries from one call to the next.
 */
#include "msengine/LineFile.h"
#include "msengine/EngineBinding.h"

#include "tests/common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>

using namespace velantra;

namespace {
// `records` line records whose point k of record r is (r + k/10, -r - k/100) in degrees, and
// `tail` stray bytes after them.
QByteArray LineRecords(int records, int tail = 0) {
    // A record is 22 doubles, 176 bytes: eleven pairs of x and y. The eleventh pair (k = 10) fills
    // the two unused places with nonzero values, so a reader that took it for a point would shift
    // the points after it.
    QByteArray bytes;
    for (int r = 0; r < records; ++r) {
        for (int v = 0; v < 22; ++v) {
            const int k = v / 2;
            const double deg = v % 2 == 0 ? r + k / 10.0 : -r - k / 100.0;
            char b[8];
            qToLittleEndian<double>(deg * M_PI / 180.0, b);
            bytes.append(b, 8);
        }
    }
    bytes.append(QByteArray(tail, '\x7f'));
    return bytes;
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(LineFile, EmissionBandwidth) {
    struct Case {
        const char* text;
        long long hz;
    } cases[] = {
        {"16K0F3E", 16000},
        {"8M50G7W", 8500000},
        {"10M0G7W", 10000000},
        {"5M00G7W", 5000000},
        {" \t25K0F3E\r\n", 25000},
        {"1G20", 1200000000},
        {"200H0A3E", 200},
        {"12k5F3E", 12},
        {"300", 300},
        {"", 0},
        {"   ", 0},
        {"M50", 0},
        {"7M", 7000000},
        {"2K5", 2500},
    };
    // The unit letter also stands for the decimal point: 16K0 is 16.0 thousand, 8M50 is 8.50
    // million. A lower-case k is no unit, so 12k5F3E gives only its leading 12, and a text with no
    // digits before the letter gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(EmissionBandwidthHz(QString::fromLatin1(c.text)), c.hz) << c.text;
}

TEST(LineFile, CorrectionAboveFiveMegahertzOnlyWhenOn) {
    // 10 MHz is twice the 5 MHz threshold, which gives about 3.01 dB. Exactly 5 MHz still gets
    // none.
    EXPECT_NEAR(BandwidthCorrectionDb(10000000, true), 10 * std::log10(2.0), 1e-12);
    EXPECT_EQ(BandwidthCorrectionDb(10000000, false), 0);
    EXPECT_EQ(BandwidthCorrectionDb(5000000, true), 0);
    EXPECT_EQ(BandwidthCorrectionDb(0, true), 0);
}

TEST(LineFile, NameKeepsInsideTheBorderFolder) {
    EXPECT_EQ(LineFileName("/b/", "AUT", "HRV", 50), "/b/AUTHRV.050");
    EXPECT_EQ(LineFileName("/b", "AUT", "HRV", 0), "/b/AUTHRV.000");
    EXPECT_EQ(LineFileName("/b/", "D  ", "HRV", 5), "/b/D  HRV.005");
    // A distance beyond three digits leaves the extension empty; the name itself is still
    // returned.
    EXPECT_EQ(LineFileName("/b/", "AUT", "HRV", 1000), "/b/AUTHRV.");
    // Separators, dots, a fourth character and an empty code are refused in either position, and
    // the empty name stands for the refusal.
    for (const char* bad : {"../", "..", "A/B", "AU\\", "AUTX", "", "A.T"}) {
        EXPECT_EQ(LineFileName("/b/", QString::fromLatin1(bad), "HRV", 50), "") << bad;
        EXPECT_EQ(LineFileName("/b/", "AUT", QString::fromLatin1(bad), 50), "") << bad;
    }
}

TEST(LineFile, ReadsWholeRecordsInDegrees) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    // 2 * 176 + 100 bytes: the tail is shorter than a record and must add no points.
    Write(folder + "AUTHRV.050", LineRecords(2, 100));
    QList<QPointF> points = {{9, 9}};
    ASSERT_TRUE(ReadLineFile(folder, "AUT", "HRV", 50, points));
    ASSERT_EQ(points.size(), 20);
    EXPECT_NEAR(points[0].x(), 0, 1e-12);
    EXPECT_NEAR(points[9].x(), 0.9, 1e-12);
    EXPECT_NEAR(points[9].y(), -0.09, 1e-12);
    // Point 13 is point 3 of record 1: x = 1 + 0.3 and y = -1 - 0.03. It comes out right only if
    // the filler pair of record 0 was skipped.
    EXPECT_NEAR(points[13].x(), 1.3, 1e-12);
    EXPECT_NEAR(points[13].y(), -1.03, 1e-12);

    // An empty file is read: a line without points.
    Write(folder + "AUTHRV.000", {});
    points = {{9, 9}};
    EXPECT_TRUE(ReadLineFile(folder, "AUT", "HRV", 0, points));
    EXPECT_TRUE(points.isEmpty());

    // Missing, or a code that would leave the folder: nothing, and the old points are gone.
    QDir(dir.path()).mkdir("sub");
    // This file lies one level above the folder that is read, where the code "../" would lead. It
    // exists, so the failure for that code comes from the check of the code and not from a missing
    // file.
    Write(folder + "sub/../AUT.050", LineRecords(1));
    for (const char* tx : {"DEU", "../", ".."}) {
        points = {{9, 9}};
        EXPECT_FALSE(ReadLineFile(folder + "sub/", QString::fromLatin1(tx), "AUT", 50, points)) << tx;
        EXPECT_TRUE(points.isEmpty());
    }
}

TEST(LineFile, ReadsAtMost1400Records) {
    QTemporaryDir dir;
    Write(dir.path() + "/AUTHRV.100", LineRecords(1402));
    QList<QPointF> points;
    ASSERT_TRUE(ReadLineFile(dir.path(), "AUT", "HRV", 100, points));
    ASSERT_EQ(points.size(), 14000);
    // Records 0 to 1399 are kept, so the last point is 1399 + 0.9; the two further records are
    // dropped without an error.
    EXPECT_NEAR(points.last().x(), 1399.9, 1e-9);
}

TEST(LineFile, EachLineIsDrawnOncePerRunAndMissingOnesAreRetried) {
    QTemporaryDir dir;
    Write(dir.path() + "/AUTHRV.050", LineRecords(1));
    QStringList keys;
    DrawnLine line;
    ASSERT_TRUE(DrawLineOnce(keys, dir.path(), "AUT", "HRV", 50, line));
    EXPECT_EQ(line.name, "Line. AUT->HRV 50 km.");
    EXPECT_EQ(line.points.size(), 10);
    EXPECT_FALSE(DrawLineOnce(keys, dir.path(), "AUT", "HRV", 50, line));
    // The 100 km file does not exist yet. The failed call must not store its key, or the call
    // after the file is written would be refused as already drawn.
    EXPECT_FALSE(DrawLineOnce(keys, dir.path(), "AUT", "HRV", 100, line));
    EXPECT_FALSE(DrawLineOnce(keys, dir.path(), "../", "HRV", 50, line));
    Write(dir.path() + "/AUTHRV.100", {});
    ASSERT_TRUE(DrawLineOnce(keys, dir.path(), "AUT", "HRV", 100, line));
    EXPECT_TRUE(line.points.isEmpty());
    EXPECT_EQ(keys, QStringList({"AUTHRV50", "AUTHRV100"}));
}

TEST(LineFile, CallNoteCarriesTheCorrectionAndTheErrorText) {
    const LineCallNote wide = LineCallCorrection("10M0G7W", true, 0);
    EXPECT_NEAR(wide.correctionDb, 3.0103, 1e-4);
    EXPECT_TRUE(wide.comment.startsWith("Added 5Mhz corr. 0 ")) << wide.comment.toStdString();
    EXPECT_EQ(wide.comment, "Added 5Mhz corr. 0 " + EngineErrorText(0));
    // Either condition alone is not enough: 5 MHz with the option on and 10 MHz with it off both
    // leave the comment without the correction prefix.
    for (const auto& [designation, on] : {std::pair{"5M00G7W", true}, std::pair{"10M0G7W", false}}) {
        const LineCallNote plain = LineCallCorrection(designation, on, 3);
        EXPECT_EQ(plain.correctionDb, 0) << designation;
        EXPECT_EQ(plain.comment, "3 " + EngineErrorText(3)) << designation;
    }
}
