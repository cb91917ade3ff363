// The calculation lists of data files: shapes of files -> lists, validity and first error, loaded
// from a pack (all three file forms) and straight from the text file.
#include "fscalc/CalcLists.h"
#include "fsmodel/HcmPack.h"
#include "tests/common/TestUtil.h"
#include "tests/fscalc/CalcTestLines.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace HCMFS;
using namespace fscalc;
using namespace fsmodel;

namespace {

const QByteArray kHeader = "1;Test file;F;HRV;;;;;4;07032024;\n";

// "KIND[fields]" items separated by spaces, e.g. "TX RX[9A=400] PTX[1A=]".
QByteArray FileText(const QString& shape, bool header = true) {
    QByteArray text = header ? kHeader : QByteArray();
    for (const QString& item : shape.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype open = item.indexOf(u'[');
        const QString kind = open < 0 ? item : item.left(open);
        const QString fields = open < 0 ? QString() : item.mid(open + 1, item.size() - open - 2);
        text += EntryLine(kind).Set(fields).Text().toUtf8() + '\n';
    }
    return text;
}

// One line per station: list, name, code.
QStringList Summary(const CalcLists& l) {
    QStringList out;
    for (const CalcStation& s : l.txList)
        out << QString("tx %1 %2 %3").arg(s.name_of_station).arg(s.tError.code).arg(s.GetHashValue());
    for (const CalcStation& s : l.rxList)
        out << QString("rx %1 %2 %3").arg(s.name_of_station).arg(s.tError.code).arg(s.GetHashValue());
    for (const auto& [ptx, prx] : l.ptrList)
        out << QString("chain %1 %2 / %3 %4")
                   .arg(ptx.name_of_station)
                   .arg(ptx.tError.code)
                   .arg(prx.name_of_station)
                   .arg(prx.tError.code);
    return out;
}

struct Outcome {
    bool loaded;
    int tx, rx, chains;
    bool valid;
    int firstError;
};

void ExpectOutcome(const CalcLists& l, bool loaded, const Outcome& want) {
    EXPECT_EQ(loaded, want.loaded);
    EXPECT_EQ(int(l.txList.size()), want.tx);
    EXPECT_EQ(int(l.rxList.size()), want.rx);
    EXPECT_EQ(int(l.ptrList.size()), want.chains);
    EXPECT_EQ(l.IsValid(), want.valid);
    const HcmError e = l.FirstError();
    EXPECT_EQ(e.code, want.firstError);
    EXPECT_EQ(e.text, want.firstError ? ErrorCodes::Instance().Get(want.firstError).text : QString());
}

struct Shape {
    const char* shape;
    Outcome pack; // CalcLists::LoadPack of the loaded pack
    Outcome txt;  // CalcLists::LoadTxt of the file
};

const Shape kShapes[] = {
    {"TX RX", {true, 1, 1, 0, true, 0}, {true, 1, 1, 0, true, 0}},
    {"TX TX RX", {true, 2, 1, 0, false, 0}, {true, 2, 1, 0, false, 0}},
    {"RX", {false, 0, 1, 0, false, 0}, {false, 0, 1, 0, false, 0}},
    {"TX", {false, 1, 0, 0, false, 0}, {false, 1, 0, 0, false, 0}},
    {"PTX PRX", {false, 0, 0, 1, false, 0}, {false, 0, 0, 1, false, 0}},
    {"tx rx", {true, 1, 1, 0, true, 0}, {true, 1, 1, 0, true, 0}},
    // Passive stations pair by position only when the counts agree.
    {"TX RX PTX PTX PRX", {true, 1, 1, 0, true, 0}, {true, 1, 1, 0, true, 0}},
    {"TX RX PRX PTX PRX PTX", {true, 1, 1, 2, true, 0}, {true, 1, 1, 2, true, 0}},
    {"TX RX PTX", {true, 1, 1, 0, true, 0}, {true, 1, 1, 0, true, 0}},
    // A chain station without position: kept by the pack (and the lists are not valid), dropped
    // from the text file (so no chain is formed).
    {"TX RX PTX PRX[4C=]", {true, 1, 1, 1, false, 0}, {true, 1, 1, 0, true, 0}},
    {"TX RX PTX[1A=] PRX", {true, 1, 1, 1, false, 2}, {true, 1, 1, 0, true, 0}},
    // Active stations without frequency or position: listed with their error, or dropped.
    {"TX[1A=] RX", {true, 1, 1, 0, true, 2}, {false, 0, 1, 0, false, 0}},
    {"TX RX[4C=]", {true, 1, 1, 0, true, 0}, {false, 1, 0, 0, false, 0}},
    {"TX RX[4C=015E302045N301]", {true, 1, 1, 0, true, 1044}, {false, 1, 0, 0, false, 0}},
    {"TX RX[4C=015E302091N0000]", {true, 1, 1, 0, true, 1044}, {true, 1, 1, 0, true, 1044}},
    // A station with an error is listed all the same; the first error goes by list order.
    {"TX TX RX RX[9A=400] PTX[9A=400] PRX", {true, 2, 2, 1, true, 1052}, {true, 2, 2, 1, true, 1052}},
    {"TX RX PTX[9A=400] PRX[9A=400]", {true, 1, 1, 1, true, 1107}, {true, 1, 1, 1, true, 1107}},
    {"TX[9B=99] RX[9A=400]", {true, 1, 1, 0, true, 1053}, {true, 1, 1, 0, true, 1053}},
    {"PTX[9A=400] TX RX PRX", {true, 1, 1, 1, true, 1106}, {true, 1, 1, 1, true, 1106}},
    // Lines that name no kind are no stations.
    {"TX XX RX TXX", {true, 1, 1, 0, true, 0}, {true, 1, 1, 0, true, 0}},
    {"", {false, 0, 0, 0, false, 0}, {false, 0, 0, 0, false, 0}},
};

} // namespace

