#include "base/Null.h"
#include "fsmodel/HcmData.h"
#include "fsmodel/HcmLentList.h"

#include <QCoreApplication>
#include <QTranslator>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace HCMFS;
using namespace fsmodel;

namespace {

HcmFld DateField() {
    return HcmFld("2C", "Date", FldDef(FldType::DATE, FldMandat::OFF, FldEditType::DATE, "", "", 0, 0, 0));
}

HcmEntry TxEntry(const QString& freq, const QString& unit) {
    HcmEntry e;
    e.type = HcmEntity::TX;
    e.SetValue("0A", "TX");
    e.SetValue("1A", freq);
    e.SetValue("1A1", unit);
    e.SetValue("4A", "Alpha");
    e.SetValue("4B", "HRV");
    e.SetValue("4C1", "015E3000");
    e.SetValue("4C2", "45N1000");
    return e;
}

} // namespace

TEST(HcmRecord, HeaderTable) {
    HcmHeader h;
    EXPECT_EQ(h.type, HcmEntity::HEADER);
    ASSERT_EQ(h.flds.size(), 10);
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(h.flds.keyAt(i), i);
        EXPECT_EQ(h.flds.valueAt(i).code(), QString("H%1").arg(i + 1, 2, 10, QChar('0')));
        EXPECT_TRUE(h.flds.valueAt(i).val.isEmpty());
    }
    EXPECT_EQ(h.GetFld("H04").def().lst, "4B");
    EXPECT_EQ(h.GetFld("H09").def().type, FldType::STR);
    EXPECT_EQ(h.GetFld("H09").def().fldEditType, FldEditType::INT);
    EXPECT_EQ(h.GetFld("H09").def().max, 999999);
    EXPECT_EQ(h.GetFld("H10").def().type, FldType::DATE);
    EXPECT_EQ(h.GetFld("H02").name(), "File contents");
}

TEST(HcmRecord, EntryTable) {
    HcmEntry e;
    EXPECT_EQ(e.type, HcmEntity::None);
    ASSERT_EQ(e.flds.size(), 59);
    for (int i = 0; i <= 56; i++)
        EXPECT_EQ(e.flds.keyAt(i), i);
    EXPECT_EQ(e.flds.keyAt(57), 1110);
    EXPECT_EQ(e.flds.keyAt(58), 1111);
    EXPECT_EQ(e.flds.valueAt(57).code(), "4C1");
    EXPECT_EQ(e.flds.valueAt(58).code(), "4C2");
    EXPECT_FALSE(e.flds.contains(57));
    EXPECT_TRUE(e.GetFld(57).code().isEmpty());

    int masks = 0;
    for (const HcmFld& f : e.flds) {
        EXPECT_EQ(f.flag(), f.code() == "4C") << f.code().toStdString();
        EXPECT_TRUE(f.def().lst.isEmpty()) << f.code().toStdString();
        EXPECT_NE(f.def().type, FldType::VEC);
        EXPECT_NE(f.def().fldEditType, FldEditType::NONE);
        masks += f.def().mask.isEmpty() ? 0 : 1;
    }
    EXPECT_EQ(masks, 3);
    EXPECT_EQ(e.GetFld("4C").def().mask, "[0-9]{3}[EeWw][0-9]{6}[NnSs][0-9]{4}");
    EXPECT_EQ(e.GetFld("4C").def().length, 0);
    EXPECT_EQ(e.GetFld("9XXPan").def().fldEditType, FldEditType::BTN);
    EXPECT_EQ(e.GetFld("9XCPat").def().fldEditType, FldEditType::FLOAT);
    EXPECT_EQ(e.GetFld("8B").def().mandat, FldMandat::TX);
    EXPECT_EQ(e.GetFld("9H").def().mandat, FldMandat::RX);
    EXPECT_EQ(e.GetFld("8B").def().min, -999.9);
    EXPECT_EQ(e.GetFld(31).code(), "8B");

    HcmEntry copy(e);
    EXPECT_TRUE(copy.GetFld("4C").flag());
}

