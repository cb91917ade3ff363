/*
 * Checks how MarkAnswer turns calculation rows into the status, date and remark of each entry in
 * an answer pack. Rows find their entry by uid, the largest TD that reaches minTD decides, and the
 * entry kind picks the letter whose name is looked up in the code list. Each test loads the demo
 * pack afresh and fills the three fields with marker texts first, so a field that was left alone
 * can be told from one that was written. Results are read back as field texts.
 */
#include "fscalc/AnswerStatus.h"
#include "fsmodel/HcmPack.h"

#include <QDate>
#include <gtest/gtest.h>
#include <limits>

using namespace fscalc;
using namespace fsmodel;

// Lets gtest print a QString as text in failure messages. It stands outside the namespace below
// because gtest looks it up in the namespace of the type, and QString is a global type.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString kDemo = QStringLiteral(HCM_SOURCE_DIR "/data/HCM/demo_links.txt");
// Day and month differ, so a swapped order in "07.03.2026" would show. The date is passed in,
// which keeps the tests independent of the clock.
const QDate kToday(2026, 3, 7);
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Names unlike their codes, so that a test sees the list's names written.
CodeList List13Y() {
    CodeList list(QStringLiteral("13Y"));
    list.items = {{"C", "agreed"}, {"G", "agreed, risk"}, {"Z", "refused"}};
    return list;
}

// The demo's eight entries (TX, RX, TX, RX, TX, PRX, PTX, RX), each with an answer read from
// the file.
HcmPack Answer() {
    HcmPack pack;
    EXPECT_TRUE(pack.LoadTxt(kDemo).IsOk());
    for (HCMFS::HcmEntry& e : pack.entries) {
        e.SetValue("13Y", "as read");
        e.SetValue("2Z", "01.02.2024");
        e.SetValue("13Z", "remark read");
    }
    return pack;
}

// The uid is the entry's hash narrowed to int, the form in which the rows carry it. It has to be
// taken from the entry as it is when MarkAnswer runs.
CalcResultRow Row(const HCMFS::HcmEntry& entry, double td, int error = 0) {
    CalcResultRow row;
    row.uid = int(entry.GetHashValue());
    row.td = td;
    row.error = error;
    return row;
}

QString Value(const HcmPack& pack, int number, const char* code) {
    return pack.GetEntry(number).GetFld(QString::fromLatin1(code)).GetText();
}

CalcParams Params(double minTD) {
    CalcParams params;
    params.minTD = minTD;
    return params;
}

} // namespace

TEST(AnswerStatus, RowsMarkByTheLargestTdAndTheEntryKind) {
    struct Step {
        double td;
        int error;
    };
    struct Case {
        const char* name;
        int entry; // record number in the demo
        std::vector<Step> rows;
        double minTD;
        QString status; // "" with `kept`: the answer as read
        QString remark;
        bool kept = false;
    };
    const QString rx = "Interference from recognized Tx. Max TD = 12.5, dB";
    const QString tx = "Interference to protected Rx. Max TD = 12.5, dB";
    // With minTD 0 the rows 5.0, 12.5 and 7.25 give 12.5 in any order. Receivers (RX, PRX) then
    // get "G" and transmitters (TX, PTX) get "Z". With minTD 3 the rows 20.0 and 2.0 give 20.0,
    // while 2.99 alone leaves "C" and the remark as read. A TD equal to minTD counts. Comparisons
    // with NaN are false, so such a row does not count even against -1000.
    const Case cases[] = {
        {"RX, three rows", 1, {{5.0, 0}, {12.5, 0}, {7.25, 0}}, 0, "agreed, risk", rx},
        {"RX, largest first", 1, {{12.5, 0}, {7.25, 0}, {5.0, 0}}, 0, "agreed, risk", rx},
        {"RX, largest last", 1, {{7.25, 0}, {5.0, 0}, {12.5, 0}}, 0, "agreed, risk", rx},
        {"PRX", 5, {{5.0, 0}, {12.5, 0}}, 0, "agreed, risk", rx},
        {"TX", 0, {{12.5, 0}, {7.25, 0}}, 0, "refused", tx},
        {"PTX", 6, {{12.5, 0}}, 0, "refused", tx},
        {"one decimal",
         1,
         {{3.04, 0}},
         0,
         "agreed, risk",
         "Interference from recognized Tx. Max TD = 3.0, dB"},
        {"TD equal to minTD",
         1,
         {{0.0, 0}},
         0,
         "agreed, risk",
         "Interference from recognized Tx. Max TD = 0.0, dB"},
        {"TD just below minTD", 1, {{2.99, 0}}, 3, "agreed", "remark read"},
        {"only the rows at minTD count",
         1,
         {{20.0, 0}, {2.0, 0}},
         3,
         "agreed, risk",
         "Interference from recognized Tx. Max TD = 20.0, dB"},
        {"not calculated", 1, {{kNotDelivered, 0}}, 0, "agreed", "remark read"},
        {"not a number", 0, {{kNaN, 0}}, -1000, "agreed", "remark read"},
        {"no row", 1, {}, 0, "agreed", "remark read"},
        {"errors only", 1, {{kNotDelivered, 7}, {kNotDelivered, 1000}}, 0, "", "", true},
        {"an error and a calculated row below minTD",
         0,
         {{kNotDelivered, 7}, {1.0, 0}},
         3,
         "agreed",
         "remark read"},
        {"an error and a row at minTD", 0, {{kNotDelivered, 7}, {12.5, 0}}, 3, "refused", tx},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HcmPack pack = Answer();
        std::vector<CalcResultRow> rows;
        for (const Step& s : c.rows)
            rows.push_back(Row(pack.GetEntry(c.entry), s.td, s.error));
        MarkAnswer(pack, rows, Params(c.minTD), List13Y(), kToday);
        // Needed to recognise other entries that share the rows of the one under test.
        const auto uid = pack.GetEntry(c.entry).GetHashValue();
        for (int n = 0; n < pack.GetCount(); ++n) {
            SCOPED_TRACE(n);
            // The demo's repeater is one station as PRX and as PTX: both entries share the rows.
            if (n != c.entry && pack.GetEntry(n).GetHashValue() == uid)
                continue;
            // If all rows of an entry are errors there is no result to judge, so status, date and
            // remark stay as read. One calculated row beside an error is enough for the entry to
            // be marked.
            if (n == c.entry && c.kept) {
                EXPECT_EQ(Value(pack, n, "13Y"), "as read");
                EXPECT_EQ(Value(pack, n, "2Z"), "01.02.2024");
                EXPECT_EQ(Value(pack, n, "13Z"), "remark read");
                continue;
            }
            EXPECT_EQ(Value(pack, n, "2Z"), "07.03.2026");
            // Entries without rows are marked too: they get "C" and today's date, but keep the
            // remark.
            EXPECT_EQ(Value(pack, n, "13Y"), n == c.entry ? c.status : "agreed");
            EXPECT_EQ(Value(pack, n, "13Z"), n == c.entry ? c.remark : "remark read");
        }
    }
}

