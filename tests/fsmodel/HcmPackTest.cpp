/*
 * Checks how an HcmPack numbers, finds, classifies, marks and clears its entries. Entry builds a
 * record of one kind, and Pack adds such records in list order, so they get the numbers 0, 1, 2
 * and so on. Each test then changes its own pack and compares what the pack reports. Two rules
 * recur: an entry's number is separate from its place in the map, and asking for a number that is
 * not there leaves the stored entries alone.
 */
#include "fsmodel/HcmPack.h"
#include "base/Null.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace HCMFS;
using namespace fsmodel;
using namespace base;

namespace {

// The kind is stored twice, as the type and as the text of field 0A. Fields not set here stay
// empty.
HcmEntry Entry(HcmEntity kind, const QString& freq = "7.5", const QString& unit = "G") {
    HcmEntry e;
    e.type = kind;
    e.SetValue("0A", HcmEntityName(kind));
    e.SetValue("1A", freq);
    e.SetValue("1A1", unit);
    return e;
}

HcmPack Pack(std::initializer_list<HcmEntry> list) {
    HcmPack p;
    for (const HcmEntry& e : list)
        p.AddEntryCopy(e);
    return p;
}

const HcmEntity TX = HcmEntity::TX, RX = HcmEntity::RX, PTX = HcmEntity::PTX, PRX = HcmEntity::PRX,
                NONE = HcmEntity::None, HEADER = HcmEntity::HEADER;

} // namespace

TEST(HcmPack, NumbersAfterRemoveAndAdd) {
    HcmPack p = Pack({Entry(TX), Entry(RX), Entry(TX)});
    EXPECT_EQ(p.entries.keys(), QList<int>({0, 1, 2}));
    EXPECT_TRUE(p.RemoveEntry(1));
    EXPECT_FALSE(p.RemoveEntry(1));
    // The gap left by number 1 is filled before 3 is used, but the new entry goes to the end, so
    // from here on numbers and positions differ.
    EXPECT_EQ(p.AddEntry(), 1);
    EXPECT_EQ(p.entries.keys(), QList<int>({0, 2, 1}));
    // Removal does not renumber: 2 still names the third entry added.
    EXPECT_EQ(p.GetEntry(2).type, TX);
    EXPECT_EQ(p.GetEntry(1).type, NONE);
    EXPECT_EQ(p.GetEntry(1).flds.size(), 59);

    // 0, 1, 3 in use give 2, placed after 3.
    HcmPack q = Pack({Entry(TX), Entry(RX), Entry(TX), Entry(RX)});
    q.RemoveEntry(2);
    EXPECT_EQ(q.AddEntry(), 2);
    EXPECT_EQ(q.entries.keys(), QList<int>({0, 1, 3, 2}));
}

TEST(HcmPack, DefaultEntryBelongsToNoPack) {
    HcmPack p = Pack({Entry(TX)});
    HcmEntry& d = p.GetEntry(42);
    EXPECT_EQ(d.type, NONE);
    EXPECT_EQ(d.flds.size(), 59);
    // The write goes through a reference to an entry outside the pack, so neither entry 0 nor a
    // later lookup of 42 may show it.
    d.SetValue("4A", "changed");
    EXPECT_EQ(p.GetEntry(0).GetFld("4A").GetText(), "");
    EXPECT_EQ(p.GetEntry(42).GetFld("4A").GetText(), ""); // a missing number always yields a fresh entry
    EXPECT_EQ(p.GetCount(), 1);
}

TEST(HcmPack, AddEntryCopyDropsMessages) {
    HcmEntry e = Entry(TX);
    e.FindFld("1A")->SetMsg("wrong");
    HcmPack p;
    p.AddEntryCopy(e);
    EXPECT_TRUE(p.GetEntry(0).FindFld("1A")->msg().isEmpty());
    EXPECT_EQ(p.GetEntry(0).GetFld("1A").GetText(), "7.5");
}

TEST(HcmPack, StructureChecks) {
    // A single link is exactly one TX and one RX, in either order, whose 1A texts match. Units are
    // not compared: 7.5 G with 7.5 M passes, while 7.5 G with 7500 M fails, as does 7.5 with 7.50.
    // Pairs and chains ignore the frequency and accept an empty pack. In a chain the passive
    // entries stand between the two ends: TX, PRX, PTX, RX passes, but passive entries ahead of
    // the TX fail.
    struct Case {
        std::vector<HcmEntry> entries;
        bool single, pairs, chains;
    } cases[] = {
        {{}, false, true, true},
        {{Entry(TX, "7.5", "G"), Entry(RX, "7.5", "M")}, true, true, true},
        {{Entry(RX, "7.5"), Entry(TX, "7.5")}, true, true, true},
        {{Entry(TX, "7.5", "G"), Entry(RX, "7500", "M")}, false, true, true},
        {{Entry(TX, "7.5"), Entry(RX, "7.50")}, false, true, true},
        {{Entry(TX, "7.5"), Entry(RX, "7.6")}, false, true, true},
        {{Entry(TX), Entry(RX), Entry(RX), Entry(TX)}, false, true, true},
        {{Entry(TX), Entry(TX), Entry(RX), Entry(HEADER)}, false, false, false},
        {{Entry(TX), Entry(PRX), Entry(PTX), Entry(RX)}, false, false, true},
        {{Entry(PRX), Entry(PTX), Entry(PRX), Entry(PTX), Entry(TX), Entry(RX)}, false, false, false},
        {{Entry(PRX), Entry(PTX)}, false, false, false},
        {{Entry(TX), Entry(NONE)}, false, false, false},
        {{Entry(TX), Entry(RX), Entry(NONE), Entry(TX)}, false, false, false},
        {{Entry(TX), Entry(RX), Entry(TX)}, false, false, false},
    };
    int row = 0;
    for (const Case& c : cases) {
        HcmPack p;
        for (const HcmEntry& e : c.entries)
            p.AddEntryCopy(e);
        EXPECT_EQ(p.IsSingleTxRx(), c.single) << "row " << row;
        EXPECT_EQ(p.IsTxRxPairs(), c.pairs) << "row " << row;
        EXPECT_EQ(p.IsPassiveChains(), c.chains) << "row " << row;
        row++;
    }
}

