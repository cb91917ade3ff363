// The line parsers of the nine mask text files.
#include "maskdb/MaskRows.h"
#include "base/Null.h"

#include <gtest/gtest.h>

using namespace maskdb;
using namespace base;

TEST(MaskRows, TwoFieldFilesTakeKeyAndText) {
    MaskGroupRow g;
    ParseRow(g, "1;Group A", true);
    EXPECT_EQ(g.MG_ID, 1);
    EXPECT_EQ(g.MG_NAME, "Group A");

    // A quoted stretch keeps ";" and turns "" into one quote; quoted and plain stretches join.
    ParseRow(g, "2;\"A;B\"", true);
    EXPECT_EQ(g.MG_NAME, "A;B");
    ParseRow(g, "3;x\"say \"\"hi\"\"\"y", true);
    EXPECT_EQ(g.MG_NAME, "xsay \"hi\"y");

    // "5;" has one field: the name stays empty. Blanks are part of a text.
    ParseRow(g, "5;", true);
    EXPECT_EQ(g.MG_ID, 5);
    EXPECT_EQ(g.MG_NAME, "");
    ParseRow(g, " 7 ; padded \r", true);
    EXPECT_EQ(g.MG_ID, 7);
    EXPECT_EQ(g.MG_NAME, " padded ");

    BandRow b;
    ParseRow(b, "4;13 GHz;extra;fields", false);
    EXPECT_EQ(b.BND_ID, 4);
    EXPECT_EQ(b.BND_NAME, "13 GHz");
    BitrateRow r;
    ParseRow(r, "9;Ступень 155", true); // UTF-8 text stays as it is
    EXPECT_EQ(r.BTR_BITRARE, QString::fromUtf8("Ступень 155"));
}

TEST(MaskRows, NumbersReadAsTheFrameworkScansThem) {
    struct Case {
        const char* line;
        int id;
        double mhz;
    };
    const Case cases[] = {
        {"0;28", 1, 28.0},         // spacing 0 is spacing 1
        {"2;3,5", 2, 3.5},         // "," as the decimal point
        {"3;1.4e1", 3, 14.0},      // exponent
        {"  4x;  56MHz", 4, 56.0}, // leading blanks, trailing rest ignored
        {"abc;letters", NullInt, NullDouble},
        {"99999999999;7", NullInt, 7.0}, // outside 32 bits
        {"-5;-7", -5, -7.0},
        {"6", 6, 0.0}, // missing field stays 0.0
    };
    for (const Case& c : cases) {
        ChSpacingRow row;
        row.CSP_MHZ = 123; // reset by the parser
        ParseRow(row, c.line, true);
        EXPECT_EQ(row.CSP_ID, c.id) << c.line;
        EXPECT_EQ(row.CSP_MHZ, c.mhz) << c.line;
    }
    ChSpacingRow plain;
    ParseRow(plain, "0;28", false);
    EXPECT_EQ(plain.CSP_ID, 0);
}

TEST(MaskRows, ClassNumbersMoveUpByOne) {
    ClassRow c;
    ParseRow(c, "x;0;Class A", true);
    EXPECT_EQ(c.CLA_ID, 1);
    EXPECT_EQ(c.CLA_NAME, "Class A");
    ParseRow(c, "x;y;Class B", true);
    EXPECT_EQ(c.CLA_ID, NullInt + 1); // a class number that is not a number
    ParseRow(c, "x;2147483647;Top", true);
    EXPECT_EQ(c.CLA_ID, NullInt); // no wrap-round past 32 bits
    ParseRow(c, "7;Class C", false);
    EXPECT_EQ(c.CLA_ID, 7);
    EXPECT_EQ(c.CLA_NAME, "Class C");

    MaskRow m;
    ParseRow(m, "5;7;2;0;remark", true);
    EXPECT_EQ(m.MSK_ID, 5);
    EXPECT_EQ(m.MBC_ID, 7);
    EXPECT_EQ(m.BTR_ID, 2);
    EXPECT_EQ(m.CLA_ID, 1);
    EXPECT_EQ(m.MSK_REMARK, "remark");
    ParseRow(m, "5;7;2;0;remark", false);
    EXPECT_EQ(m.CLA_ID, 0);
    ParseRow(m, "8;1", true);
    EXPECT_EQ(m.MSK_ID, 8);
    EXPECT_EQ(m.BTR_ID, 0);
    EXPECT_EQ(m.CLA_ID, 0);
    EXPECT_EQ(m.MSK_REMARK, "");
}

TEST(MaskRows, LinkAndPointFiles) {
    MgBndRow mb;
    ParseRow(mb, "1;2;3", true);
    EXPECT_EQ(mb.MGB_ID, 1);
    EXPECT_EQ(mb.MG_ID, 2);
    EXPECT_EQ(mb.BND_ID, 3);
    EXPECT_EQ(mb.BND_NAME, "");

    MgBndCspRow mbc;
    ParseRow(mbc, "7;3;0", true);
    EXPECT_EQ(mbc.CSP_ID, 1);
    ParseRow(mbc, "7;3;0", false);
    EXPECT_EQ(mbc.CSP_ID, 0);
    ParseRow(mbc, "7;0;5", true);
    EXPECT_EQ(mbc.MGB_ID, 0); // only the spacing is renumbered

    MPointRow p;
    ParseRow(p, "1;2;-10;0,5", true);
    EXPECT_EQ(p.MP_ID, 1);
    EXPECT_EQ(p.MSK_ID, 2);
    EXPECT_EQ(p.MP_FREQ, -10.0);
    EXPECT_EQ(p.MP_ATTEN, 0.5);
    ParseRow(p, "1;2;abc", true);
    EXPECT_EQ(p.MP_FREQ, NullDouble);
    EXPECT_EQ(p.MP_ATTEN, 0.0);
}
