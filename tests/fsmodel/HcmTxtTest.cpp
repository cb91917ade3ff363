#include "fsmodel/HcmPack.h"
#include "tests/common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <gtest/gtest.h>

using namespace HCMFS;
using namespace fsmodel;

namespace {

const char* kHeader = "1;Contents;F;HRV;;;;;2;07032024;";

// An entry line with the given values at positions 0..; the rest of 0..48 empty.
QString Line(std::initializer_list<std::pair<int, QString>> at, const QString& tail = ";;;;") {
    QStringList v(49);
    for (const auto& [p, text] : at)
        v[p] = text;
    return v.join(';') + ';' + tail;
}

HcmEntry Read(const QString& line) {
    HcmEntry e;
    e.FromTxt(line);
    return e;
}

QByteArray SavedBytes(const HcmPack& p) {
    QByteArray out;
    const base::Result made = p.ToTxtBytes(out);
    EXPECT_TRUE(made) << made.Reason().toStdString();
    return out;
}

} // namespace

TEST(HcmTxt, GoldenFileRoundTripsByteForByte) {
    TempProgramFolder dir;
    HcmPack p;
    ASSERT_TRUE(p.LoadTxt(TestDataPath("fsmodel/hcm_roundtrip.txt")));
    ASSERT_EQ(p.GetCount(), 4);
    EXPECT_EQ(p.entries.keys(), QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(p.GetEntry(0).type, HcmEntity::TX);
    EXPECT_EQ(p.GetEntry(0).GetFld("4A").GetText(), QString::fromUtf8("Sljeme Čakovec"));
    EXPECT_EQ(p.GetEntry(0).GetFld("13Z").GetText(), "Note; with \"quotes\"");
    EXPECT_EQ(p.GetEntry(0).GetFld("9XCPan").val, QStringList({"0", "5", "10", "180"}));
    EXPECT_EQ(p.GetEntry(0).GetFld("9XXPat").val, QStringList({"30", "35", "50"}));
    EXPECT_EQ(p.GetEntry(0).GetFld("2C").GetText(), "01.02.2024");
    EXPECT_EQ(p.GetEntry(1).GetFld("4C2").GetText(), "45S5400");
    EXPECT_EQ(p.GetEntry(3).type, HcmEntity::PRX);
    EXPECT_EQ(p.header.GetFld("H10").GetText(), "07.03.2024");
    EXPECT_EQ(p.fileType, HcmFileType::TXT);

    const QString out = dir.file("out.txt");
    ASSERT_TRUE(p.SaveTxt(out));
    EXPECT_EQ(dir.read("out.txt"), TestData("fsmodel/hcm_roundtrip.txt"));
    HcmPack again;
    ASSERT_TRUE(again.LoadTxt(out));
    EXPECT_EQ(SavedBytes(again), TestData("fsmodel/hcm_roundtrip.txt"));
}

TEST(HcmTxt, IrregularFileIsWrittenInTheRegularForm) {
    HcmPack p;
    ASSERT_TRUE(p.LoadTxt(TestDataPath("fsmodel/hcm_irregular.txt")));
    ASSERT_EQ(p.GetCount(), 3);
    EXPECT_EQ(p.GetEntry(0).GetFld("0A").GetText(), "tx");
    EXPECT_EQ(p.GetEntry(0).type, HcmEntity::TX);
    EXPECT_EQ(p.GetEntry(0).GetFld("9Xcpsize").GetText(), "2");
    EXPECT_EQ(p.GetEntry(1).GetFld("9XXPan").val, QStringList({"0"}));
    EXPECT_EQ(SavedBytes(p), TestData("fsmodel/hcm_irregular_saved.txt"));
}

TEST(HcmTxt, LineSplitting) {
    HcmHeader h;
    h.FromTxt("a;\"b;c\";x\"y;z\"w;\"q\"\"r\";\r;");
    EXPECT_EQ(h.GetFld("H01").GetText(), "a");
    EXPECT_EQ(h.GetFld("H02").GetText(), "b;c");
    EXPECT_EQ(h.GetFld("H03").GetText(), "xy;zw"); // a quote opens wherever it stands
    EXPECT_EQ(h.GetFld("H04").GetText(), "q\"r");
    EXPECT_EQ(h.GetFld("H05").GetText(), ""); // CR dropped
    EXPECT_TRUE(h.GetFld("H06").val.isEmpty());
    h.FromTxt("a;b;;");
    EXPECT_EQ(h.GetFld("H03").val, QStringList({""}));
    EXPECT_TRUE(h.GetFld("H04").val.isEmpty());
    h.FromTxt("a;\"open;to the end");
    EXPECT_EQ(h.GetFld("H02").GetText(), "open;to the end");
    EXPECT_EQ(HcmHeader().ToTxt(), ";;;;;;;;;;");
    HcmHeader none;
    none.flds.clear();
    EXPECT_EQ(none.ToTxt(), ";");
}

TEST(HcmTxt, EntryLineFields) {
    HcmEntry e = Read("tx;");
    EXPECT_EQ(e.type, HcmEntity::TX);
    EXPECT_EQ(e.GetFld("0A").GetText(), "tx");
    for (const HcmFld& f : e.flds) {
        if (f.code() != "0A") {
            EXPECT_TRUE(f.val.isEmpty()) << f.code().toStdString();
        }
    }

    e = Read(Line({{0, "TX"}, {10, "030E153050N4030"}}));
    EXPECT_EQ(e.GetFld("4C1").GetText(), "030E1530");
    EXPECT_EQ(e.GetFld("4C2").GetText(), "50N4030");
    EXPECT_EQ(e.GetFld("4C").GetText(), "030E153050N4030");

    // Not a co-ordinate: kept whole in 4C and written back as read; 4C1 and 4C2 stay empty.
    for (const char* bad : {"181E000045N0000", "nonsense"}) {
        e = Read(Line({{0, "TX"}, {10, bad}}));
        EXPECT_EQ(e.GetFld("4C1").val, QStringList({""}));
        EXPECT_EQ(e.GetFld("4C2").val, QStringList({""}));
        EXPECT_EQ(e.GetFld("4C").GetText(), bad);
        EXPECT_EQ(e.ToTxt().split(';')[10], bad);
    }
    // Once the user gives a position, it is written instead.
    e.SetValue("4C1", "015E0000");
    e.SetValue("4C2", "45N0000");
    EXPECT_EQ(e.ToTxt().split(';')[10], "015E000045N0000");

    // DATE positions: eight digits or dotted both store the dotted form; seven characters store "".
    e = Read(Line({{0, "RX"}, {7, "01022024"}, {41, "01.02.2024"}, {42, "1022024"}}));
    EXPECT_EQ(e.GetFld("2C").GetText(), "01.02.2024");
    EXPECT_EQ(e.GetFld("2W").GetText(), "01.02.2024");
    EXPECT_EQ(e.GetFld("2Z").val, QStringList({""}));
    const QStringList written = e.ToTxt().split(';');
    EXPECT_EQ(written[7], "01022024");
    EXPECT_EQ(written[41], "01022024");
    EXPECT_EQ(written[42], "");
}

TEST(HcmTxt, PatternTail) {
    struct Case {
        QString tail;
        QStringList cpAn, cpAt, cpSize, ptxp, xpAn, xpAt, xpSize;
    } cases[] = {
        {"CP;2;0;0;10;3;XP;0;", {"0", "10"}, {"0", "3"}, {"2"}, {"XP"}, {}, {}, {"0"}},
        {"CP;+02;0;0;10;3;XP;0;", {"0", "10"}, {"0", "3"}, {"2"}, {"XP"}, {}, {}, {"0"}},
        {"CP;a;0;0;", {}, {}, {}, {"0"}, {}, {}, {"0"}},
        {"CP;2;0;0;10;3;", {}, {}, {"2"}, {}, {}, {}, {}}, // the co-polar points need a value after them
        {"CP;1;0;0;XP;1;5;25;", {"0"}, {"0"}, {"1"}, {"XP"}, {"5"}, {"25"}, {"1"}}, // cross-polar points may
                                                                                    // end it
        {"CP;1;0;0;XP;2;5;25;", {"0"}, {"0"}, {"1"}, {"XP"}, {}, {}, {"2"}}, // too few cross-polar points
        {"CP;-1;XP;0;", {}, {}, {"-1"}, {"XP"}, {}, {}, {"0"}},
    };
    for (const Case& c : cases) {
        HcmEntry e = Read(Line({{0, "TX"}}, c.tail));
        const std::string t = c.tail.toStdString();
        EXPECT_EQ(e.GetFld("9Xptcp").val, QStringList({"CP"})) << t;
        EXPECT_EQ(e.GetFld("9Xcpsize").val, c.cpSize) << t;
        EXPECT_EQ(e.GetFld("9XCPan").val, c.cpAn) << t;
        EXPECT_EQ(e.GetFld("9XCPat").val, c.cpAt) << t;
        EXPECT_EQ(e.GetFld("9Xptxp").val, c.ptxp) << t;
        EXPECT_EQ(e.GetFld("9Xxpsize").val, c.xpSize) << t;
        EXPECT_EQ(e.GetFld("9XXPan").val, c.xpAn) << t;
        EXPECT_EQ(e.GetFld("9XXPat").val, c.xpAt) << t;
    }
}

TEST(HcmTxt, WriterCountsThePairsItWrites) {
    HcmEntry e = Read(Line({{0, "TX"}}));
    // Unequal lists and a stale count: the count written is the number of pairs that follow.
    e.SetValues("9Xptcp", {"CP"});
    e.SetValues("9Xcpsize", {"5"});
    e.SetValues("9XCPan", {"0", "10", "20"});
    e.SetValues("9XCPat", {"0", "3"});
    e.SetValues("9Xptxp", {"XP"});
    e.SetValues("9Xxpsize", {"4"});
    const QString line = e.ToTxt();
    EXPECT_TRUE(line.endsWith(";CP;2;0;0;10;3;XP;0;")) << line.toStdString();
    HcmEntry back = Read(line);
    EXPECT_EQ(back.GetFld("9XCPan").val, QStringList({"0", "10"}));
    EXPECT_EQ(back.GetFld("9Xptxp").val, QStringList({"XP"}));

    // No pattern at all keeps the empty counts.
    EXPECT_TRUE(Read(Line({{0, "RX"}, {48, "38.5"}})).ToTxt().endsWith(";38.5;;;;;"));
}

TEST(HcmTxt, ValuesWithSeparatorOrQuoteAreQuoted) {
    HcmEntry e = Read(Line({{0, "TX"}}));
    e.SetValue("13Z", "a;b \"c\"");
    e.SetValues("7H", {"x", "y"}); // several values in a plain field stay in their own position
    const QString line = e.ToTxt();
    HcmEntry back = Read(line);
    EXPECT_EQ(back.GetFld("13Z").GetText(), "a;b \"c\"");
    EXPECT_EQ(back.GetFld("7H").GetText(), "x;y");
    EXPECT_EQ(back.GetFld("7I").val, e.GetFld("7I").val);
    EXPECT_EQ(back.ToTxt(), line);
}

TEST(HcmTxt, LineBreakInAValueRefusesTheSave) {
    TempProgramFolder dir;
    const QString path = dir.write("data.txt", "old contents\r\n");
    HcmPack p;
    p.header.SetValue("H01", "1");
    p.AddEntry();
    p.GetEntry(0).type = HcmEntity::TX;
    p.GetEntry(0).SetValue("0A", "TX");
    p.GetEntry(0).SetValue("4A", "Alpha");
    p.GetEntry(0).SetValue("13Z", "two\nlines");
    QString error;
    EXPECT_FALSE(Succeeded(p.SaveTxt(path), &error));
    EXPECT_TRUE(error.contains("Entry 1")) << error.toStdString();
    EXPECT_TRUE(error.contains("Alpha")) << error.toStdString();
    EXPECT_TRUE(error.contains("13Z")) << error.toStdString();
    EXPECT_EQ(dir.read("data.txt"), QByteArray("old contents\r\n"));

    p.GetEntry(0).SetValue("13Z", "fine");
    p.header.SetValue("H02", "a\rb");
    EXPECT_FALSE(Succeeded(p.SaveTxt(path), &error));
    EXPECT_TRUE(error.contains("H02")) << error.toStdString();
    EXPECT_EQ(dir.read("data.txt"), QByteArray("old contents\r\n"));
}

TEST(HcmTxt, FailedWriteReportsFalse) {
    TempProgramFolder dir;
    HcmPack p;
    QString error;
    EXPECT_FALSE(Succeeded(p.SaveTxt(dir.file("no/such/folder/x.txt")), &error));
    EXPECT_FALSE(error.isEmpty());
    // A folder in the way of the file.
    QDir(dir.path()).mkdir("taken.txt");
    EXPECT_FALSE(Succeeded(p.SaveTxt(dir.file("taken.txt")), &error));
}

TEST(HcmTxt, LoadHeaderAndEntryLines) {
    TempProgramFolder dir;
    struct Case {
        QByteArray file;
        int entries;
        QString h01;
    } cases[] = {
        {QByteArray(kHeader) + "\r\nTX;7.5;\r\nRX;7.5;\r\n", 2, "1"},
        {"TX;header?;\r\nRX;\r\n", 2, ""},                // a header whose H01 is an entry kind
        {"first;\r\nsecond;\r\nTX;\r\n", 1, "second"},    // the last non-entry line before the entries
        {"first;\r\n\r\nTX;\r\n", 1, ""},                 // an empty line empties the header
        {"first;\r\nTX;\r\nlate;\r\n\r\n", 1, "first"},   // after the first entry: ignored
        {"first;\nTX;\n RX;\nHEADER;\nptx;", 2, "first"}, // LF only, last line without end
    };
    // Cut into as many pieces as there are lines, and more: the header is still the last
    // non-entry line before the first entry of the whole file.
    for (int workers : {0, 2, 3, 8}) {
        const HcmReadOptions use{workers};
        for (const Case& c : cases) {
            HcmPack p;
            const bool ok = p.LoadTxt(dir.write("f.txt", c.file), nullptr, use).IsOk();
            EXPECT_EQ(ok, c.entries > 0);
            EXPECT_EQ(p.GetCount(), c.entries) << c.file.constData() << workers;
            EXPECT_EQ(p.header.GetFld("H01").GetText(), c.h01) << c.file.constData() << workers;
        }
    }
}

TEST(HcmTxt, PiecesReadOnSeveralThreadsGiveTheSamePack) {
    TempProgramFolder dir;
    // Every kind of line the reader treats apart, in a file long enough to be cut many times.
    QByteArray file = "\xEF\xBB\xBF" + QByteArray(kHeader) + "\r\nnot a header either;\r\n";
    QStringList entryLines; // in entry order; null where a legacy byte was added
    for (int i = 0; i < 3000; i++) {
        const QString n = QString::number(i);
        QString line;
        switch (i % 7) {
        case 0: // plain, with patterns
            line =
                Line({{0, "TX"}, {1, QString::number(7 + i % 5)}, {8, "Site " + n}, {10, "015E584545N5100"}},
                     "CPA;2;0;" + n + ";10;5;XPB;1;0;30;");
            break;
        case 1: // quoted value with separator and quote
            line = Line({{0, "RX"}, {8, "\"Q;" + n + "\"\"x\""}, {39, "note"}});
            break;
        case 2: // non-ASCII
            line = Line({{0, "PTX"}, {8, QString::fromUtf8("Čakovec ") + n}, {10, "16E4500N4530"}});
            break;
        case 3: // a line that is no entry after the first entry: skipped
            line = "comment " + n + ";";
            break;
        case 4: // empty line
            break;
        default: // equal values in many pieces; a co-ordinate that is none, kept whole
            line = Line(
                {{0, "prx"}, {2, "G"}, {6, "P"}, {8, "Same"}, {9, "HRV"}, {10, i % 2 ? "5E;x" : "99E9999"}});
        }
        QByteArray bytes = line.toUtf8();
        if (i % 11 == 0) // a byte of a legacy code page
            bytes += "\x8A;";
        if (i % 7 != 3 && i % 7 != 4)
            entryLines << (i % 11 == 0 ? QString() : line);
        file += bytes + (i % 3 ? "\r\n" : "\n");
    }
    const QString path = dir.write("many.txt", file);

    auto describe = [](const HcmPack& p) {
        QStringList out;
        for (const HcmFld& f : p.header.flds)
            out << f.code() + '=' + f.val.join(u'|');
        for (qsizetype k = 0; k < p.entries.size(); k++) {
            const HcmEntry& e = p.entries.valueAt(k);
            out << QString::number(p.entries.keyAt(k)) + ':' + QString::number(int(e.type));
            for (const HcmFld& f : e.flds)
                out << f.code() + '=' + f.val.join(u'|') + (f.flag() ? "*" : "");
        }
        return out;
    };
    QStringList expected;
    QByteArray expectedBytes;
    {
        const HcmReadOptions use{1};
        HcmPack one;
        ASSERT_TRUE(one.LoadTxt(path, nullptr, use));
        EXPECT_EQ(one.GetCount(), 3000 - 3000 / 7 * 2 - 1);
        expected = describe(one);
        expectedBytes = SavedBytes(one);
        // Values kept by text while reading (co-ordinates, patterns) give what a line read alone gives.
        ASSERT_EQ(entryLines.size(), one.GetCount());
        HcmPack alone, read;
        for (int k = 0; k < one.GetCount(); k++) {
            if (entryLines[k].isNull())
                continue;
            alone.AddEntryCopy(Read(entryLines[k]));
            read.AddEntryCopy(one.GetEntry(k));
        }
        EXPECT_EQ(describe(read), describe(alone));
    }
    for (int workers : {2, 3, 8, 0}) {
        const HcmReadOptions use{workers};
        HcmPack p;
        ASSERT_TRUE(p.LoadTxt(path, nullptr, use));
        EXPECT_EQ(describe(p), expected) << workers;
        EXPECT_EQ(SavedBytes(p), expectedBytes) << workers;
        // Values shared inside one piece still change alone.
        QList<int> same;
        for (int k = 0; k < p.GetCount(); k++)
            if (p.GetEntry(k).GetFld("4A").GetText() == "Same")
                same << k;
        ASSERT_GT(same.size(), 2);
        p.GetEntry(same.back()).SetValue("4A", "Changed");
        EXPECT_EQ(p.GetEntry(same[same.size() - 2]).GetFld("4A").GetText(), "Same");
    }
}

TEST(HcmTxt, LinesLongerThanAPieceReadOnSeveralThreadsAsOnOne) {
    TempProgramFolder dir;
    // The file is read in steps of 128 KB and cut into pieces of about that size at line ends:
    // lines of several steps, pieces that a long line leaves empty, a file without a last line end
    // and one that is a single line.
    const QString longRemark = QString(300 * 1024, u'r');
    QByteArray many = QByteArray(kHeader) + "\r\n";
    for (int i = 0; i < 6000; i++) {
        const QString remark = i % 1500 == 7 ? longRemark + QString::number(i) : QString::number(i);
        many += Line({{0, "TX"}, {8, "Site " + QString::number(i)}, {39, remark}}).toUtf8() + "\r\n";
    }
    many.chop(2);
    const QByteArray single = "\xEF\xBB\xBF" + Line({{0, "RX"}, {39, longRemark + longRemark}}).toUtf8();
    // Large enough for the last pieces to be cut smaller with any count of workers, with a line
    // longer than several of those small pieces among them.
    QByteArray large = QByteArray(kHeader) + "\r\n";
    QString pairs;
    for (int k = 0; k < 18; k++)
        pairs += QString::number(k * 10) + ';' + QString::number(k * 1.5) + ';';
    for (int i = 0; i < 13000; i++) {
        const QString remark = i == 12900 ? QString(100 * 1024, u'e') : QString::number(i);
        large += Line({{0, "TX"}, {8, "Site " + QString::number(i)}, {39, remark}},
                      "CPA;18;" + pairs + "XPB;18;" + pairs)
                     .toUtf8() +
                 "\r\n";
    }
    ASSERT_GT(large.size(), 4 * 1024 * 1024);
    for (const QByteArray& file : {many, large, single}) {
        const QString path = dir.write("long.txt", file);
        QByteArray expected;
        int count = 0;
        {
            const HcmReadOptions use{1};
            HcmPack one;
            ASSERT_TRUE(one.LoadTxt(path, nullptr, use));
            expected = SavedBytes(one);
            count = one.GetCount();
        }
        EXPECT_EQ(count, file == single ? 1 : file == large ? 13000 : 6000);
        for (int workers : {2, 3, 8}) {
            const HcmReadOptions use{workers};
            HcmPack p;
            ASSERT_TRUE(p.LoadTxt(path, nullptr, use)) << workers;
            EXPECT_EQ(p.GetCount(), count) << workers;
            EXPECT_EQ(SavedBytes(p), expected) << workers;
        }
        // The saved file is the read one, with the line end the writer always puts (the single
        // line comes after the empty header the writer adds).
        if (file != single)
            EXPECT_EQ(expected, file == many ? file + "\r\n" : file);
        else
            EXPECT_TRUE(expected.endsWith("\r\n" + file.mid(3) + "\r\n"));
    }
}

TEST(HcmTxt, FileWhoseSizeIsNotKnownInAdvanceIsReadWhole) {
    // The system gives such files a size of nothing: they are read to their end all the same.
    HcmPack p;
    QString error;
    EXPECT_FALSE(Succeeded(p.LoadTxt("/proc/self/status"), &error));
    EXPECT_TRUE(error.endsWith("holds no entries")) << error.toStdString();
    // No entry: the last line is the header, so the file's lines were read.
    ASSERT_FALSE(p.header.flds.isEmpty());
    EXPECT_FALSE(p.header.flds.valueAt(0).GetTxt().isEmpty());
}

TEST(HcmTxt, LoadFailuresLeaveThePack) {
    TempProgramFolder dir;
    HcmPack p;
    ASSERT_TRUE(p.LoadTxt(TestDataPath("fsmodel/hcm_roundtrip.txt")));
    const QByteArray before = SavedBytes(p);
    const QString name = p.fileName;

    QString error;
    EXPECT_FALSE(Succeeded(p.LoadTxt(dir.file("missing.txt")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(Succeeded(p.LoadTxt(dir.path()), &error)); // a folder
    QByteArray zip("PK\x03\x04\x14\x00\x00\x00", 8);
    EXPECT_FALSE(Succeeded(p.LoadTxt(dir.write("book.txt", zip)), &error)); // not a text file
    EXPECT_EQ(SavedBytes(p), before);
    EXPECT_EQ(p.fileName, name);
    EXPECT_EQ(p.GetCount(), 4);

    // A readable file without entry lines: its header, no entries, false.
    const QString headerOnly = dir.write("header.txt", QByteArray(kHeader) + "\r\n");
    p.fileType = HcmFileType::JSON;
    EXPECT_FALSE(p.LoadTxt(headerOnly));
    EXPECT_EQ(p.GetCount(), 0);
    EXPECT_EQ(p.fileName, headerOnly);
    EXPECT_EQ(p.fileType, HcmFileType::TXT);
    EXPECT_EQ(p.header.GetFld("H02").GetText(), "Contents");
}

TEST(HcmTxt, RenumbersByPosition) {
    TempProgramFolder dir;
    HcmPack p;
    ASSERT_TRUE(p.LoadTxt(TestDataPath("fsmodel/hcm_roundtrip.txt")));
    p.RemoveEntry(1);
    p.AddEntryCopy(p.GetEntry(0));
    EXPECT_EQ(p.entries.keys(), QList<int>({0, 2, 3, 1}));
    ASSERT_TRUE(p.SaveTxt(dir.file("r.txt")));
    HcmPack q;
    ASSERT_TRUE(q.LoadTxt(dir.file("r.txt")));
    EXPECT_EQ(q.entries.keys(), QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(q.GetEntry(1).type, HcmEntity::PTX);
    EXPECT_EQ(q.GetEntry(3).type, HcmEntity::TX);
}

TEST(HcmTxt, BytesOfALegacyCodePageComeBackUnchanged) {
    TempProgramFolder dir;
    // Windows-1250 names (not UTF-8), one lone continuation byte and a truncated sequence.
    const QByteArray entry = Line({{0, "TX"}, {8, "X"}, {10, "015E584545N5100"}, {39, "Y"}}).toLatin1();
    QByteArray file = QByteArray(kHeader) + "\r\n" + entry + "\r\n";
    file.replace(";X;", ";\xC8"
                        "akovec \x8Aibenik;");
    file.replace(";Y;", ";\x80 and \xE2\x82;");
    const QString path = dir.write("legacy.txt", file);
    HcmPack p;
    ASSERT_TRUE(p.LoadTxt(path));
    EXPECT_EQ(p.GetEntry(0).GetFld("4C1").GetText(), "015E5845");
    EXPECT_EQ(p.GetEntry(0).GetFld("4A").GetText().size(), 15);
    EXPECT_EQ(SavedBytes(p), file);

    // Valid UTF-8 beside them still reads as text.
    p.GetEntry(0).SetValue("13X", QString::fromUtf8("Čakovec"));
    QByteArray out = SavedBytes(p);
    EXPECT_TRUE(out.contains(QString::fromUtf8(";Čakovec;").toUtf8()));
    EXPECT_TRUE(out.contains("\xC8"
                             "akovec \x8Aibenik;"));
}

TEST(HcmTxt, EachValidLineReadsAsItsTextBesideLegacyOnes) {
    TempProgramFolder dir;
    // Valid UTF-8 of every length, noncharacters and a mark inside a value, before and after a
    // line of a legacy code page; the legacy line is read on a piece of its own or with them.
    const QStringList names = {QString::fromUtf8("Čakovec"), QString::fromUtf8("€ 中 \xF0\x9F\x93\xA1"),
                               QString::fromUtf8("a\xEF\xBF\xBE b\xEF\xBF\xBF c\xEF\xB7\x90"),
                               QString::fromUtf8("x\xEF\xBB\xBFy \xF4\x8F\xBF\xBF")};
    QByteArray file = QByteArray(kHeader) + "\r\n";
    for (int i = 0; i < 400; i++) {
        const QString name = names[i % names.size()] + QString::number(i);
        QByteArray line = Line({{0, "TX"}, {8, name}, {10, "015E584545N5100"}}).toUtf8();
        if (i == 200)
            line.replace(name.toUtf8() + ';', name.toUtf8() + "\x8A;"); // after the name
        file += line + "\r\n";
    }
    const QString path = dir.write("mixed.txt", file);
    for (int workers : {1, 3, 8}) {
        const HcmReadOptions use{workers};
        HcmPack p;
        ASSERT_TRUE(p.LoadTxt(path, nullptr, use)) << workers;
        ASSERT_EQ(p.GetCount(), 400);
        for (int i = 0; i < 400; i++) {
            const QString legacy = i == 200 ? QString(QChar(0xDC8A)) : QString();
            ASSERT_EQ(p.GetEntry(i).GetFld("4A").GetText(),
                      names[i % names.size()] + QString::number(i) + legacy)
                << i << ' ' << workers;
        }
        EXPECT_EQ(SavedBytes(p), file) << workers;
    }
}

TEST(HcmTxt, ANulByteAnywhereRefusesTheFile) {
    TempProgramFolder dir;
    HcmPack p;
    ASSERT_TRUE(p.LoadTxt(TestDataPath("fsmodel/hcm_roundtrip.txt")));
    const QByteArray before = SavedBytes(p);
    QByteArray file = QByteArray(kHeader) + "\r\n";
    const QByteArray line = Line({{0, "TX"}, {8, "Site"}, {10, "015E584545N5100"}}).toUtf8() + "\r\n";
    while (file.size() < 3 * 1024 * 1024)
        file += line;
    for (qsizetype at : {qsizetype(5), file.size() / 2, file.size() - 3}) {
        QByteArray bad = file;
        bad[at] = '\0';
        const QString path = dir.write("nul.txt", bad);
        for (int workers : {1, 8}) {
            const HcmReadOptions use{workers};
            QString error;
            EXPECT_FALSE(Succeeded(p.LoadTxt(path, nullptr, use), &error)) << at << ' ' << workers;
            EXPECT_TRUE(error.endsWith("is not a text file")) << error.toStdString();
            EXPECT_EQ(SavedBytes(p), before);
            EXPECT_EQ(p.GetCount(), 4);
        }
    }
}

TEST(HcmTxt, ByteOrderMarkIsSkipped) {
    TempProgramFolder dir;
    const QByteArray bom("\xEF\xBB\xBF");
    HcmPack p;
    ASSERT_TRUE(p.LoadTxt(dir.write("bom.txt", bom + kHeader + "\r\nTX;\r\n")));
    EXPECT_EQ(p.header.GetFld("H01").GetText(), "1");
    EXPECT_TRUE(SavedBytes(p).startsWith(kHeader));
    // Without a header line the first entry is still an entry.
    ASSERT_TRUE(p.LoadTxt(dir.write("bom2.txt", bom + "TX;\r\nRX;\r\n")));
    EXPECT_EQ(p.GetCount(), 2);
    // Only the file's own mark goes: one at the start of a later line is part of its first value.
    ASSERT_TRUE(p.LoadTxt(dir.write("bom3.txt", bom + "TX;\r\n" + bom + "RX;\r\n")));
    EXPECT_EQ(p.GetCount(), 1);
    // Such a line before the first entry is the header, its first value starting with the mark:
    // written at the start of the saved file, the mark must not be taken for the file's own.
    ASSERT_TRUE(
        p.LoadTxt(dir.write("bom4.txt", QByteArray(kHeader) + "\r\n" + bom + "TX;\"a\"\"b\";\r\nRX;\r\n")));
    ASSERT_EQ(p.GetCount(), 1);
    EXPECT_EQ(p.header.GetFld("H01").GetText(), QChar(0xFEFF) + QStringLiteral("TX"));
    const QByteArray saved = SavedBytes(p);
    EXPECT_TRUE(saved.startsWith("\"" + bom + "TX\";\"a\"\"b\";")) << saved.left(20).toStdString();
    HcmPack back;
    ASSERT_TRUE(back.LoadTxt(dir.write("bom5.txt", saved)));
    EXPECT_EQ(back.header.GetFld("H01").GetText(), p.header.GetFld("H01").GetText());
    EXPECT_EQ(back.header.GetFld("H02").GetText(), "a\"b");
    EXPECT_EQ(back.GetCount(), 1);
    EXPECT_EQ(SavedBytes(back), saved);
    // Only the file's first value: a later one, or an entry's, is written as it stands.
    p.header.FindFld("H02")->SetValue(QChar(0xFEFF) + QStringLiteral("x"));
    p.GetEntry(0).FindFld(EntryFld::F1A)->SetValue(QChar(0xFEFF) + QStringLiteral("y"));
    EXPECT_TRUE(SavedBytes(p).contains(";" + bom + "x;"));
    EXPECT_TRUE(SavedBytes(p).contains(";" + bom + "y;"));
}

TEST(HcmTxt, PlainLinesBesideQuotedAndNonAsciiOnesComeBackByteForByte) {
    TempProgramFolder dir;
    // Plain lines are written straight as bytes, the others through the quoting and encoding
    // path; each kind sits between the others, at the start and at the end.
    const QStringList bodies = {
        Line({{0, "TX"}, {8, "Plain one"}, {10, "015E584545N5100"}}),
        Line({{0, "RX"}, {8, "Semi"}, {39, "\"a;b \"\"c\"\"\""}}),
        Line({{0, "TX"}, {8, "Plain two"}}, "CP;2;0;1;10;2;;;"),
        Line({{0, "PTX"}, {8, QString::fromUtf8("Čakovec")}}),
        Line({{0, "PRX"}, {8, "X"}}),
        Line({{0, "TX"}, {8, "Plain three"}}),
    };
    QByteArray file = QByteArray(kHeader) + "\r\n";
    for (const QString& b : bodies)
        file += b.toUtf8() + "\r\n";
    file.replace(";X;", ";\x8A"
                        "ibenik;"); // a byte of a legacy code page
    const QString path = dir.write("mixed.txt", file);
    HcmPack p;
    ASSERT_TRUE(p.LoadTxt(path));
    ASSERT_EQ(p.GetCount(), bodies.size());
    EXPECT_EQ(p.GetEntry(1).GetFld("13Z").GetText(), "a;b \"c\"");
    EXPECT_EQ(SavedBytes(p), file);
}

TEST(HcmTxt, EntriesReadWithEqualValuesChangeAlone) {
    TempProgramFolder dir;
    const QString body = Line({{0, "TX"}, {2, "G"}, {7, "01022024"}, {13, "Maker"}}, "CP;2;0;1;10;2;;;");
    QByteArray file = QByteArray(kHeader) + "\r\n";
    for (int i = 0; i < 3; i++)
        file += body.toUtf8() + "\r\n";
    HcmPack p;
    ASSERT_TRUE(p.LoadTxt(dir.write("same.txt", file)));
    ASSERT_EQ(p.GetCount(), 3);
    p.GetEntry(1).SetValue("7H", "Other");
    p.GetEntry(1).FindFld("9XCPan")->AddValue("20");
    p.GetEntry(1).SetValue("2C", "02032025");
    p.GetEntry(2).ClearValues();
    EXPECT_EQ(p.GetEntry(0).GetFld("7H").GetText(), "Maker");
    EXPECT_EQ(p.GetEntry(0).GetFld("9XCPan").val, QStringList({"0", "10"}));
    EXPECT_EQ(p.GetEntry(0).GetFld("2C").GetText(), "01.02.2024");
    EXPECT_EQ(p.GetEntry(1).GetFld("7H").GetText(), "Other");
    EXPECT_EQ(p.GetEntry(1).GetFld("9XCPan").val, QStringList({"0", "10", "20"}));
    EXPECT_EQ(p.GetEntry(1).GetFld("2C").GetText(), "02.03.2025");
    EXPECT_TRUE(p.GetEntry(2).GetFld("7H").val.isEmpty());
    EXPECT_EQ(p.GetEntry(0).ToTxt(), body);
}

// The reader gives each value to many entries without counting each copy; once read, every value
// is counted exactly once for each field that holds it, whether the lines that shared it became
// entries or not, on one thread or several.
TEST(HcmTxt, SharedValuesEndCountedOncePerField) {
    TempProgramFolder dir;
    const QString longText = "HRV2024Z000001001001"; // longer than any pooled value
    QByteArray file = QByteArray(kHeader) + "\r\n";
    for (int i = 0; i < 4000; i++) {
        const QString kind = i % 5 == 4 ? "XX" : "TX"; // every fifth line is no entry
        const QString tail = "CP;2;0;" + QString::number(i % 3) + ";10;2;;;";
        file +=
            Line({{0, kind}, {7, "01022024"}, {13, "Maker"}, {43, longText}, {8, QString::number(i % 700)}},
                 tail)
                .toUtf8() +
            "\r\n";
    }
    const QString path = dir.write("shared.txt", file);
    for (int workers : {1, 3, 8}) {
        const HcmReadOptions use{workers};
        HcmPack p;
        ASSERT_TRUE(p.LoadTxt(path, nullptr, use));
        ASSERT_EQ(p.GetCount(), 3200);
        for (int field : {EntryFld::F2C, EntryFld::F7H, EntryFld::F13X, EntryFld::F4A, EntryFld::F9XCPat,
                          EntryFld::F9XCPan}) {
            // The fields that hold one list, by the list's first value.
            QHash<const QString*, int> holders;
            for (int k = 0; k < p.GetCount(); k++)
                holders[p.GetEntry(k).FindFld(field)->val.begin()]++;
            for (int k = 0; k < p.GetCount(); k++) {
                const HcmValues& v = p.GetEntry(k).FindFld(field)->val;
                ASSERT_EQ(v.UseCount(), holders[v.begin()]) << workers << " workers, field " << field;
            }
            if (field != EntryFld::F4A) { // 700 names, hardly repeating: made one by one
                EXPECT_LT(holders.size(), 100) << "values were not shared";
            }
        }
        p.GetEntry(0).SetValue("7H", "Other");
        EXPECT_EQ(p.GetEntry(1).GetFld("7H").GetText(), "Maker");
        // Opening the file again lets go of every hold of the entries it replaces.
        const HcmValues maker = p.GetEntry(1).FindFld(EntryFld::F7H)->val;
        const HcmValues pattern = p.GetEntry(1).FindFld(EntryFld::F9XCPat)->val;
        ASSERT_TRUE(p.LoadTxt(path, nullptr, use));
        EXPECT_EQ(maker.UseCount(), 1);
        EXPECT_EQ(pattern.UseCount(), 1);
        EXPECT_EQ(maker, QStringList{"Maker"});
    }
}

// Plain lines are split from their bytes sixteen at a time; every value must come out as the
// general reader takes it from the text, wherever the separators fall against those steps.
TEST(HcmTxt, PlainLinesSplitAsTheGeneralReaderSplits) {
    TempProgramFolder dir;
    QStringList lines;
    for (int width = 0; width <= 17; width++) {
        const QString value(width, QChar(u'a' + width % 26));
        lines << Line({{0, "TX"}, {1, value}, {8, value + "x"}, {48, value}}, "") // ends with ';'
              << Line({{0, "RX"}, {2, value}}, "CP;1;0;" + value)                 // last value unclosed
              << QString("TX;") + QString(";").repeated(width) + value            // a run of empty values
              << Line({{0, "TX"}, {8, value}},
                      "CP;2;0;1;10;" + value + ";XP;1;5;" + value + ";;"); // patterns
    }
    lines << "TX"
          << "TX;"
          << "TX;;" << QString("TX;") + QString("0123456789abcdef").repeated(5);
    QByteArray file = QByteArray(kHeader) + "\r\n";
    for (const QString& l : lines)
        file += l.toUtf8() + "\r\n";
    HcmPack p;
    ASSERT_TRUE(p.LoadTxt(dir.write("plain.txt", file)));
    ASSERT_EQ(p.GetCount(), lines.size());
    for (int i = 0; i < lines.size(); i++) {
        const HcmEntry expected = Read(lines[i]);
        const HcmEntry& got = p.GetEntry(i);
        ASSERT_EQ(got.flds.size(), expected.flds.size());
        for (qsizetype k = 0; k < got.flds.size(); k++)
            EXPECT_EQ(got.flds.valueAt(k).val, expected.flds.valueAt(k).val)
                << "line " << i << " (" << lines[i].toStdString() << "), field "
                << got.flds.valueAt(k).code().toStdString();
    }
}

// A line's values go to the fields of their numbers, also in an entry whose fields no longer stand
// at the places of their numbers.
TEST(HcmTxt, EntryLineFillsFieldsByTheirNumbersWhereverTheyStand) {
    QStringList cells;
    for (int p = 0; p <= 48; p++)
        cells << (p == 0 ? QStringLiteral("TX") : QStringLiteral("v%1").arg(p));
    for (int removed : {int(EntryFld::F1A), int(EntryFld::F1Z), int(EntryFld::F9X1)}) {
        HcmEntry e;
        ASSERT_TRUE(e.flds.remove(removed)); // the fields after it move up a place
        e.FromTxt(cells.join(';') + ';');
        EXPECT_EQ(e.FindFld(removed), nullptr);
        for (int p = 1; p <= 48; p++) {
            const HcmFld* f = e.FindFld(p);
            if (p == removed || p == EntryFld::F4C || !f || f->def().type == FldType::DATE)
                continue;
            EXPECT_EQ(f->val, QStringList{cells[p]}) << "field " << p << ", field " << removed << " removed";
        }
    }
}
