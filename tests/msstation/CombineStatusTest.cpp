/*
 * Checks how the margins of several calculation kinds are merged into a status letter and a remark
 * for each station, and that the answer survives saving. Stations and Kind build the inputs:
 * records with old values in both fields, and named lists of station and margin texts.
 * CombineStationStatus changes the station file in place, and SaveAnswerFile then picks the form
 * from the file name.
 */
#include "msstation/CombineStatus.h"

#include "msstation/StationFile.h"
#include "msstation/StationJson.h"
#include "msstation/StationXlsx.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace base;
using namespace msstation;

namespace {
StationFile Stations(std::initializer_list<const char*> names) {
    StationFile f;
    for (const char* n : names) {
        StationRecord r;
        r.f4A = n;
        // Filled beforehand so that the tests can tell a field that was rewritten from one left
        // alone, also for stations that end up unmarked.
        r.f13Y = "X";
        r.f13Z = "old remark";
        f.stations.append(r);
    }
    return f;
}

// The rows pair a station name with its margin as text, because the combining step has to parse
// it, including a comma decimal and an empty text.
CombineKind Kind(const char* tag, double limit, QList<QPair<QString, QString>> rows, bool use = true) {
    CombineKind k;
    k.use = use;
    k.limit = limit;
    k.tag = tag;
    k.rows = rows;
    return k;
}
} // namespace

TEST(CombineStatus, UniqueNamesKeepTheirFirstPlace) {
    QStringList names;
    // Names are compared as they are: neither case nor a trailing blank makes two of them equal
    // here.
    for (const char* n : {"A", "B", "A", "a", "B "})
        AddUniqueName(names, n);
    EXPECT_EQ(names, QStringList({"A", "B", "a", "B "}));
}

TEST(CombineStatus, SmallestMarginBelowTheLimitMarksTheFirstStationOfThatName) {
    StationFile f = Stations({"  ALPHA ", "BETA", "ALPHA", "GAMMA", "DELTA", "alpha"});
    const QList<CombineKind> kinds = {
        Kind("P2P=", 0, {{"ALPHA", "2"}, {"ALPHA", "-0,5"}, {"BETA", "0"}, {"GAMMA", "x"}}),
        Kind("Line=", 0, {{"ALPHA", "-1.1"}, {"DELTA", ""}, {"DELTA", "3"}}),
        // Results whose option is off, and an empty limit: neither marks anything.
        Kind("Cbr=", 100, {{"BETA", "-9"}}, false),
        Kind("Cbr=", NullDouble, {{"BETA", "-9"}}),
    };
    // For the first station the P2P rows give 2 and -0.5; the smaller lies below the limit 0, so
    // "P2P=-0.5;" is written. The Line rows add "Line=-1.1;" behind it, in the order of the kinds.
    // Spaces around the name in the record do not prevent the match. DELTA keeps only its margin
    // 3, which is not below 0, so it gets the second letter and an empty remark.
    CombineStationStatus(f, kinds, "Z", "C");
    struct Want {
        const char* letter;
        const char* remark;
    } want[] = {
        {"Z", "P2P=-0.5;Line=-1.1;"}, // commas read as the decimal point
        {"C", ""},                    // a margin equal to the limit does not mark
        {"C", ""},                    // only the first record of a name
        {"Z", "P2P=;"},               // a margin that is no number is the smallest of all
        {"C", ""},                    // the failed call's empty margin is left out
        {"C", ""},                    // case counts
    };
    ASSERT_EQ(f.stations.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(f.stations[i].f13Y, want[i].letter) << i;
        EXPECT_EQ(f.stations[i].f13Z, want[i].remark) << i;
    }
}

TEST(CombineStatus, LongRemarksStayWhole) {
    StationFile f = Stations({"S"});
    QList<CombineKind> kinds;
    for (const char* tag : {"P2P=", "Line=", "Cbr="})
        kinds.append(Kind(tag, 0, {{"S", "-12.3456789012345"}}));
    CombineStationStatus(f, kinds, "Z", "C");
    // Three entries of 22, 23 and 22 characters make 67, and none of the 15 significant digits may
    // be cut.
    EXPECT_EQ(f.stations[0].f13Z, "P2P=-12.3456789012345;Line=-12.3456789012345;Cbr=-12.3456789012345;");
}

TEST(CombineStatus, AnswerSavedInEachFormReadsBack) {
    QTemporaryDir dir;
    StationFile f = Stations({"ALPHA", "BETA"});
    f.header.H01 = "01";
    f.header.H11 = "TZA";
    for (StationRecord& s : f.stations) {
        s.f1A = "455.5M";
        s.f4B = "KEN";
    }
    CombineStationStatus(f, {Kind("P2P=", 0, {{"ALPHA", "-3.25"}}), Kind("Line=", 0, {{"ALPHA", "-1"}})}, "Z",
                         "C");
    ASSERT_EQ(f.stations[0].f13Z, "P2P=-3.25;Line=-1;");
    struct Form {
        const char* name;
        std::function<Result(const QString&, StationFile&)> load;
    } forms[] = {
        {"answer.txt", LoadStationFile},
        {"answer.JSON", LoadStationFileJson},
        {"answer.xlsx", LoadStationFileXlsx},
        {"answer", LoadStationFile},
    };
    for (const Form& form : forms) {
        const QString path = dir.filePath(form.name);
        ASSERT_TRUE(SaveAnswerFile(path, f)) << form.name;
        StationFile back;
        const Result r = form.load(path, back);
        ASSERT_TRUE(r) << form.name << " " << r.Reason().toStdString();
        ASSERT_EQ(back.stations.size(), 2) << form.name;
        for (int i = 0; i < 2; ++i) {
            // Trimmed because a form may pad its fields with blanks; only the content has to
            // agree.
            EXPECT_EQ(back.stations[i].f4A.trimmed(), f.stations[i].f4A) << form.name;
            EXPECT_EQ(back.stations[i].f13Y.trimmed(), f.stations[i].f13Y) << form.name;
            EXPECT_EQ(back.stations[i].f13Z.trimmed(), f.stations[i].f13Z) << form.name;
            EXPECT_EQ(back.stations[i].f4B.trimmed(), "KEN") << form.name;
        }
        EXPECT_EQ(back.header.H11.trimmed(), "TZA") << form.name;
    }
}