TEST(HcmPack, CoStatus) {
    HcmPack p = Pack({Entry(TX), Entry(RX)});
    p.SetCoStatus(1, "Coordinated", "no objection");
    p.SetCoStatus(7, "X", "Y"); // no such entry
    EXPECT_EQ(p.GetEntry(1).GetFld("13Y").GetText(), "Coordinated");
    EXPECT_EQ(p.GetEntry(1).GetFld("13Z").GetText(), "no objection");
    EXPECT_TRUE(p.GetEntry(0).GetFld("13Y").val.isEmpty());

    // Besides the status, this call stamps the current date into 2Z of every entry.
    p.SetCoStatusAll("Agreed");
    const QDate t = QDate::currentDate();
    // Day and month are padded to two digits, so 7 March 2024 gives 07.03.2024.
    const QString today = QString("%1.%2.%3")
                              .arg(t.day(), 2, 10, QChar('0'))
                              .arg(t.month(), 2, 10, QChar('0'))
                              .arg(t.year(), 4);
    for (const HcmEntry& e : p.entries) {
        EXPECT_EQ(e.GetFld("13Y").GetText(), "Agreed");
        EXPECT_EQ(e.GetFld("2Z").GetText(), today);
    }
    HcmPack empty;
    empty.SetCoStatusAll("Agreed");
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(HcmPack, StationMarkers) {
    HcmEntry a = Entry(TX);
    a.SetValue("4A", "Alpha");
    // Reads as 12 degrees 34 minutes 56 seconds east, 45 degrees 12 minutes 30 seconds north.
    a.Set4CText("012E345645N1230");
    a.SetValue("9A", "45.5");
    a.SetValue("4Z", "310");
    HcmEntry b = Entry(RX);
    b.SetValue("4A", "Beta");
    b.SetValue("9A", "north");
    HcmEntry c = Entry(RX);
    c.SetValue("4A", "Gamma");
    c.Set4CText("181E000045N0000"); // kept as read, but no position
    HcmPack p = Pack({a, b, c});

    QList<StationRec> list;
    // A record already in the list shows that GetStations appends and does not clear.
    list.append(StationRec{"other", 1, 2, 3, 4, 5, true});
    p.GetStations(false, list);
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].name, "other");
    EXPECT_EQ(list[1].name, "Alpha");
    EXPECT_NEAR(list[1].longitude, 12 + 34 / 60.0 + 56 / 3600.0, 1e-12);
    EXPECT_NEAR(list[1].latitude, 45 + 12 / 60.0 + 30 / 3600.0, 1e-12);
    EXPECT_EQ(list[1].azimut, 45.5);
    EXPECT_EQ(list[1].heigth, 310);
    EXPECT_EQ(list[1].radius, 0);
    EXPECT_FALSE(list[1].isRef);
    EXPECT_EQ(list[2].name, "Beta");
    // Beta has no coordinates at all; -900 lies outside any real longitude or latitude and marks a
    // missing position.
    EXPECT_EQ(list[2].longitude, -900);
    EXPECT_EQ(list[2].latitude, -900);
    EXPECT_TRUE(IsNull(list[2].azimut)); // a value that is no number
    EXPECT_EQ(list[2].heigth, 0);        // no value
    EXPECT_EQ(list[3].longitude, -900);
    EXPECT_EQ(list[3].latitude, -900);
}

TEST(HcmPack, Clear) {
    HcmPack p = Pack({Entry(TX)});
    // Members get values other than their defaults first, so that one left out by Clear would
    // show.
    p.fileName = "x.json";
    p.fileType = HcmFileType::JSON;
    p.xlsxColumns = {"0A"};
    p.header.SetValue("H02", "contents");
    p.Clear();
    EXPECT_EQ(p.fileType, HcmFileType::TXT);
    EXPECT_TRUE(p.fileName.isEmpty());
    EXPECT_TRUE(p.xlsxColumns.isEmpty());
    EXPECT_EQ(p.GetCount(), 0);
    // The header keeps its ten fields and loses only their values.
    EXPECT_EQ(p.header.flds.size(), 10);
    EXPECT_EQ(p.header.type, HcmEntity::HEADER);
    EXPECT_TRUE(p.header.GetFld("H02").val.isEmpty());
}