// Rows of other stations (another uid) touch no entry; the rows are not changed.
TEST(AnswerStatus, RowsOfOtherStationsMarkNothing) {
    HcmPack pack = Answer();
    CalcResultRow stray = Row(pack.GetEntry(0), 30.0);
    // One off is enough to miss entry 0, which stays "agreed" despite a TD of 30.0, while the row
    // of entry 3 still works beside it.
    stray.uid += 1;
    const std::vector<CalcResultRow> rows{stray, Row(pack.GetEntry(3), 9.0)};
    MarkAnswer(pack, rows, Params(0), List13Y(), kToday);
    EXPECT_EQ(Value(pack, 0, "13Y"), "agreed");
    EXPECT_EQ(Value(pack, 3, "13Y"), "agreed, risk");
    EXPECT_EQ(rows[0].td, 30.0);
    EXPECT_EQ(rows[1].uid, int(pack.GetEntry(3).GetHashValue()));
}

// An entry of no station kind keeps "C" even when rows of its uid reach minTD.
TEST(AnswerStatus, OtherKindsStayAgreed) {
    HcmPack pack = Answer();
    HCMFS::HcmEntry& e = pack.GetEntry(1);
    // The reference points into the pack, so MarkAnswer sees the changed kind. The row is built
    // after the change to carry the uid that the entry has then.
    e.type = HCMFS::HcmEntity::None;
    const std::vector<CalcResultRow> rows{Row(e, 12.5)};
    MarkAnswer(pack, rows, Params(0), List13Y(), kToday);
    EXPECT_EQ(Value(pack, 1, "13Y"), "agreed");
    EXPECT_EQ(Value(pack, 1, "13Z"), "remark read");
    EXPECT_EQ(Value(pack, 1, "2Z"), "07.03.2026");
}

// Without the code list the statuses are empty; remarks and dates are written all the same.
TEST(AnswerStatus, NoCodeListWritesEmptyStatuses) {
    HcmPack pack = Answer();
    const std::vector<CalcResultRow> rows{Row(pack.GetEntry(1), 12.5), Row(pack.GetEntry(0), 7.0)};
    MarkAnswer(pack, rows, Params(0), CodeList(), kToday);
    for (int n = 0; n < pack.GetCount(); ++n) {
        // Empty, not "as read": the old status is overwritten even when no name is found for the
        // letter.
        EXPECT_EQ(Value(pack, n, "13Y"), "");
        EXPECT_EQ(Value(pack, n, "2Z"), "07.03.2026");
    }
    EXPECT_EQ(Value(pack, 1, "13Z"), "Interference from recognized Tx. Max TD = 12.5, dB");
    EXPECT_EQ(Value(pack, 0, "13Z"), "Interference to protected Rx. Max TD = 7.0, dB");
    // Entry 2 has no rows, so there is no TD to put in a remark and the old one stays.
    EXPECT_EQ(Value(pack, 2, "13Z"), "remark read");

    // A list that lacks one letter leaves only that status empty.
    CodeList partial(QStringLiteral("13Y"));
    // Entry 1 needs "G", which is missing, and gets an empty text; entry 2 needs "C" and gets its
    // name. The rows made from the first pack fit the second because both are loaded from the same
    // file.
    partial.items = {{"C", "agreed"}};
    HcmPack again = Answer();
    MarkAnswer(again, rows, Params(0), partial, kToday);
    EXPECT_EQ(Value(again, 1, "13Y"), "");
    EXPECT_EQ(Value(again, 2, "13Y"), "agreed");
}
