#include "fsmodel/HcmXlsx.h"
#include "base/XlsxReader.h"
#include "base/XlsxWriter.h"
#include "fsmodel/HcmPack.h"
#include "tests/common/TestUtil.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace HCMFS;
using namespace fsmodel;
using namespace base;

namespace {

// One value per field: 0A the kind, dates with dots, 4C split, every other field a text of its own.
void FillEntry(HcmEntry& e, const QString& kind, int salt) {
    for (qsizetype i = 0; i < e.flds.size(); ++i) {
        HcmFld& f = e.flds.valueAt(i);
        const int number = e.flds.keyAt(i);
        if (number == EntryFld::F4C || number == EntryFld::F4C1 || number == EntryFld::F4C2 ||
            (number >= EntryFld::F9Xcpsize && number != EntryFld::F9Xptxp))
            continue;
        if (f.def().type == FldType::DATE)
            f.SetValue(QStringLiteral("01.02.2024"));
        else
            f.SetValue(f.code() + QStringLiteral("-v") + QString::number(salt));
    }
    e.FindFld(EntryFld::F0A)->SetValue(kind);
    e.type = ParseHcmEntity(kind);
    e.Set4CText(QStringLiteral("030E153050N4030"));
    e.FindFld(EntryFld::F9Xcpsize)->SetValue(QStringLiteral("0"));
    e.FindFld(EntryFld::F9Xxpsize)->SetValue(QStringLiteral("0"));
}

HcmPack TwoEntryPack() {
    HcmPack pack;
    for (qsizetype i = 0; i < pack.header.flds.size(); ++i) {
        HcmFld& f = pack.header.flds.valueAt(i);
        f.SetValue(f.def().type == FldType::DATE ? QStringLiteral("15.03.2025")
                                                 : f.code() + QStringLiteral("-h"));
    }
    FillEntry(pack.GetEntry(pack.AddEntry()), QStringLiteral("TX"), 1);
    FillEntry(pack.GetEntry(pack.AddEntry()), QStringLiteral("RX"), 2);
    return pack;
}

void ExpectSameValues(const HcmData& a, const HcmData& b, const char* what) {
    ASSERT_EQ(a.flds.size(), b.flds.size()) << what;
    EXPECT_EQ(a.type, b.type) << what;
    for (qsizetype i = 0; i < a.flds.size(); ++i)
        EXPECT_EQ(a.flds.valueAt(i).val, b.flds.valueAt(i).val)
            << what << " field " << a.flds.valueAt(i).code().toStdString();
}

// Saves `pack` as a workbook at `path` and reads that into `back`.
testing::AssertionResult XlsxRoundTrip(HcmPack& pack, const QString& path, HcmPack& back) {
    QString error;
    if (!Succeeded(pack.SaveXlsx(path), &error))
        return testing::AssertionFailure() << "saving failed: " << error.toStdString();
    if (!Succeeded(back.LoadXlsx(path), &error))
        return testing::AssertionFailure() << "loading failed: " << error.toStdString();
    return testing::AssertionSuccess();
}

QStringList SheetRow(const XlsxSheet& s, int row, int from, int count) {
    QStringList out;
    for (int c = from; c < from + count; ++c)
        out << s.DisplayText(row, c);
    return out;
}

} // namespace

TEST(HcmXlsx, WorkbookLayout) {
    TempProgramFolder tmp;
    HcmPack pack = TwoEntryPack();
    ASSERT_TRUE(pack.SaveXlsx(tmp.file("p.xlsx")));

    XlsxReader reader;
    ASSERT_TRUE(reader.Open(tmp.file("p.xlsx")));
    EXPECT_EQ(reader.SheetNames(), QStringList{"hcmfs data"});
    XlsxSheet s;
    ASSERT_TRUE(reader.ReadSheet(0, s));
    EXPECT_EQ(s.FirstRow(), 0);
    EXPECT_EQ(s.RowCount(), 13);
    EXPECT_EQ(SheetRow(s, 0, 0, 3), (QStringList{"H01", "H01-h", pack.header.GetFld(0).name()}));
    EXPECT_EQ(SheetRow(s, 9, 0, 2), (QStringList{"H10", "15.03.2025"}));
    for (int r = 0; r < 10; ++r) {
        const HcmFld& f = pack.header.flds.valueAt(r);
        EXPECT_EQ(SheetRow(s, r, 0, 4),
                  (QStringList{QString::asprintf("H%02d", r + 1), f.GetText(), f.name(), ""}))
            << r;
    }
    const QStringList codes = SheetRow(s, 10, 0, 56);
    EXPECT_EQ(codes.mid(0, 3), (QStringList{"0A", "1A", "1A1"}));
    EXPECT_EQ(codes.mid(9, 4), (QStringList{"4B", "4C1", "4C2", "4Z"}));
    EXPECT_EQ(codes.mid(51, 3), (QStringList{"9Xcpsize", "9Xptxp", "9Xxpsize"}));
    EXPECT_EQ(codes[54], QString());
    EXPECT_EQ(pack.xlsxColumns, codes.mid(0, 54));

    const QStringList row = SheetRow(s, 11, 0, 54);
    EXPECT_EQ(row.mid(0, 3), (QStringList{"TX", "1A-v1", "1A1-v1"}));
    EXPECT_EQ(row[7], QStringLiteral("01.02.2024"));
    EXPECT_EQ(row.mid(10, 2), (QStringList{"030E1530", "50N4030"}));
    EXPECT_EQ(row[12], QStringLiteral("4Z-v1"));
    EXPECT_EQ(SheetRow(s, 12, 0, 1), QStringList{"RX"});
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 54; ++c)
            if (const XlsxCell* cell = s.Cell(r, c)) {
                EXPECT_EQ(cell->type, XlsxCell::Text) << r << "," << c;
                EXPECT_FALSE(s.IsBold(r, c));
            }
    EXPECT_LT(s.ColumnWidth(0), 0);
}

