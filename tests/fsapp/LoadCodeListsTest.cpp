/*
 * Exercises loading code lists from text files in the Data subfolder of a program folder.
 * FillCodeLists fills the lists held by CodeLists and returns the paths it could not read, which
 * MissingDataFilesText turns into a message. LoadCodeLists does the same with the names in the
 * global configuration and shows that message through the installed Prompter. The lists are static
 * state, so the fixture clears them before and after each test.
 */
#include "fsapp/LoadCodeLists.h"
#include "fsmodel/CodeLists.h"
#include "tests/common/TestUtil.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace fsmodel;

namespace {
QStringList S(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items)
        out << QString::fromUtf8(i);
    return out;
}

// Gives the codes alone, the first of each pair, in list order; names are checked separately
// through GetName.
QStringList Codes(const char* list) {
    QStringList out;
    for (const auto& it : CodeLists::Get(QString::fromLatin1(list)).items)
        out << it.first;
    return out;
}

class LoadCodeListsTest : public ::testing::Test {
protected:
    void SetUp() override { CodeLists::Clear(); }
    void TearDown() override { CodeLists::Clear(); }
    TempProgramFolder tmp;
};
} // namespace

TEST_F(LoadCodeListsTest, AllFilesMissingAreReportedInOrderAndListsStayEmpty) {
    const QStringList missing = FillCodeLists(tmp.path(), CodeListFileNames());
    // The result keeps a fixed order and carries the Data/ prefix, so it can go into the message
    // unchanged.
    EXPECT_EQ(missing, S({"Data/FreqCategory", "Data/CategoryOfUse", "Data/Countries", "Data/MaxCapacitLink",
                          "Data/StatusOfCoo"}));
    // The first letter is written as two UTF-8 bytes and is not an ASCII M, so a plain "Missing"
    // would not compare equal. The hex escape ends before the i, which is not a hex digit.
    EXPECT_EQ(MissingDataFilesText(missing),
              QString::fromUtf8(
                  "\xD0\x9Cissing data files:\nData/FreqCategory\nData/CategoryOfUse\nData/Countries\n"
                  "Data/MaxCapacitLink\nData/StatusOfCoo\n"));
    // All twelve lists exist even without files: five are read from files and stay empty, the
    // other seven are filled by the code itself.
    EXPECT_EQ(CodeLists::GetNames(),
              S({"0A", "1A1", "1Z", "6A", "6B", "6Z", "4B", "9D", "9Xptcp", "9Xptxp", "7K", "13Y"}));
    for (const char* list : {"1Z", "6Z", "4B", "7K", "13Y"})
        EXPECT_TRUE(Codes(list).isEmpty()) << list;
    EXPECT_EQ(Codes("0A"), S({"Tx", "Rx", "Ptx", "Prx"}));
    EXPECT_EQ(Codes("1A1"), S({"k", "M", "G"}));
    EXPECT_EQ(Codes("6A"), S({"FX"}));
    EXPECT_EQ(Codes("6B"), S({"CO", "CP", "CR", "CV", "OT"}));
    EXPECT_EQ(Codes("9D"), S({"H", "V"}));
    // The empty code is an item of its own here and must stay first.
    EXPECT_EQ(Codes("9Xptcp"), S({"", "CP", "VV", "HH"}));
    EXPECT_EQ(Codes("9Xptxp"), S({"", "XP", "VH", "HV"}));
    EXPECT_EQ(CodeLists::Get(QStringLiteral("0A")).GetName(QStringLiteral("Ptx")), QStringLiteral("Ptx"));
}

TEST_F(LoadCodeListsTest, FilesAreReadFromTheProgramFolderWithConfiguredNames) {
    tmp.write(QStringLiteral("Data/FreqCategory"), "A;Band A\n");
    tmp.write(QStringLiteral("Data/CategoryOfUse"), "1;Public\n");
    tmp.write(QStringLiteral("Data/MyCountries.txt"), "AUT;Austria\nHRV;Croatia\n");
    // A decoy under the default name: with countries set to MyCountries.txt, XXX must not turn up
    // in 4B.
    tmp.write(QStringLiteral("Data/Countries"), "XXX;Not this one\n");
    tmp.write(QStringLiteral("Data/MaxCapacitLink"), "155;155 Mbit/s\n");
    QDir().mkpath(tmp.file(QStringLiteral("Data/StatusOfCoo"))); // a folder is not a file

    // The current folder must not matter.
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(QDir::tempPath());
    CodeListFileNames names;
    names.countries = QStringLiteral("MyCountries.txt");
    const QStringList missing = FillCodeLists(tmp.path(), names);
    // The current folder belongs to the whole process, so it is put back right after the call.
    QDir::setCurrent(oldCwd);

    EXPECT_EQ(missing, S({"Data/StatusOfCoo"}));
    EXPECT_EQ(Codes("4B"), S({"AUT", "HRV"}));
    EXPECT_EQ(CodeLists::Get(QStringLiteral("4B")).GetName(QStringLiteral("HRV")), QStringLiteral("Croatia"));
    // The line "A;Band A" is split at the semicolon into code A and name Band A.
    EXPECT_EQ(CodeLists::Get(QStringLiteral("1Z")).GetName(QStringLiteral("A")), QStringLiteral("Band A"));
    EXPECT_EQ(Codes("6Z"), S({"1"}));
    EXPECT_EQ(Codes("7K"), S({"155"}));
    EXPECT_TRUE(Codes("13Y").isEmpty());
    EXPECT_EQ(MissingDataFilesText(missing),
              QString::fromUtf8("\xD0\x9Cissing data files:\nData/StatusOfCoo\n"));
    // With nothing missing there is no text at all, not even the heading.
    EXPECT_EQ(MissingDataFilesText({}), QString());
}