TEST(HcmRecord, MissingFieldIsEmpty) {
    HcmEntry e;
    HcmFld f = e.GetFld("XX");
    EXPECT_TRUE(f.code().isEmpty());
    EXPECT_TRUE(f.val.isEmpty());
    EXPECT_EQ(f.def(), FldDef());
    EXPECT_EQ(f.GetText(), "");
    EXPECT_FALSE(e.SetValue("XX", "1"));
    EXPECT_FALSE(e.SetValues("XX", {"1"}));
}

TEST(HcmRecord, DateValues) {
    struct Case {
        const char* in;
        const char* stored;
    } cases[] = {
        {"01022023", "01.02.2023"},
        {"07.03.2024", "07.03.2024"},
        {"07/03/2024", "07.03.2024"},
        {"1.2.2023", "01.02.2023"},
        {"2023", ""},
        {"", ""},
        {"2024-03-07", "20.04.   3"},
        {"        ", "        "}, // blanks only: an empty date, kept as read
    };
    for (const Case& c : cases) {
        HcmFld f = DateField();
        f.SetValue(c.in);
        ASSERT_EQ(f.val.size(), 1) << c.in;
        EXPECT_EQ(f.val.first(), c.stored) << c.in;
    }
    HcmFld f = DateField();
    f.SetValue("01022023");
    EXPECT_EQ(f.GetTxt(), "01022023");
    f.SetValue("");
    EXPECT_TRUE(f.IsEmpty());
    f.SetValue("        ");
    EXPECT_EQ(f.GetTxt(), "        ");

    // SetValues stores without conversion.
    f.SetValues({"1.2.2023"});
    EXPECT_EQ(f.val.first(), "1.2.2023");
}

TEST(HcmRecord, TextForms) {
    HcmFld f("13Z", "Remarks", FldDef());
    EXPECT_EQ(f.GetText(), "");
    EXPECT_EQ(f.GetTxt(), "");
    f.SetValue("x");
    EXPECT_EQ(f.GetText(), "x");
    EXPECT_EQ(f.GetTxt(), "x");
    f.SetValues({"a", "b"});
    EXPECT_EQ(f.GetText(), "[a, b]");
    EXPECT_EQ(f.GetTxt(), "a;b");
    f.SetValues({"", ""});
    EXPECT_TRUE(f.IsEmpty());
    f.SetValues({" "});
    EXPECT_FALSE(f.IsEmpty());
}