TEST(HcmXlsx, SaveThenLoadGivesTheSamePack) {
    TempProgramFolder tmp;
    HcmPack pack = TwoEntryPack();
    HcmPack back;
    ASSERT_TRUE(XlsxRoundTrip(pack, tmp.file("p.xlsx"), back));
    EXPECT_EQ(back.fileType, HcmFileType::XLSX);
    EXPECT_EQ(back.fileName, tmp.file("p.xlsx"));
    EXPECT_EQ(back.xlsxColumns, pack.xlsxColumns);
    ExpectSameValues(pack.header, back.header, "header");
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.entries.keyAt(0), 0);
    EXPECT_EQ(back.entries.keyAt(1), 1);
    ExpectSameValues(pack.GetEntry(0), back.GetEntry(0), "entry 0");
    ExpectSameValues(pack.GetEntry(1), back.GetEntry(1), "entry 1");
}

TEST(HcmXlsx, EveryFieldEmptyAndMultiValueFieldsComeBack) {
    TempProgramFolder tmp;
    HcmPack pack = TwoEntryPack();
    HcmEntry& e = pack.GetEntry(0);
    // Several values, values that look like a list, an empty value, a remark with separators.
    e.FindFld(QStringLiteral("7A"))->SetValues({"16K0F3E", "8K50F3E"});
    e.FindFld(QStringLiteral("13Z"))->SetValues({"[x, y]"});
    e.FindFld(QStringLiteral("9D"))->SetValues({"[\"H\"]"});
    e.FindFld(QStringLiteral("9H"))->SetValues({""});
    e.FindFld(QStringLiteral("13X"))->SetValues({"a;b", "\"quoted\"", "line\nbreak"});
    e.FindFld(QStringLiteral("9Xptcp"))->SetValues({"CP1", "CP2"});
    e.FindFld(QStringLiteral("2W"))->SetValues({"01.02.2024", "03.04.2025"});
    e.FindFld(QStringLiteral("9XCPan"))->SetValues({"0", "10", "20"});
    e.FindFld(QStringLiteral("9XCPat"))->SetValues({"0", "3", "12,5"});
    e.FindFld(QStringLiteral("9Xcpsize"))->SetValue(QStringLiteral("3"));
    e.FindFld(QStringLiteral("9Xptxp"))->SetValue(QStringLiteral("XP"));
    e.FindFld(QStringLiteral("9XXPan"))->SetValues({"0", "90"});
    e.FindFld(QStringLiteral("9XXPat"))->SetValues({"25", "30"});
    e.FindFld(QStringLiteral("9Xxpsize"))->SetValue(QStringLiteral("2"));
    // The second entry has nothing after 4Z: the sheet pads its row with empty cells.
    HcmEntry& f = pack.GetEntry(1);
    for (int n = EntryFld::F7A; n <= EntryFld::F9XXPat; ++n)
        f.FindFld(n)->val.clear();
    pack.header.FindFld(QStringLiteral("H02"))->SetValues({"two", "values"});

    HcmPack back;
    ASSERT_TRUE(XlsxRoundTrip(pack, tmp.file("p.xlsx"), back));
    ASSERT_EQ(back.GetCount(), 2);
    ExpectSameValues(pack.header, back.header, "header");
    ExpectSameValues(pack.GetEntry(0), back.GetEntry(0), "entry 0");
    // Empty fields of the text-form positions come back as one empty value, as from a text line.
    const HcmEntry& g = back.GetEntry(1);
    for (int n = EntryFld::F7A; n <= EntryFld::F9Xptcp; ++n)
        EXPECT_EQ(g.GetFld(n).val, QStringList{""}) << n;
    EXPECT_TRUE(g.GetFld(QStringLiteral("9XCPan")).val.isEmpty());
    EXPECT_TRUE(g.GetFld(QStringLiteral("9Xcpsize")).val.isEmpty());
    EXPECT_EQ(g.GetFld(QStringLiteral("4Z")).val, QStringList{"4Z-v2"});
}