TEST(CalcLists, Shapes) {
    for (const Shape& s : kShapes) {
        for (bool header : {true, false}) {
            SCOPED_TRACE(std::string(s.shape) + (header ? " (with header)" : ""));
            TempFolder dir;
            const QString path = dir.write("data.txt", FileText(s.shape, header));

            HcmPack pack;
            static_cast<void>(pack.LoadTxt(path)); // a file without entries fails, its header read
            CalcLists fromPack;
            fromPack.Clear();
            const bool packLoaded = fromPack.LoadPack(pack);
            {
                SCOPED_TRACE("LoadPack");
                ExpectOutcome(fromPack, packLoaded, s.pack);
                EXPECT_EQ(fromPack.GetFileName(), path);
            }

            CalcLists fromTxt;
            const bool txtLoaded = fromTxt.LoadTxt(path);
            {
                SCOPED_TRACE("LoadTxt");
                if (!header && QByteArray(s.shape).isEmpty()) {
                    // No line at all: an empty file.
                    EXPECT_FALSE(txtLoaded);
                    EXPECT_TRUE(fromTxt.txList.empty() && fromTxt.rxList.empty());
                } else {
                    ExpectOutcome(fromTxt, txtLoaded, s.txt);
                }
                // The name is taken only by lists that can be calculated.
                EXPECT_EQ(fromTxt.GetFileName(), s.txt.valid ? path : QString());
            }
        }
    }
}

TEST(CalcLists, ChainsByPosition) {
    TempFolder dir;
    const QString path =
        dir.write("chains.txt", FileText("PRX[4A=r1] TX[4A=t] PTX[4A=p1] PRX[4A=r2] RX[4A=x] PTX[4A=p2]"));
    for (bool viaPack : {true, false}) {
        CalcLists l;
        if (viaPack) {
            HcmPack pack;
            ASSERT_TRUE(pack.LoadTxt(path));
            ASSERT_TRUE(l.LoadPack(pack));
        } else {
            ASSERT_TRUE(l.LoadTxt(path));
        }
        EXPECT_EQ(Summary(l).filter("chain"), QStringList({"chain p1 0 / r1 0", "chain p2 0 / r2 0"}));
        ASSERT_EQ(l.ptrList.size(), 2u);
        EXPECT_TRUE(l.ptrList[0].first.isTx && l.ptrList[0].first.isPassive);
        EXPECT_TRUE(!l.ptrList[0].second.isTx && l.ptrList[0].second.isPassive);
    }
}

// The same data read from its text, workbook and JSON forms gives the same lists.
TEST(CalcLists, EveryFileFormGivesTheSameLists) {
    TempFolder dir;
    const QString txt =
        dir.write("data.txt",
                  FileText("TX[4A=a] RX[4A=b|1A=7500|1A1=M] PTX[4A=c] PRX[4A=d|cp=CP,2,0,0,5,3|xp=XP,1,0,30] "
                           "TX[4A=e|1A=7500000|1A1=K] RX[4A=f|9D=X] TX[4A=g|xp=VH,1,10,30] RX[4A=h|4Z=x]"));
    HcmPack fromTxt;
    ASSERT_TRUE(fromTxt.LoadTxt(txt));
    QString error;
    ASSERT_TRUE(Succeeded(fromTxt.SaveXlsx(dir.file("data.xlsx")), &error)) << error.toStdString();
    ASSERT_TRUE(Succeeded(fromTxt.SaveJson(dir.file("data.json")), &error)) << error.toStdString();
    HcmPack fromXlsx, fromJson;
    ASSERT_TRUE(Succeeded(fromXlsx.LoadXlsx(dir.file("data.xlsx")), &error)) << error.toStdString();
    ASSERT_TRUE(Succeeded(fromJson.LoadJson(dir.file("data.json")), &error)) << error.toStdString();

    CalcLists a, b, c, d;
    a.LoadPack(fromTxt);
    b.LoadPack(fromXlsx);
    c.LoadPack(fromJson);
    d.LoadTxt(txt);
    const QStringList want = {"tx a 0",    "tx e 0",    "tx g 0",         "rx b 0",
                              "rx f 1218", "rx h 1046", "chain c 0 / d 0"};
    QStringList got = Summary(a);
    for (QString& line : got)
        if (!line.startsWith(u"chain"))
            line = line.section(u' ', 0, 2);
    EXPECT_EQ(got, want);
    const std::string all = Summary(a).join(u'\n').toStdString();
    EXPECT_EQ(Summary(b).join(u'\n').toStdString(), all);
    EXPECT_EQ(Summary(c).join(u'\n').toStdString(), all);
    EXPECT_EQ(Summary(d).join(u'\n').toStdString(), all);
    EXPECT_EQ(a.FirstError().code, 1218);
    EXPECT_TRUE(a.IsValid());
    // MHz and kHz are read into GHz.
    EXPECT_EQ(a.txList[1].frequency, 7.5);
    EXPECT_EQ(a.rxList[0].frequency, 7.5);
}