// An editor's store of a longitude or latitude makes 4C their combined text, which the JSON form
// reads back and the map and the runs use; other fields and a header are stored as SetValue does.
TEST(HcmRecord, EditedCoordinatesMake4C) {
    struct Case {
        const char* name;
        const char* from4C; // the entry as a file gave it (Set4CText)
        QList<QPair<QString, QString>> stores;
        const char *lon, *lat, *whole;
    };
    const QList<Case> cases{
        {"longitude", "038E340003S2400", {{"4C1", "010E0000"}}, "010E0000", "03S2400", "010E000003S2400"},
        {"latitude", "038E340003S2400", {{"4C2", "10N0000"}}, "038E3400", "10N0000", "038E340010N0000"},
        {"both",
         "038E340003S2400",
         {{"4C1", "010E0000"}, {"4C2", "10N0000"}},
         "010E0000",
         "10N0000",
         "010E000010N0000"},
        // A 4C kept whole because it did not split gives way to what was typed.
        {"over a kept text", "400E000010N0000", {{"4C1", "010E0000"}}, "010E0000", "", "010E0000"},
        {"both emptied", "038E340003S2400", {{"4C1", ""}, {"4C2", ""}}, "", "", ""},
        {"another field", "038E340003S2400", {{"4A", "Voi"}}, "038E3400", "03S2400", "038E340003S2400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HcmEntry e;
        e.Set4CText(c.from4C);
        for (const auto& [code, text] : c.stores)
            EXPECT_TRUE(e.SetEditedValue(code, text));
        EXPECT_EQ(e.GetFld("4C1").val, QStringList{c.lon});
        EXPECT_EQ(e.GetFld("4C2").val, QStringList{c.lat});
        EXPECT_EQ(e.GetFld("4C").val, QStringList{c.whole});
        EXPECT_EQ(e.Get4CText(), c.whole);
    }
    HcmHeader h;
    EXPECT_TRUE(h.SetEditedValue("H02", "Links"));
    EXPECT_EQ(h.GetFld("H02").GetText(), "Links");
    EXPECT_FALSE(h.SetEditedValue("4C1", "010E0000"));
}

TEST(HcmRecord, CopyDropsMessageClearKeepsFields) {
    HcmEntry e;
    e.SetValue("1A", "7.5");
    e.FindFld("1A")->SetMsg("bad");
    EXPECT_TRUE(HcmFld(*e.FindFld("1A")).msg().isEmpty());
    EXPECT_TRUE(e.GetFld("1A").msg().isEmpty());
    HcmEntry copy(e);
    EXPECT_TRUE(copy.FindFld("1A")->msg().isEmpty());
    EXPECT_EQ(copy.GetFld("1A").GetText(), "7.5");

    HcmFld assigned;
    assigned = *e.FindFld("1A");
    EXPECT_EQ(assigned.code(), "1A");
    EXPECT_TRUE(assigned.msg().isEmpty());

    e.type = HcmEntity::TX;
    e.ClearValues();
    EXPECT_EQ(e.type, HcmEntity::TX);
    EXPECT_EQ(e.flds.size(), 59);
    EXPECT_TRUE(e.FindFld("1A")->val.isEmpty());
    EXPECT_TRUE(e.FindFld("1A")->msg().isEmpty());
    EXPECT_EQ(e.GetFld("1A").def().max, 99999);
}

TEST(HcmRecord, FieldsSharingValuesChangeAlone) {
    HcmEntry a;
    a.SetValues("9XCPan", {"0", "10"});
    a.SetValue("7H", "Maker");
    HcmEntry b(a), c(a);
    b.FindFld("9XCPan")->AddValue("20");
    c.SetValue("7H", "Other");
    b.FindFld("7H")->SetMsg("bad");
    EXPECT_EQ(a.GetFld("9XCPan").val, (QStringList{"0", "10"}));
    EXPECT_EQ(b.GetFld("9XCPan").val, (QStringList{"0", "10", "20"}));
    EXPECT_EQ(c.GetFld("9XCPan").val, (QStringList{"0", "10"}));
    EXPECT_EQ(a.GetFld("7H").GetText(), "Maker");
    EXPECT_EQ(c.GetFld("7H").GetText(), "Other");
    EXPECT_TRUE(a.FindFld("7H")->msg().isEmpty());
    HcmFld moved(std::move(*b.FindFld("7H")));
    EXPECT_EQ(moved.msg(), "bad");
    EXPECT_EQ(moved.GetText(), "Maker");

    // A field's message stays through every change of its values, and only its own.
    HcmFld& f = *a.FindFld("7H");
    f.SetMsg("m");
    f.SetValue("X");
    f.val = QStringList{"Y", "Z"};
    f.AddValue("W");
    EXPECT_EQ(f.GetText(), "[Y, Z, W]");
    EXPECT_EQ(f.msg(), "m");
    f.val = c.GetFld("7H").val;
    EXPECT_EQ(f.GetText(), "Other");
    EXPECT_EQ(f.msg(), "m");
    f.val.clear();
    EXPECT_TRUE(f.val.isEmpty());
    EXPECT_EQ(f.msg(), "m");
    f.SetMsg(QString());
    EXPECT_TRUE(f.msg().isEmpty());
    EXPECT_TRUE(c.FindFld("7H")->msg().isEmpty());
}

TEST(HcmRecord, ParseHcmEntity) {
    EXPECT_EQ(ParseHcmEntity("ptx"), HcmEntity::PTX);
    EXPECT_EQ(ParseHcmEntity("Header"), HcmEntity::HEADER);
    EXPECT_EQ(ParseHcmEntity("rx"), HcmEntity::RX);
    EXPECT_EQ(ParseHcmEntity("prx"), HcmEntity::PRX);
    EXPECT_EQ(ParseHcmEntity(" TX"), HcmEntity::None);
    EXPECT_EQ(ParseHcmEntity("T X"), HcmEntity::None);
    EXPECT_EQ(ParseHcmEntity(""), HcmEntity::None);
    EXPECT_EQ(HcmEntityName(HcmEntity::PRX), "PRX");
}

TEST(HcmRecord, ToStringDump) {
    HcmEntry e;
    e.SetValue("1A", "7500");
    const QString dump = e.ToString();
    EXPECT_TRUE(dump.startsWith("HcmData:\n0:\t[0A]:\t\tType of entry:\t[]\n"));
    EXPECT_TRUE(dump.contains("\n1:\t[1A]:\t\tFrequency:\t[7500]\n"));
    EXPECT_TRUE(dump.endsWith("1111:\t[4C2]:\t\tLatitude:\t[]\n"));
}

TEST(HcmRecord, HashFollowsFrequencyInGHz) {
    const auto g = TxEntry("7.5", "G").GetHashValue();
    EXPECT_EQ(TxEntry("7500", "M").GetHashValue(), g);
    EXPECT_EQ(TxEntry("7500", "m").GetHashValue(), g);
    EXPECT_EQ(TxEntry("7500000", "k").GetHashValue(), g);
    EXPECT_NE(TxEntry("7.6", "G").GetHashValue(), g);

    HcmEntry rx = TxEntry("7.5", "G");
    rx.type = HcmEntity::RX;
    EXPECT_NE(rx.GetHashValue(), g);

    HcmEntry other = TxEntry("7.5", "G");
    other.SetValue("4Z", "120"); // not part of the identity
    EXPECT_EQ(other.GetHashValue(), g);
    other.SetValue("4C1", "015E3001");
    EXPECT_NE(other.GetHashValue(), g);
}

namespace {
class FrequencyTranslator : public QTranslator {
public:
    QString translate(const char*, const char* source, const char*, int) const override {
        return QByteArray(source) == "Frequency" ? QStringLiteral("Frekvencija") : QString();
    }
};
} // namespace

TEST(HcmRecord, NamesFollowTheTranslationInForceAtConstruction) {
    HcmEntry before;
    FrequencyTranslator tr;
    QCoreApplication::installTranslator(&tr);
    HcmEntry during;
    QCoreApplication::removeTranslator(&tr);
    HcmEntry after;
    EXPECT_EQ(before.GetFld("1A").name(), "Frequency");
    EXPECT_EQ(during.GetFld("1A").name(), "Frekvencija");
    EXPECT_EQ(during.GetFld("1A1").name(), "Frequency unit");
    EXPECT_EQ(HcmEntry(during).GetFld("1A").name(), "Frekvencija"); // a copy keeps its names
    EXPECT_EQ(after.GetFld("1A").name(), "Frequency");
}

// Records made by a reader share one arena: copies, moves, later growth and the order in which
// they die must not matter to any of them.
// An arena alone, or one whose blocks come from a stock that this thread fills while another
// thread makes the records (an empty stock, one block, more than are needed).
TEST(HcmRecord, RecordsFromAnArenaLiveOnTheirOwn) {
    for (const int stockBlocks : {-1, 0, 1, 8}) {
        SCOPED_TRACE(stockBlocks);
        const HcmEntry fresh;
        std::vector<HcmEntry> made;
        std::unique_ptr<HcmEntry> copy;
        {
            std::shared_ptr<HcmBlockStock> stock;
            std::shared_ptr<HcmBlockArena> arena;
            if (stockBlocks < 0) {
                arena = std::make_shared<HcmBlockArena>();
            } else {
                stock = std::make_shared<HcmBlockStock>(4096);
                stock->Fill(size_t(stockBlocks));
                arena = std::make_shared<HcmBlockArena>(stock);
            }
            std::thread maker([&] {
                for (int i = 0; i < 200; i++) { // more than one block
                    HcmEntry e;
                    e.flds = HcmFldMap(fresh.flds, arena);
                    e.SetValue(QStringLiteral("4A"), QString::number(i));
                    made.push_back(std::move(e));
                }
            });
            if (stock)
                for (int k = 0; k < 20; k++)
                    stock->Fill(size_t(stockBlocks));
            maker.join();
            arena->Close();
            copy = std::make_unique<HcmEntry>(made[7]);
        }
        ASSERT_EQ(made.size(), 200u);
        for (int i = 0; i < 200; i++)
            ASSERT_EQ(made[size_t(i)].GetFld(QStringLiteral("4A")).val, QStringList{QString::number(i)});
        // Growth after the arena closed comes from the heap; the room left behind is the arena's.
        made[3].flds.insert(5000, HcmFld(QStringLiteral("X"), QStringLiteral("x"), FldDef()));
        made[3].SetValue(QStringLiteral("X"), QStringLiteral("grown"));
        made.erase(made.begin() + 10, made.begin() + 150); // moves records over others
        HcmEntry assigned;
        assigned = made[20];
        made.clear();
        EXPECT_EQ(copy->GetFld(QStringLiteral("4A")).val, QStringList{"7"});
        EXPECT_EQ(assigned.GetFld(QStringLiteral("4A")).val, QStringList{"160"});
        EXPECT_EQ(copy->flds.size(), fresh.flds.size());
    }
}

// A map of entries lets go of their values together, each list's count lowered once for the
// fields that held it in a row. Every way a map ends must release each hold exactly once: one too
// many frees a list still held elsewhere, one too few keeps it for ever.
TEST(HcmRecord, EntriesLetGoTogetherReleaseEachHoldOnce) {
    const HcmValues shared(QStringList{"a", "b"}), other(QStringList{"x"});
    auto fill = [&](HcmOrderedMap<HcmEntry>& map, int count) {
        for (int i = 0; i < count; i++) {
            HcmEntry e;
            HcmValues& name = e.FindFld("4A")->val;
            name = i % 50 < 30 ? shared : i % 2 ? other : shared; // runs, then every other entry
            if (i % 7 == 0)
                name.SetMsg("checked"); // a message moves the values one step away
            e.FindFld("4B")->val = other;
            e.SetValue("13Z", QString::number(i)); // held by this entry alone
            if (i % 40 == 0)                       // more fields than any entry table has
                for (int k = 0; k < 150; k++) {
                    HcmFld& f = e.flds.insert(9000 + k, HcmFld(QStringLiteral("X%1").arg(k), "x", FldDef()));
                    f.val = k % 3 ? shared : other;
                }
            map.insert(i, std::move(e));
        }
    };
    auto holdsOnlyOwn = [&] {
        EXPECT_EQ(shared.UseCount(), 1);
        EXPECT_EQ(other.UseCount(), 1);
        EXPECT_EQ(shared, (QStringList{"a", "b"}));
        EXPECT_EQ(other, QStringList{"x"});
    };
    {
        HcmOrderedMap<HcmEntry> map;
        fill(map, 300);
        HcmOrderedMap<HcmEntry> copy = map; // shares every list with the map
        EXPECT_GT(shared.UseCount(), 300);
        EXPECT_EQ(map.valueAt(7).FindFld("4A")->val.Msg(), "checked");
        map.clear();
        EXPECT_TRUE(map.isEmpty());
        EXPECT_EQ(copy.valueAt(7).GetFld("4A").val, (QStringList{"a", "b"}));
        EXPECT_EQ(copy.valueAt(40).flds.valueAt(59 + 147).val, QStringList{"x"});
        EXPECT_EQ(copy.valueAt(299).GetFld("13Z").GetText(), "299");
        HcmOrderedMap<HcmEntry> replacement;
        fill(replacement, 20);
        copy = std::move(replacement); // the copy's own lists go here
        EXPECT_EQ(copy.size(), 20);
        EXPECT_EQ(copy.valueAt(19).GetFld("13Z").GetText(), "19");
    } // and the replacement's here
    holdsOnlyOwn();
    {
        HcmOrderedMap<HcmEntry> map;
        fill(map, 120);
        HcmEntry kept = map.valueAt(3); // an entry outlives its map
        map = HcmOrderedMap<HcmEntry>();
        EXPECT_EQ(kept.GetFld("4A").val, (QStringList{"a", "b"}));
        EXPECT_EQ(shared.UseCount(), 2);
    }
    holdsOnlyOwn();
}

// Numbers equal to their position are found without the hash: every mix of appends, numbers out
// of order, replacements and removals must still find each number where it stands.
TEST(HcmRecord, OrderedMapFindsEveryNumberAfterAnyChange) {
    HcmOrderedMap<int> map;
    std::vector<std::pair<int, int>> model; // number, value in map order
    auto put = [&](int key, int value) {
        map.insert(key, value);
        auto it = std::find_if(model.begin(), model.end(), [&](const auto& p) { return p.first == key; });
        if (it != model.end())
            it->second = value;
        else
            model.emplace_back(key, value);
    };
    auto drop = [&](int key) {
        auto it = std::find_if(model.begin(), model.end(), [&](const auto& p) { return p.first == key; });
        EXPECT_EQ(map.remove(key), it != model.end()) << key;
        if (it != model.end())
            model.erase(it);
    };
    unsigned seed = 7;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % unsigned(n));
    };
    for (int step = 0; step < 3000; step++) {
        const int what = next(10);
        if (what < 5)
            put(int(model.size()), step); // appended under its own position
        else if (what < 7)
            put(next(60), step);
        else
            drop(next(60));
        if (step % 100 == 0) {
            const HcmOrderedMap<int> copy = map; // shares the index until it changes
            ASSERT_EQ(copy.size(), qsizetype(model.size()));
        }
    }
    ASSERT_EQ(map.size(), qsizetype(model.size()));
    for (size_t i = 0; i < model.size(); i++) {
        EXPECT_EQ(map.keyAt(qsizetype(i)), model[i].first);
        EXPECT_EQ(map.indexOf(model[i].first), qsizetype(i)) << model[i].first;
        EXPECT_EQ(*map.find(model[i].first), model[i].second);
    }
    for (int key = -2; key < 80; key++)
        EXPECT_EQ(map.contains(key),
                  std::any_of(model.begin(), model.end(), [&](const auto& p) { return p.first == key; }))
            << key;
}