TEST(HcmXlsx, TextFormAndXlsxFormReadTheSameValues) {
    TempProgramFolder tmp;
    HcmPack pack = TwoEntryPack();
    HcmEntry& e = pack.GetEntry(0);
    e.FindFld(QStringLiteral("9XCPan"))->SetValues({"0", "10"});
    e.FindFld(QStringLiteral("9XCPat"))->SetValues({"0", "3"});
    e.FindFld(QStringLiteral("9Xcpsize"))->SetValue(QStringLiteral("2"));
    ASSERT_TRUE(pack.SaveTxt(tmp.file("p.txt")));
    HcmPack fromTxt;
    ASSERT_TRUE(fromTxt.LoadTxt(tmp.file("p.txt")));
    HcmPack fromXlsx;
    ASSERT_TRUE(XlsxRoundTrip(fromTxt, tmp.file("p.xlsx"), fromXlsx));
    ExpectSameValues(fromTxt.header, fromXlsx.header, "header");
    ASSERT_EQ(fromXlsx.GetCount(), 2);
    ExpectSameValues(fromTxt.GetEntry(0), fromXlsx.GetEntry(0), "entry 0");
    ExpectSameValues(fromTxt.GetEntry(1), fromXlsx.GetEntry(1), "entry 1");
    ASSERT_TRUE(fromXlsx.SaveTxt(tmp.file("p2.txt")));
    EXPECT_EQ(tmp.read("p2.txt"), tmp.read("p.txt"));
}

// A workbook keeps no empty cell, so an entry whose pattern cells end in empty ones has a row
// shorter than its own layout; when an earlier entry had fewer pairs the code row is narrower
// still, and the row alone has to say how far it reaches.
TEST(HcmXlsx, PatternsWithEmptyTrailingCellsComeBack) {
    struct Case {
        const char* name;
        QStringList cpAngles, cpAttenuations;
        const char *cpName, *cpCount, *xpName, *xpCount;
        QStringList xpAngles, xpAttenuations;
    };
    const Case cases[] = {
        {"two pairs, nothing after", {"0", "5"}, {"0", "3"}, "CP", "2", "", "", {}, {}},
        {"last attenuation empty", {"0", "5"}, {"0", ""}, "CP", "2", "", "", {}, {}},
        {"empty pairs", {"", ""}, {"", ""}, "", "2", "", "", {}, {}},
        {"cross-polar pair cut", {"0"}, {"1"}, "CP", "1", "XP", "2", {"0", "90"}, {"4", ""}},
        {"cross-polar only", {}, {}, "", "", "", "1", {""}, {""}},
    };
    TempProgramFolder tmp;
    for (const Case& c : cases) {
        HcmPack pack;
        HcmEntry& tx = pack.GetEntry(pack.AddEntry());
        tx.FindFld(EntryFld::F0A)->SetValue(QStringLiteral("TX"));
        tx.type = HcmEntity::TX;
        HcmEntry& e = pack.GetEntry(pack.AddEntry());
        FillEntry(e, QStringLiteral("PRX"), 2);
        e.FindFld(QStringLiteral("9Xptcp"))->SetValue(QString::fromLatin1(c.cpName));
        e.FindFld(QStringLiteral("9Xcpsize"))->SetValue(QString::fromLatin1(c.cpCount));
        e.FindFld(QStringLiteral("9XCPan"))->SetValues(c.cpAngles);
        e.FindFld(QStringLiteral("9XCPat"))->SetValues(c.cpAttenuations);
        e.FindFld(QStringLiteral("9Xptxp"))->SetValue(QString::fromLatin1(c.xpName));
        e.FindFld(QStringLiteral("9Xxpsize"))->SetValue(QString::fromLatin1(c.xpCount));
        e.FindFld(QStringLiteral("9XXPan"))->SetValues(c.xpAngles);
        e.FindFld(QStringLiteral("9XXPat"))->SetValues(c.xpAttenuations);
        // The text form holds every cell: what it reads is what the workbook must give back.
        ASSERT_TRUE(pack.SaveTxt(tmp.file("p.txt"))) << c.name;
        HcmPack fromTxt;
        ASSERT_TRUE(fromTxt.LoadTxt(tmp.file("p.txt"))) << c.name;
        ASSERT_EQ(fromTxt.GetEntry(1).GetFld(QStringLiteral("9XCPan")).val, c.cpAngles) << c.name;
        HcmPack back;
        ASSERT_TRUE(XlsxRoundTrip(fromTxt, tmp.file("p.xlsx"), back)) << c.name;
        ASSERT_EQ(back.GetCount(), 2) << c.name;
        ExpectSameValues(fromTxt.GetEntry(0), back.GetEntry(0), c.name);
        ExpectSameValues(fromTxt.GetEntry(1), back.GetEntry(1), c.name);
        EXPECT_EQ(back.GetEntry(1).GetFld(QStringLiteral("9XXPat")).val, c.xpAttenuations) << c.name;
    }
}