TEST(CalcLists, LoadersAppendAndClearKeepsTheName) {
    TempFolder dir;
    const QString path = dir.write("data.txt", FileText("TX RX PTX PRX"));
    HcmPack pack;
    ASSERT_TRUE(pack.LoadTxt(path));

    CalcLists l;
    EXPECT_TRUE(l.GetFileName().isEmpty());
    ASSERT_TRUE(l.LoadPack(pack));
    ASSERT_TRUE(l.LoadPack(pack));
    EXPECT_EQ(l.txList.size(), 2u);
    EXPECT_EQ(l.rxList.size(), 2u);
    EXPECT_EQ(l.ptrList.size(), 2u);
    EXPECT_TRUE(l.IsValid());

    ASSERT_TRUE(l.LoadTxt(path));
    EXPECT_EQ(l.txList.size(), 3u);
    EXPECT_EQ(l.ptrList.size(), 3u);

    l.Clear();
    EXPECT_TRUE(l.txList.empty() && l.rxList.empty() && l.ptrList.empty());
    EXPECT_EQ(l.GetFileName(), path);
    EXPECT_FALSE(l.IsValid());
    EXPECT_EQ(l.FirstError().code, 0);
}

TEST(CalcLists, UnreadableOrEmptyTextFileChangesNothing) {
    TempFolder dir;
    const QString good = dir.write("good.txt", FileText("TX[4A=a] RX[4A=b]"));
    const QString empty = dir.write("empty.txt", QByteArray());
    const QString headerOnly = dir.write("header.txt", kHeader);
    const QString invalid = dir.write("invalid.txt", FileText("TX TX RX"));

    CalcLists l;
    ASSERT_TRUE(l.LoadTxt(good));
    const QStringList before = Summary(l);
    for (const QString& path : {dir.file("missing.txt"), dir.path(), empty}) {
        EXPECT_FALSE(l.LoadTxt(path)) << path.toStdString();
        EXPECT_EQ(Summary(l), before);
        EXPECT_EQ(l.GetFileName(), good);
    }
    // Read, but nothing to add: the earlier stations still make valid lists under the new name.
    EXPECT_TRUE(l.LoadTxt(headerOnly));
    EXPECT_EQ(Summary(l), before);
    EXPECT_EQ(l.GetFileName(), headerOnly);

    // Lists that cannot be calculated keep the name they had.
    EXPECT_TRUE(l.LoadTxt(invalid));
    EXPECT_FALSE(l.IsValid());
    EXPECT_EQ(l.GetFileName(), headerOnly);
}

// Entries that are no stations (a kind of None in a pack) are skipped.
TEST(CalcLists, PackEntriesOfNoKindAreSkipped) {
    TempFolder dir;
    const QString path = dir.write("data.json", "{\"Header\":{\"Data\":[]},\"Entry\":["
                                                "{\"Data\":[{\"code\":\"0A\",\"val\":[\"TX\"]}]},"
                                                "{\"Data\":[{\"code\":\"0A\",\"val\":[\"XX\"]}]},"
                                                "{\"Data\":[{\"code\":\"0A\",\"val\":[\"RX\"]}]}]}");
    HcmPack pack;
    QString error;
    ASSERT_TRUE(Succeeded(pack.LoadJson(path), &error)) << error.toStdString();
    ASSERT_EQ(pack.GetCount(), 3);
    CalcLists l;
    EXPECT_TRUE(l.LoadPack(pack));
    EXPECT_EQ(l.txList.size(), 1u);
    EXPECT_EQ(l.rxList.size(), 1u);
    EXPECT_EQ(l.FirstError().code, 2); // the stations carry their own faults: no frequency
}