// A field's value list of 0, 1, 2 and many values, made every way, with and without a message:
// copies share the values and leave the message behind, moves take it, assignments replace the
// values only, and a list grown one value at a time never changes a copy made before.
TEST(HcmRecord, ValueListsOfEveryLength) {
    for (int n : {0, 1, 2, 3, 17, 100}) {
        QStringList want;
        for (int i = 0; i < n; ++i)
            want << (i % 3 == 1 ? QString() : QStringLiteral("v") + QString::number(i));
        HcmValues grown;
        for (const QString& v : want)
            grown.append(v);
        const HcmValues made[] = {HcmValues(want), HcmValues::Build(n, [&](qsizetype i) { return want[i]; }),
                                  grown, n == 1 ? HcmValues(want[0]) : HcmValues(want)};
        for (const HcmValues& form : made) {
            for (const bool withMsg : {false, true}) {
                const std::string what = std::to_string(n) + (withMsg ? " values with message" : " values");
                HcmValues v(form);
                if (withMsg)
                    v.SetMsg(QStringLiteral("bad"));
                EXPECT_EQ(v.size(), n) << what;
                EXPECT_EQ(v.toList(), want) << what;
                EXPECT_TRUE(v == want && v == form) << what;
                EXPECT_EQ(v.Msg(), withMsg ? QStringLiteral("bad") : QString()) << what;

                HcmValues copy(v);
                EXPECT_TRUE(copy.Msg().isEmpty()) << what;
                EXPECT_EQ(copy.toList(), want) << what;
                if (n > 0) {
                    EXPECT_EQ(&copy.at(0), &v.at(0)) << what << ": a copy shares the values";
                }

                HcmValues assigned(QStringLiteral("old"));
                assigned.SetMsg(QStringLiteral("mine"));
                assigned = v;
                EXPECT_EQ(assigned.toList(), want) << what;
                EXPECT_EQ(assigned.Msg(), QStringLiteral("mine")) << what;
                HcmValues source(v);
                assigned = std::move(source);
                EXPECT_EQ(assigned.toList(), want) << what;
                EXPECT_EQ(assigned.Msg(), QStringLiteral("mine")) << what;
                EXPECT_TRUE(source.isEmpty()) << what;

                HcmValues moved(std::move(v));
                EXPECT_EQ(moved.toList(), want) << what;
                EXPECT_EQ(moved.Msg(), withMsg ? QStringLiteral("bad") : QString()) << what;
                EXPECT_TRUE(v.isEmpty() && v.Msg().isEmpty()) << what;

                // Growing a shared list leaves the other holder as it was.
                moved.append(QStringLiteral("added"));
                moved.append(QStringLiteral("again"));
                EXPECT_EQ(moved.toList(), want + QStringList({"added", "again"})) << what;
                EXPECT_EQ(moved.Msg(), withMsg ? QStringLiteral("bad") : QString()) << what;
                EXPECT_EQ(copy.toList(), want) << what;
                EXPECT_EQ(form.toList(), want) << what;

                HcmValues swapped;
                swapped.SwapAll(moved);
                EXPECT_EQ(swapped.size(), n + 2) << what;
                EXPECT_EQ(swapped.Msg(), withMsg ? QStringLiteral("bad") : QString()) << what;
                EXPECT_TRUE(moved.isEmpty() && moved.Msg().isEmpty()) << what;
                swapped.clear();
                EXPECT_TRUE(swapped.isEmpty()) << what;
                EXPECT_EQ(swapped.Msg(), withMsg ? QStringLiteral("bad") : QString()) << what;
            }
        }
    }
}