TEST(HcmXlsx, PatternCellsAndColumnCodes) {
    HcmPack pack = TwoEntryPack();
    HcmEntry& e = pack.GetEntry(0);
    e.FindFld(QStringLiteral("9XCPan"))->SetValues({"0", "10"});
    e.FindFld(QStringLiteral("9XCPat"))->SetValues({"0", "3"});
    e.FindFld(QStringLiteral("9Xcpsize"))->SetValue(QStringLiteral("2"));
    QStringList columns;
    const QStringList row = e.ToXlsxRow(columns);
    ASSERT_EQ(row.size(), 58);
    EXPECT_EQ(columns.mid(51), (QStringList{"9Xcpsize", "9XCPan(0)", "9XCPat(0)", "9XCPan(1)", "9XCPat(1)",
                                            "9Xptxp", "9Xxpsize"}));
    EXPECT_EQ(row.mid(51), (QStringList{"2", "0", "0", "10", "3", "9Xptxp-v1", "0"}));

    // Codes built once stay as they are.
    TempProgramFolder tmp;
    HcmPack p2 = TwoEntryPack();
    ASSERT_TRUE(p2.SaveXlsx(tmp.file("a.xlsx")));
    const QStringList first = p2.xlsxColumns;
    EXPECT_EQ(first.size(), 54);
    p2.GetEntry(0).FindFld(QStringLiteral("9XCPan"))->SetValues({"5"});
    p2.GetEntry(0).FindFld(QStringLiteral("9XCPat"))->SetValues({"1"});
    ASSERT_TRUE(p2.SaveXlsx(tmp.file("b.xlsx")));
    EXPECT_EQ(p2.xlsxColumns, first);
    XlsxSheet s;
    ASSERT_TRUE(ReadXlsxActiveSheet(tmp.file("b.xlsx"), s));
    EXPECT_EQ(s.DisplayText(10, 52), QStringLiteral("9Xptxp"));
    EXPECT_EQ(s.DisplayText(11, 52), QStringLiteral("5")); // the entry row carries its own pairs
}

TEST(HcmXlsx, HandMadeSheets) {
    TempProgramFolder tmp;
    HcmPack model = TwoEntryPack();
    QStringList codes;
    QStringList two = model.GetEntry(0).ToXlsxRow(codes);
    QStringList one = two;
    one[10] += one[11];
    one.removeAt(11);
    QStringList emptyLat = two;
    emptyLat[11].clear();
    QStringList shortLon = two;
    shortLon[10] = QStringLiteral("30E1530");
    QStringList header = model.GetEntry(1).ToXlsxRow(codes);
    header[0] = QStringLiteral("header");
    QStringList noKind = two;
    noKind[0].clear();

    auto write = [&](const QString& file, const QList<QStringList>& entryRows, const QStringList& codeRow) {
        XlsxWriter w(file, QStringLiteral("Sheet1"));
        // Header rows out of order, one unknown code, one row of two cells only.
        w.SetText(0, 0, QStringLiteral("H04"));
        w.SetText(0, 1, QStringLiteral("RUS"));
        w.SetText(0, 2, QStringLiteral("name"));
        w.SetText(1, 0, QStringLiteral("H99"));
        w.SetText(1, 1, QStringLiteral("x"));
        w.SetText(1, 2, QStringLiteral("y"));
        w.SetText(2, 0, QStringLiteral("H10"));
        w.SetText(2, 1, QStringLiteral("01022024"));
        w.SetText(2, 2, QStringLiteral("date"));
        for (int c = 0; c < codeRow.size(); ++c)
            w.SetText(10, c, codeRow[c]);
        for (int r = 0; r < entryRows.size(); ++r)
            for (int c = 0; c < entryRows[r].size(); ++c)
                w.SetText(11 + r, c, entryRows[r][c]);
        return w.Save();
    };
    const QStringList oldCodes = QStringList{"0A", "1A"}; // a code row that does not name 4C1 and 4C2
    ASSERT_TRUE(write(tmp.file("two.xlsx"), {two, one, emptyLat, shortLon, noKind, header}, codes));
    ASSERT_TRUE(write(tmp.file("old.xlsx"), {two, one, emptyLat}, oldCodes));

    HcmPack p;
    ASSERT_TRUE(p.LoadXlsx(tmp.file("two.xlsx")));
    EXPECT_EQ(p.header.GetFld(QStringLiteral("H04")).val, QStringList{"RUS"});
    EXPECT_EQ(p.header.GetFld(QStringLiteral("H10")).val, QStringList{"01.02.2024"});
    EXPECT_TRUE(p.header.GetFld(QStringLiteral("H01")).val.isEmpty());
    ASSERT_EQ(p.GetCount(), 5); // the row without 0A is dropped
    const HcmEntry& ref = model.GetEntry(0);
    ExpectSameValues(ref, p.GetEntry(0), "two cells");
    ExpectSameValues(ref, p.GetEntry(1), "one joined cell");
    // An empty or short co-ordinate moves nothing after it.
    for (int k : {2, 3}) {
        EXPECT_EQ(p.GetEntry(k).GetFld(QStringLiteral("4Z")).val, QStringList{"4Z-v1"}) << k;
        EXPECT_EQ(p.GetEntry(k).GetFld(QStringLiteral("13X")).val, QStringList{"13X-v1"}) << k;
    }
    EXPECT_EQ(p.GetEntry(3).GetFld(QStringLiteral("4C1")).val, QStringList{"030E1530"});
    EXPECT_EQ(p.GetEntry(4).type, HcmEntity::HEADER);
    EXPECT_EQ(p.entries.keyAt(4), 4);

    // Without the code row's hint, the joining follows the co-ordinate forms.
    HcmPack o;
    ASSERT_TRUE(o.LoadXlsx(tmp.file("old.xlsx")));
    ASSERT_EQ(o.GetCount(), 3);
    ExpectSameValues(ref, o.GetEntry(0), "two cells, old codes");
    ExpectSameValues(ref, o.GetEntry(1), "one cell, old codes");
    EXPECT_EQ(o.GetEntry(2).GetFld(QStringLiteral("4Z")).val,
              QStringList{""}); // moved, as such files always read
}