TEST_F(LoadCodeListsTest, NamesThatLeaveTheDataFolderCountAsMissing) {
    // These files really exist, so an empty list shows that the name was refused, not that nothing
    // was found.
    tmp.write(QStringLiteral("secret"), "S;Secret\n");
    tmp.write(QStringLiteral("Data/Sub/Countries"), "SUB;Sub\n");
    tmp.write(QStringLiteral("Data/StatusOfCoo"), "1\n2\n");
    CodeListFileNames names;
    names.freqCategory = QStringLiteral("../secret");
    names.categoryOfUse = QStringLiteral("..\\secret");
    names.countries = QStringLiteral("Sub/Countries");
    names.maxCapacitLink = QStringLiteral("..");
    const QStringList missing = FillCodeLists(tmp.path(), names);
    // A refused name is reported as configured, neither resolved nor normalised.
    EXPECT_EQ(missing, S({"Data/../secret", "Data/..\\secret", "Data/Sub/Countries", "Data/.."}));
    for (const char* list : {"1Z", "6Z", "4B", "7K"})
        EXPECT_TRUE(Codes(list).isEmpty()) << list;
    // A refusal does not stop the rest of the load. Lines without a semicolon still give a code
    // each.
    EXPECT_EQ(Codes("13Y"), S({"1", "2"}));

    // By these cases a bare name is not empty and holds no slash, backslash or double dot. A
    // single dot is fine, while "x..y" shows that ".." is refused inside a name too.
    const struct {
        const char* name;
        bool bare;
    } cases[] = {
        {"Countries", true},    {"Countries.txt", true}, {"", false},   {"a/b", false},
        {"/etc/passwd", false}, {"a\\b", false},         {"..", false}, {"x..y", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsBareCodeListFileName(QString::fromUtf8(c.name)), c.bare) << c.name;
}

#include "fsmodel/AppCFG.h"
#include "uikit/Prompter.h"

using namespace uikit;

namespace {
// Keeps each message instead of showing it, and answers 0 so that the load goes on without a user.
struct RecordingPrompter : Prompter {
    struct Shown {
        PromptKind kind;
        QString text;
    };
    QList<Shown> shown;
    int Ask(PromptKind kind, const QString&, const QString& text, const QStringList&) override {
        shown.append({kind, text});
        return 0;
    }
};
} // namespace

TEST_F(LoadCodeListsTest, StartUpReadsTheConfiguredNamesAndWarnsOnce) {
    tmp.write(QStringLiteral("Data/FreqCategory"), "A;Band A\n");
    tmp.write(QStringLiteral("Data/CategoryOfUse"), "1;Public\n");
    tmp.write(QStringLiteral("Data/Land"), "AUT;Austria\n");
    tmp.write(QStringLiteral("Data/MaxCapacitLink"), "155;155 Mbit/s\n");
    EditCfg& edit = GetAppCFG().edit;
    // The configuration is global; it is restored before the ASSERT below, which may leave the
    // test early.
    const EditCfg saved = edit;
    edit.Countries = QStringLiteral("Land");
    edit.StatusOfCoo = QString(); // empty falls back to the default name

    RecordingPrompter prompter;
    // The former prompter must be back before the local one goes out of scope.
    Prompter* previous = SetPrompter(&prompter);
    LoadCodeLists();
    SetPrompter(previous);
    edit = saved;

    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].kind, PromptKind::Exclamation);
    EXPECT_EQ(prompter.shown[0].text, QString::fromUtf8("\xD0\x9Cissing data files:\nData/StatusOfCoo\n"));
    EXPECT_EQ(Codes("4B"), S({"AUT"}));

    // Nothing missing: no box.
    tmp.write(QStringLiteral("Data/StatusOfCoo"), "1\n");
    // The saved names are in force again, so countries come from this file and no longer from
    // Data/Land.
    tmp.write(QStringLiteral("Data/Countries"), "DEU;Germany\n");
    CodeLists::Clear();
    RecordingPrompter quiet;
    previous = SetPrompter(&quiet);
    LoadCodeLists();
    SetPrompter(previous);
    EXPECT_TRUE(quiet.shown.isEmpty());
    EXPECT_EQ(Codes("4B"), S({"DEU"}));
    EXPECT_EQ(Codes("13Y"), S({"1"}));
}

TEST_F(LoadCodeListsTest, ShippedDataFilesAreAllPresentAndReadable) {
    // FillCodeLists adds Data itself, so the files are read from data/Data in the source tree.
    const QStringList missing = FillCodeLists(QStringLiteral(HCM_SOURCE_DIR "/data"), CodeListFileNames());
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u',').toStdString();
    EXPECT_EQ(CodeLists::Get(QStringLiteral("4B")).GetName(QStringLiteral("KEN")), QStringLiteral("Kenya"));
    EXPECT_EQ(Codes("1Z"), S({"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(Codes("13Y"), S({"A", "B", "C", "D", "E", "F", "G", "H", "M", "P", "R", "W", "Z"}));
    // Only lower bounds, so these two files can grow without breaking the test; 1Z and 13Y must
    // match exactly.
    EXPECT_GT(Codes("6Z").size(), 20);
    EXPECT_GT(Codes("7K").size(), 5);
    for (const char* list : {"1Z", "6Z", "4B", "7K"})
        for (const auto& it : CodeLists::Get(QString::fromLatin1(list)).items)
            EXPECT_NE(it.first, it.second) << list << ": every item has a name of its own";
}