// A field keeps its definition and flag beside the address of its values: whatever is done to the
// values, by the field or by anything holding them, the field stays what it was, and neither values
// given away nor taken in bring another field's definition along.
TEST(HcmRecord, FieldsKeepWhatTheyAreThroughEveryChangeOfTheirValues) {
    const FldDef number(FldType::INT, FldMandat::ON, FldEditType::INT, "", "", 5, 99999, 0);
    const HcmFld a0("7A", "Height", true, number);
    const HcmFld b0 = DateField();
    EXPECT_EQ(sizeof(HcmFld), 2 * sizeof(void*));
    HcmValues shared(QStringList{"1", "2"});
    fsmodel::HcmLentList lent(HcmValues(QStringLiteral("lent")));

    struct Step {
        const char* what;
        std::function<void(HcmFld& a, HcmFld& b)> run;
        QStringList want; // a's values after the step
    };
    const std::vector<Step> steps = {
        {"set", [](HcmFld& a, HcmFld&) { a.SetValue("12"); }, {"12"}},
        {"message", [](HcmFld& a, HcmFld&) { a.SetMsg("bad"); }, {"12"}},
        {"add", [](HcmFld& a, HcmFld&) { a.AddValue("13"); }, {"12", "13"}},
        {"assign shared", [&](HcmFld& a, HcmFld&) { a.val = shared; }, {"1", "2"}},
        {"assign the other field's", [](HcmFld& a, HcmFld& b) { a.val = b.val; }, {"07.03.2024"}},
        {"move the other field's in", [](HcmFld& a, HcmFld& b) { a.val = std::move(b.val); }, {"07.03.2024"}},
        {"message cleared", [](HcmFld& a, HcmFld&) { a.SetMsg(QString()); }, {"07.03.2024"}},
        {"swap with the other field's", [](HcmFld& a, HcmFld& b) { a.val.SwapAll(b.val); }, {}},
        {"lent",
         [&](HcmFld& a, HcmFld&) {
             a.val.clear();
             lent.GiveTo(a.val);
         },
         {"lent"}},
        {"list",
         [](HcmFld& a, HcmFld&) {
             a.SetValues({"x", "y", "z"});
         },
         {"x", "y", "z"}},
        {"built",
         [](HcmFld& a, HcmFld&) {
             a.val = HcmValues::Build(2, [](qsizetype i) { return QString::number(i); });
         },
         {"0", "1"}},
        {"taken out", [](HcmFld& a, HcmFld&) { HcmValues out(std::move(a.val)); }, {}},
        {"flag off", [](HcmFld& a, HcmFld&) { a.SetFlag(false); }, {}},
    };
    HcmFld a = a0, b = b0;
    b.SetValue("07032024");
    b.SetMsg("b's");
    bool flag = true;
    for (const Step& s : steps) {
        s.run(a, b);
        if (std::string(s.what) == "flag off")
            flag = false;
        EXPECT_EQ(a.val.toList(), s.want) << s.what;
        EXPECT_EQ(&a.info(), &a0.info()) << s.what;
        EXPECT_EQ(a.code(), "7A") << s.what;
        EXPECT_EQ(a.def().type, FldType::INT) << s.what;
        EXPECT_EQ(a.flag(), flag) << s.what;
        EXPECT_EQ(&b.info(), &b0.info()) << s.what;
        EXPECT_FALSE(b.flag()) << s.what;
        // Values taken out of a field carry nothing of it into another.
        HcmFld other = b0;
        other.val = HcmValues(a.val);
        EXPECT_EQ(&other.info(), &b0.info()) << s.what;
        EXPECT_EQ(other.val.toList(), s.want) << s.what;
    }
    // Fields copied and moved, in records and out, take their definition with them.
    std::vector<HcmFld> many(100, a);
    many.insert(many.begin(), b);
    std::vector<HcmFld> moved = std::move(many);
    EXPECT_EQ(&moved.front().info(), &b0.info());
    EXPECT_EQ(&moved.back().info(), &a0.info());
    HcmFld assigned = b0;
    assigned = moved.back();
    EXPECT_EQ(&assigned.info(), &a0.info());
    moved.front().SetMsg("front's");
    assigned = std::move(moved.front());
    EXPECT_EQ(&assigned.info(), &b0.info());
    EXPECT_EQ(assigned.msg(), "front's");
    EXPECT_EQ(HcmFld().code(), QString());
}