TEST(HcmXlsx, FailuresLeaveThePackAndTheFile) {
    TempProgramFolder tmp;
    HcmPack pack = TwoEntryPack();
    pack.fileName = QStringLiteral("keep.txt");
    QString error;
    EXPECT_FALSE(Succeeded(pack.LoadXlsx(tmp.file("missing.xlsx")), &error));
    EXPECT_FALSE(error.isEmpty());
    tmp.write("bad.xlsx", "PK\x03\x04 broken");
    EXPECT_FALSE(Succeeded(pack.LoadXlsx(tmp.file("bad.xlsx")), &error));
    EXPECT_TRUE(error.contains(tmp.file("bad.xlsx")));
    EXPECT_EQ(pack.GetCount(), 2);
    EXPECT_EQ(pack.fileName, QStringLiteral("keep.txt"));
    EXPECT_EQ(pack.header.GetFld(QStringLiteral("H04")).val, QStringList{"H04-h"});

    tmp.write("old.xlsx", "old");
    pack.GetEntry(0).FindFld(QStringLiteral("13Z"))->SetValue(QString(40000, u'x'));
    EXPECT_FALSE(Succeeded(pack.SaveXlsx(tmp.file("old.xlsx")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(tmp.read("old.xlsx"), QByteArray("old"));

    // An empty sheet reads no rows.
    {
        XlsxWriter w(tmp.file("empty.xlsx"), QStringLiteral("S"));
        ASSERT_TRUE(w.Save());
    }
    HcmPack e;
    EXPECT_FALSE(e.LoadXlsx(tmp.file("empty.xlsx")));
    EXPECT_EQ(e.fileType, HcmFileType::XLSX);
}

TEST(HcmXlsx, StalePatternCountsCannotShiftTheCellsAfterThem) {
    // Counts that disagree with their lists are written as the number of pairs that follow.
    struct Case {
        QStringList angles, attenuations;
        QString count;
        QString written;
        int pairs;
    };
    const Case cases[] = {
        {{"0", "10"}, {"0", "3"}, "5", "2", 2},
        {{}, {}, "2", "0", 0},
        {{"0", "10", "20"}, {"0", "3"}, "3", "2", 2},
        {{}, {}, "", "", 0},
    };
    TempProgramFolder tmp;
    for (const Case& c : cases) {
        HcmPack pack = TwoEntryPack();
        HcmEntry& e = pack.GetEntry(0);
        for (const char* side : {"9XCP", "9XXP"}) {
            e.FindFld(QString::fromLatin1(side) + "an")->SetValues(c.angles);
            e.FindFld(QString::fromLatin1(side) + "at")->SetValues(c.attenuations);
        }
        e.FindFld(QStringLiteral("9Xcpsize"))
            ->SetValues(c.count.isEmpty() ? QStringList() : QStringList{c.count});
        e.FindFld(QStringLiteral("9Xxpsize"))
            ->SetValues(c.count.isEmpty() ? QStringList() : QStringList{c.count});
        QStringList codes;
        const QStringList row = e.ToXlsxRow(codes);
        ASSERT_EQ(row.size(), 54 + 4 * c.pairs) << c.count.toStdString();
        EXPECT_EQ(row[51], c.written);
        EXPECT_EQ(row[52 + 2 * c.pairs], QStringLiteral("9Xptxp-v1"));
        EXPECT_EQ(row[53 + 2 * c.pairs], c.written);

        HcmPack back;
        ASSERT_TRUE(XlsxRoundTrip(pack, tmp.file("p.xlsx"), back));
        const HcmEntry& b = back.GetEntry(0);
        EXPECT_EQ(b.GetFld(QStringLiteral("9Xptxp")).val, QStringList{"9Xptxp-v1"}) << c.count.toStdString();
        EXPECT_EQ(b.GetFld(QStringLiteral("9XCPan")).val, c.angles.mid(0, c.pairs));
        EXPECT_EQ(b.GetFld(QStringLiteral("9XXPat")).val, c.attenuations.mid(0, c.pairs));
        EXPECT_EQ(b.GetFld(QStringLiteral("9Xxpsize")).val,
                  c.written.isEmpty() ? QStringList() : QStringList{c.written});
        ExpectSameValues(pack.GetEntry(1), back.GetEntry(1), "second entry");
    }
}

TEST(HcmXlsx, CoordinatesThatDoNotSplitKeepTheirCellsAndTheirText) {
    // An unsplit 4C, a longitude alone and no co-ordinate at all: the two coordinate cells stay
    // two, the text comes back as the text form would read it, and nothing after it moves.
    struct Case {
        const char* lon;
        const char* lat;
        const char* whole; // set through 4C when lon and lat are null
        const char* back;  // Get4CText after the round trip
    };
    const Case cases[] = {
        {nullptr, nullptr, "somewhere", "somewhere"},
        {nullptr, nullptr, "", ""},
        {"030E1530", "", nullptr, "030E1530"},
        {"", "50N4030", nullptr, "50N4030"},
    };
    TempProgramFolder tmp;
    for (const Case& c : cases) {
        HcmPack pack = TwoEntryPack();
        HcmEntry& e = pack.GetEntry(0);
        if (c.whole) {
            e.Set4CText(QString::fromUtf8(c.whole));
        } else {
            e.FindFld(EntryFld::F4C1)->SetValue(QString::fromUtf8(c.lon));
            e.FindFld(EntryFld::F4C2)->SetValue(QString::fromUtf8(c.lat));
        }
        HcmPack back;
        ASSERT_TRUE(XlsxRoundTrip(pack, tmp.file("p.xlsx"), back));
        const HcmEntry& b = back.GetEntry(0);
        EXPECT_EQ(b.Get4CText(), QString::fromUtf8(c.back)) << c.back;
        EXPECT_EQ(b.GetFld(QStringLiteral("4Z")).val, QStringList{"4Z-v1"}) << c.back;
        EXPECT_EQ(b.GetFld(QStringLiteral("13X")).val, QStringList{"13X-v1"}) << c.back;
        ExpectSameValues(pack.GetEntry(1), back.GetEntry(1), "second entry");
    }
}

namespace {

// The pack a workbook gives when the sheet is held whole and read row by row over its used area,
// as opening a workbook has always read it.
HcmPack ReadOverWholeSheet(const QString& path) {
    HcmPack pack;
    XlsxSheet s;
    EXPECT_TRUE(ReadXlsxActiveSheet(path, s));
    const int n = int(pack.header.flds.size());
    bool two = false;
    int number = 0;
    for (int r = 0; r < s.RowCount(); ++r) {
        if (r > n && s.UsedRowEmpty(r))
            continue;
        const QStringList texts = s.UsedRowTexts(r);
        if (r < n) {
            if (texts.size() >= 3)
                if (HcmFld* f = pack.header.FindFld(texts[0]))
                    f->val = HcmXlsxCellValues(texts[1]);
        } else if (r == n) {
            pack.xlsxColumns = texts;
            two = texts.value(10) == QStringLiteral("4C1") && texts.value(11) == QStringLiteral("4C2");
        } else {
            HcmEntry e;
            ReadHcmXlsxRow(e, texts, two);
            if (e.type != HcmEntity::None)
                pack.entries.insert(number++, std::move(e));
        }
    }
    return pack;
}

} // namespace

// Rows of every width: the entries of a workbook read as wide as its widest row, whatever order
// the short and the long rows come in, and sheets laid out unusually read as they always have.
TEST(HcmXlsx, RowsOfEveryShapeReadAsOverTheWholeSheet) {
    TempProgramFolder tmp;
    QStringList codes;
    HcmPack model = TwoEntryPack();
    const QStringList full = model.GetEntry(0).ToXlsxRow(codes); // 54 cells, counts "0"
    auto cut = [&](int n) { return full.mid(0, n); };
    QStringList withPairs = full;
    withPairs[51] = QStringLiteral("3"); // three pairs, then the cross-polar name and count
    withPairs =
        withPairs.mid(0, 52) + QStringList{"0", "1", "10", "2", "20", "3", "XP", "2", "0", "5", "9", "6"};
    QStringList cutPairs = withPairs.mid(0, 55); // the count says three pairs, one and a half follow
    QStringList cutXp = withPairs.mid(0, 62);    // the cross-polar pairs cut short
    QStringList bigCount = full.mid(0, 52);      // a count of 2 and nothing after it
    bigCount[51] = QStringLiteral("2");
    QStringList list = full;
    list[1] = QStringLiteral("[\"1\",\"2\"]");

    struct Shape {
        const char* name;
        int firstRow; // where the header rows begin
        int firstCol; // where every row begins
        bool codeRow;
        QList<QStringList> rows;
    };
    const QList<Shape> shapes = {
        {"short rows first", 0, 0, true, {cut(11), cut(12), cut(50), cut(51), cut(53), full, withPairs}},
        {"long rows first", 0, 0, true, {withPairs, cutPairs, cutXp, bigCount, cut(3), list, full}},
        {"no code row, offset", 4, 0, false, {cut(49), withPairs, cut(10), cutPairs}},
        {"all rows alike", 0, 0, true, {full, full, full}},
        {"from column B", 0, 1, true, {full, cut(20), withPairs}},
        {"two columns", 0, 0, true, {cut(2), cut(2)}},
    };
    for (const Shape& shape : shapes) {
        const QString path = tmp.file(QString::fromLatin1(shape.name) + QStringLiteral(".xlsx"));
        {
            XlsxWriter w(path, QStringLiteral("Sheet1"), true);
            int row = shape.firstRow;
            const HcmPack& h = model;
            for (const HcmFld& f : h.header.flds) {
                w.SetText(row, shape.firstCol, f.code());
                w.SetText(row, shape.firstCol + 1, HcmXlsxCellText(f));
                if (shape.name != std::string("two columns"))
                    w.SetText(row, shape.firstCol + 2, f.name());
                ++row;
            }
            if (shape.codeRow)
                for (int c = 0; c < codes.size(); ++c)
                    w.SetText(row, shape.firstCol + c, codes[c]);
            ++row;
            for (const QStringList& cells : shape.rows) {
                for (int c = 0; c < cells.size(); ++c)
                    w.SetText(row, shape.firstCol + c, cells[c]);
                ++row;
            }
            ASSERT_TRUE(w.Save()) << shape.name;
        }
        const HcmPack expected = ReadOverWholeSheet(path);
        HcmPack got;
        QString error;
        ASSERT_TRUE(Succeeded(got.LoadXlsx(path), &error)) << shape.name << ": " << error.toStdString();
        EXPECT_EQ(got.xlsxColumns, expected.xlsxColumns) << shape.name;
        ExpectSameValues(expected.header, got.header, shape.name);
        ASSERT_EQ(got.GetCount(), expected.GetCount()) << shape.name;
        for (int k = 0; k < got.GetCount(); ++k)
            ExpectSameValues(expected.entries.valueAt(k), got.entries.valueAt(k),
                             (std::string(shape.name) + " entry " + std::to_string(k)).c_str());
    }
}

namespace {

// Entries of every kind a sheet can hold: patterns of 0 to 18 pairs, none at all (short rows),
// texts with entities, line breaks, an escape-like text, two- to four-byte UTF-8 characters.
HcmPack VariedPack(int count) {
    static const char* kinds[] = {"TX", "RX", "PTX", "PRX", "XX"};
    static const char* names[] = {
        "Station",     "Станція",      "Ôrt & <Co>", "Ħ\"q\"", "mast \xF0\x9F\x93\xA1",
        "line\rbreak", "_x0041_ kept", "a;b"};
    HcmPack pack;
    pack.header.FromTxt(QStringLiteral("1;Threads;F;HRV;;;;;10;07032024;"));
    const HcmEntry fresh;
    for (int i = 0; i < count; ++i) {
        QString line =
            QString::fromLatin1(kinds[i % 5]) + u';' + QString::number(7.1 + (i % 7) * 0.01) +
            QStringLiteral(";G;A;FX;CO;P;01022024;") + QString::fromUtf8(names[i % 8]) + QString::number(i) +
            QStringLiteral(";HRV;0") + QString::number(13 + i % 6) + QStringLiteral("E1530") +
            QString::number(10 + i % 40) + QStringLiteral("N4030;") + QString::number(100 + i % 9) +
            QStringLiteral(";28M0D7W;Maker;Radio;STM-1;28;0;30;45;60;60;;;;;;;A;;28;10.5;;123.4;"
                           "-1.5;V;-140;2.5;25;Remark;A;15012024;20022024;ID;AntCo;ANT;7.1;8.5;38.5;");
        const int pairs = (i * 7) % 19;
        if (i % 11 == 3) {
            line += QStringLiteral(";;"); // no pattern fields at all: a short row
        } else {
            line += QStringLiteral("CP;") + QString::number(pairs) + u';';
            for (int k = 0; k < pairs; k++)
                line += QString::number(k * 10) + u';' + QString::number(k * 2.5 + i % 3) + u';';
            if (i % 13 == 5) {
                line += QStringLiteral(";;"); // the cross-polar name and count left empty
            } else {
                line += QStringLiteral("XP;") + QString::number(pairs / 2) + u';';
                for (int k = 0; k < pairs / 2; k++)
                    line += QString::number(k * 20) + u';' + QString::number(30 + k) + u';';
            }
        }
        HcmEntry e(fresh);
        e.FromTxt(line);
        pack.entries.insert(i, std::move(e));
    }
    return pack;
}

void ExpectSamePacks(const HcmPack& a, const HcmPack& b, const std::string& what) {
    EXPECT_EQ(a.xlsxColumns, b.xlsxColumns) << what;
    ExpectSameValues(a.header, b.header, (what + " header").c_str());
    ASSERT_EQ(a.GetCount(), b.GetCount()) << what;
    for (int k = 0; k < a.GetCount(); ++k) {
        ASSERT_EQ(a.entries.keyAt(k), b.entries.keyAt(k)) << what;
        ExpectSameValues(a.entries.valueAt(k), b.entries.valueAt(k),
                         (what + " entry " + std::to_string(k)).c_str());
    }
}

} // namespace

// Threads building the entries and a sheet unpacked ahead in blocks of any size give the pack that
// one thread reading in large pieces gives: the same entries, values, order, header and columns.
// Buffers of a few bytes split every tag, entity, escape and UTF-8 sequence across their ends.
TEST(HcmXlsx, SamePackForEveryThreadCountAndBufferSize) {
    TempProgramFolder tmp;
    HcmPack pack = VariedPack(700);
    const QString path = tmp.file(QStringLiteral("varied.xlsx"));
    QString error;
    ASSERT_TRUE(Succeeded(pack.SaveXlsx(path), &error)) << error.toStdString();
    // Buffers of a few bytes are tried on fewer entries: they cost a hand-over each.
    HcmPack few = VariedPack(45);
    const QString fewPath = tmp.file(QStringLiteral("few.xlsx"));
    ASSERT_TRUE(Succeeded(few.SaveXlsx(fewPath), &error)) << error.toStdString();
    // A sheet that begins in column B is read over the whole sheet, whatever the threads.
    const QString offset = tmp.file(QStringLiteral("offset.xlsx"));
    {
        XlsxWriter w(offset, QStringLiteral("Sheet1"), true);
        QStringList codes;
        const HcmPack model = TwoEntryPack();
        const QStringList row = model.GetEntry(0).ToXlsxRow(codes);
        int r = 0;
        for (const HcmFld& f : model.header.flds) {
            w.SetText(r, 1, f.code());
            w.SetText(r++, 3, f.name());
        }
        for (int c = 0; c < codes.size(); ++c)
            w.SetText(r, 1 + c, codes[c]);
        for (int k = 0; k < 200; ++k)
            for (int c = 0; c < row.size() - (k % 3) * 20; ++c)
                w.SetText(r + 1 + k, 1 + c, c == 8 ? row[c] + QString::number(k) : row[c]);
        ASSERT_TRUE(w.Save());
    }

    struct Case {
        int workers;
        size_t chunk;      // what the scanner takes at a time
        qint64 aheadFrom;  // negative: no unpacking ahead
        size_t blockBytes; // of the blocks unpacked ahead
        size_t runBytes;   // of the runs of rows read on threads
    };
    const Case cases[] = {
        {2, 256 * 1024, 0, 128 * 1024, 32 * 1024},
        {3, 256 * 1024, 0, 128 * 1024, 1},
        {8, 256 * 1024, 0, 128 * 1024, 5000},
        {1, 1, 0, 1, 32 * 1024},
        {3, 1, 0, 7, 1},
        {2, 7, 0, 3, 3000},
        {8, 13, -1, 0, 100},
        {1, 4096, 0, 1000, 1},
        {3, 100, 0, 64 * 1024, 32 * 1024},
        {3, 64 * 1024, 0, 1, 1},
    };
    for (const QString& file : {path, fewPath, offset}) {
        HcmPack expected;
        ASSERT_TRUE(Succeeded(
            LoadHcmXlsx(expected, file, 1, XlsxReader::Tuning{256 * 1024, -1, 4, 128 * 1024}), &error))
            << error.toStdString();
        if (file == path) {
            ASSERT_EQ(expected.GetCount(), 700 - 140); // the entries of no kind are dropped
            EXPECT_EQ(expected.GetEntry(2).GetFld(EntryFld::F4A).val, QStringList{"Ôrt & <Co>2"});
        }
        for (const Case& c : cases) {
            if (file != fewPath && (c.chunk < 4096 || (c.aheadFrom >= 0 && c.blockBytes < 1000)))
                continue;
            const std::string what = QFileInfo(file).fileName().toStdString() + " workers " +
                                     std::to_string(c.workers) + " chunk " + std::to_string(c.chunk) +
                                     " block " + std::to_string(c.blockBytes);
            HcmPack got;
            ASSERT_TRUE(
                Succeeded(LoadHcmXlsx(got, file, c.workers,
                                      XlsxReader::Tuning{c.chunk, c.aheadFrom, 4, c.blockBytes, c.runBytes}),
                          &error))
                << what << ": " << error.toStdString();
            ExpectSamePacks(expected, got, what);
        }
    }
}

// Values that a read shares between entries (co-ordinates met again, repeated cells and
// patterns) read as each row alone gives them: co-ordinates of every form come back many times
// over, on one thread and on several, and every entry equals the row read without any sharing.
TEST(HcmXlsx, SharedValuesReadAsEachRowAlone) {
    struct Coord {
        const char* lon; // set through 4C when lat is null
        const char* lat;
    };
    const Coord coords[] = {
        {"030E1530", "50N4030"}, {"013E0000", "45N0000"}, {"030E1530", "45N0000"},
        {"013E0000", "50N4030"}, {"somewhere", nullptr},  {"", nullptr},
        {"030E1530", ""},        {"", "50N4030"},         {"030E153050N4030", nullptr},
    };
    HcmPack pack = TwoEntryPack();
    for (int i = 0; i < 900; ++i) {
        HcmEntry& e = pack.GetEntry(pack.AddEntry());
        FillEntry(e, i % 2 ? QStringLiteral("RX") : QStringLiteral("TX"), i % 5);
        // Texts met again that are not ASCII, some of them the same length as ASCII ones.
        static const char* makers[] = {"Ôrt & <Co>", "Ort & <Co>", "Станція", "Stancija",
                                       "mast \xF0\x9F\x93\xA1"};
        e.SetValue(QStringLiteral("7H"), QString::fromUtf8(makers[i % std::size(makers)]));
        const Coord& c = coords[i % std::size(coords)];
        if (!c.lat) {
            e.Set4CText(QString::fromUtf8(c.lon));
        } else {
            e.FindFld(EntryFld::F4C1)->SetValue(QString::fromUtf8(c.lon));
            e.FindFld(EntryFld::F4C2)->SetValue(QString::fromUtf8(c.lat));
        }
    }
    TempProgramFolder tmp;
    const QString path = tmp.file(QStringLiteral("shared.xlsx"));
    QString error;
    ASSERT_TRUE(Succeeded(pack.SaveXlsx(path), &error)) << error.toStdString();
    const HcmPack alone = ReadOverWholeSheet(path);
    ASSERT_EQ(alone.GetCount(), pack.GetCount());
    for (int k = 0; k < alone.GetCount(); ++k)
        EXPECT_EQ(alone.GetEntry(k).Get4CText(), pack.GetEntry(k).Get4CText()) << "entry " << k;
    for (int workers : {1, 2, 3}) {
        HcmPack got;
        ASSERT_TRUE(
            Succeeded(LoadHcmXlsx(got, path, workers, XlsxReader::Tuning{4096, 0, 4, 4096, 2000}), &error))
            << error.toStdString();
        ExpectSamePacks(alone, got, "workers " + std::to_string(workers));
    }
}