// Fields keep their definition as a small number: interning more distinct definitions than it can
// hold is refused rather than mixing fields up.
TEST(HcmRecordDeathTest, DefinitionsBeyondWhatAFieldCanNameAreRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const FldInfo* first = InternFldInfo("7A", "Height", FldDef());
            bool refused = false;
            try {
                for (unsigned i = 0; i < kMaxFldInfos; i++)
                    HcmFld f(QString::number(i), "x", FldDef());
            } catch (const std::length_error&) {
                refused = true;
            }
            // Those interned before still name the same definitions.
            const bool kept = InternFldInfo("7A", "Height", FldDef()) == first &&
                              HcmFld("7A", "Height", FldDef()).code() == "7A";
            std::exit(refused && kept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The leak checker of sanitizer builds, when there is one.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

// Value lists are held by plain addresses, so the leak checker sees every one: a list that lost
// its last holder while still counted (a count added and never settled) is reported, not hidden.
TEST(HcmRecordDeathTest, ValueListsLostWhileCountedAreReportedAsLeaks) {
    if (!__lsan_do_recoverable_leak_check)
        GTEST_SKIP() << "no leak checker in this build";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Many, so that a stale copy of an address left on the stack cannot hide them all.
            for (int i = 0; i < 100; i++) {
                HcmFld f("7A", "Height", FldDef());
                f.SetValues({QString::number(i), "lost"});
                f.SetMsg("with a message");
                f.val.AddRefs(1);
            }
            // Straight out: the check at exit would report the same lists again.
            std::_Exit(__lsan_do_recoverable_leak_check() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
