/*
 * Checks lists of codes with names: loading them from text files, building them from literals,
 * finding them in a shared registry and copying them into drop-down widgets. The loading tests
 * write a file into a temporary program folder, load it and compare the items in order. Lists from
 * files keep repeated codes, and a lookup by code returns the first match. The registry is shared
 * by the whole process, so the test that fills it clears it before and after.
 */
#include "fsmodel/CodeLists.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

using namespace fsmodel;

namespace {
using Items = QList<QPair<QString, QString>>;
QPair<QString, QString> I(const char* c, const char* n) {
    return {QString::fromUtf8(c), QString::fromUtf8(n)};
}
} // namespace

TEST(CodeList, LoadCodeAndNameLines) {
    TempProgramFolder tmp;
    struct Case {
        const char* content;
        Items expected;
    };
    // Semicolons split the fields and those after the second are ignored. A missing or empty name
    // takes the code, but an empty code stays empty. Quotes may open in the middle of a field, so
    // the semicolon in a"b;c"d does not split, and a doubled quote inside quotes gives one. Lines
    // that are blank or hold just an empty quoted field are skipped, while a lone ";" makes an
    // entry. Blanks around a code are kept.
    const Case cases[] = {
        {"FRA;France;extra\n", {I("FRA", "France")}},
        {"FRA;\n", {I("FRA", "FRA")}},
        {"FRA\n", {I("FRA", "FRA")}},
        {";France\n", {I("", "France")}},
        {";\n", {I("", "")}},
        {"\"A;B\";Name\n", {I("A;B", "Name")}},
        {"\"A\"\"B\";Q\n", {I("A\"B", "Q")}},
        {"a\"b;c\"d;N\n", {I("ab;cd", "N")}},
        {"\"\"\n", {}},
        {"\n   \n\t\nX;Y\n\n", {I("X", "Y")}},
        {" FRA ;France\n", {I(" FRA ", "France")}},
        {"A;1\r\nB;2\r\nC;3", {I("A", "1"), I("B", "2"), I("C", "3")}},
        {"A\r;x\ry\r\n", {I("A", "xy")}},
        {"AUT;Austria\nAUT;Second\n", {I("AUT", "Austria"), I("AUT", "Second")}},
        {"\xEF\xBB\xBF"
         "ALB;Albania\n",
         {I("\xEF\xBB\xBF"
            "ALB",
            "Albania")}},
        {"HRV;Hrvatska \xC4\x8D\n", {I("HRV", "Hrvatska \xC4\x8D")}},
    };
    for (const Case& c : cases) {
        const QString path = tmp.write(QStringLiteral("Data/list"), QByteArray(c.content));
        CodeList list(QStringLiteral("4B"));
        // This stale entry shows that loading replaces the items instead of adding to them.
        list.items.append(I("OLD", "old"));
        EXPECT_EQ(list.Load(path), c.expected.size()) << c.content;
        EXPECT_EQ(list.items, c.expected) << c.content;
        EXPECT_EQ(list.name, QStringLiteral("4B"));
    }
}

TEST(CodeList, LoadCodesTakesTheFirstFieldAsCodeAndName) {
    TempProgramFolder tmp;
    // The lone ";" counts as an entry with an empty code, hence four entries.
    const QString path = tmp.write(QStringLiteral("Data/StatusOfCoo"), "A;first\nB\n\"C;D\";x\n;\n");
    CodeList list(QStringLiteral("13Y"));
    EXPECT_EQ(list.LoadCodes(path), 4);
    EXPECT_EQ(list.items, (Items{I("A", "A"), I("B", "B"), I("C;D", "C;D"), I("", "")}));
}

TEST(CodeList, MissingFileOrFolderGivesEmptyList) {
    TempProgramFolder tmp;
    // Writing a file below it makes "Data/Folder" a real folder, so the second load meets a path
    // that exists but cannot be read as a list.
    tmp.write(QStringLiteral("Data/Folder/x"), "A;B\n");
    CodeList list(QStringLiteral("13Y"));
    list.items.append(I("OLD", "old"));
    EXPECT_EQ(list.LoadCodes(tmp.file(QStringLiteral("Data/StatusOfCoo"))), 0);
    EXPECT_TRUE(list.items.isEmpty());
    EXPECT_EQ(list.Load(tmp.file(QStringLiteral("Data/Folder"))), 0);
    EXPECT_EQ(list.GetName(QStringLiteral("A")), QString());
}

TEST(CodeList, BuiltInListAndNameLookup) {
    // A list built from literals drops the repeated "Tx", unlike one loaded from a file, where
    // both "AUT" lines stay.
    CodeList list(QStringLiteral("0A"), {QStringLiteral("Tx"), QStringLiteral("Rx"), QStringLiteral("Tx"),
                                         QStringLiteral("Ptx"), QStringLiteral("Prx")});
    EXPECT_EQ(list.items, (Items{I("Tx", "Tx"), I("Rx", "Rx"), I("Ptx", "Ptx"), I("Prx", "Prx")}));
    EXPECT_EQ(list.GetName(QStringLiteral("Rx")), QStringLiteral("Rx"));
    // Codes match by case, and an unknown one gives an empty name.
    EXPECT_EQ(list.GetName(QStringLiteral("rx")), QString());

    CodeList twice(QStringLiteral("4B"));
    twice.items = {I("AUT", "Austria"), I("AUT", "Second")};
    EXPECT_EQ(twice.GetName(QStringLiteral("AUT")), QStringLiteral("Austria"));
}

TEST(CodeLists, RegistryLookupAndHasCode) {
    CodeLists::Clear();
    CodeList countries(QStringLiteral("4B"));
    countries.items = {I("AUT", "Austria"), I(" HRV ", "Croatia")};
    CodeLists::Add(countries);
    // Adding a list under a name already taken changes nothing, which the later check for "XXX"
    // confirms.
    CodeLists::Add(CodeList(QStringLiteral("4B"), {QStringLiteral("XXX")})); // first one stays
    CodeLists::Add(CodeList(QStringLiteral("9D"), {QStringLiteral("H"), QStringLiteral("V")}));

    EXPECT_EQ(CodeLists::GetNames(), (QStringList{QStringLiteral("4B"), QStringLiteral("9D")}));
    EXPECT_EQ(CodeLists::Get(QStringLiteral("4B")).GetName(QStringLiteral("AUT")), QStringLiteral("Austria"));
    EXPECT_TRUE(CodeLists::HasCode(QStringLiteral("4B"), QStringLiteral("AUT")));
    EXPECT_FALSE(CodeLists::HasCode(QStringLiteral("4B"), QStringLiteral("aut")));
    // The code was stored with blanks around it, and the lookup does not trim, so it is found only
    // in exactly that form.
    EXPECT_FALSE(CodeLists::HasCode(QStringLiteral("4B"), QStringLiteral("HRV")));
    EXPECT_TRUE(CodeLists::HasCode(QStringLiteral("4B"), QStringLiteral(" HRV ")));
    EXPECT_FALSE(CodeLists::HasCode(QStringLiteral("4B"), QStringLiteral("XXX")));
    EXPECT_FALSE(CodeLists::HasCode(QStringLiteral("13Y"), QStringLiteral("A")));

    // An unknown name gives an empty list instead of a failure, so callers can go on to search it.
    const CodeList& none = CodeLists::Get(QStringLiteral("13Y"));
    EXPECT_TRUE(none.items.isEmpty());
    EXPECT_EQ(none.GetName(QStringLiteral("A")), QString());
    EXPECT_FALSE(CodeLists::Has(QStringLiteral("13Y"))); // a lookup adds nothing
    // Leaves nothing behind for later tests in the same process.
    CodeLists::Clear();
}

#include "uikit/DropGrid.h"
#include "uikit/Editors.h"

using namespace uikit;

TEST(CodeList, FillsDropListsInListOrder) {
    CodeList list(QStringLiteral("4B"));
    list.items = {I("AUT", "Austria"), I("HRV", "Croatia"), I("AUT", "Again")};
    DropList drop;
    drop.Add(QStringLiteral("OLD"), QStringLiteral("kept"));
    list.FillDropList(drop);
    // One entry that was there before plus three from the list: filling a DropList appends, and
    // both "AUT" entries arrive as rows of their own.
    ASSERT_EQ(drop.Count(), 4);
    EXPECT_EQ(drop.GetKey(0).toString(), QStringLiteral("OLD"));
    EXPECT_EQ(drop.GetKey(1).toString(), QStringLiteral("AUT"));
    EXPECT_EQ(drop.itemText(1), QStringLiteral("Austria"));
    EXPECT_EQ(drop.GetKey(3).toString(), QStringLiteral("AUT"));
    EXPECT_EQ(drop.itemText(3), QStringLiteral("Again"));

    DropList codeName;
    list.FillDropListCodeName(codeName);
    ASSERT_EQ(codeName.Count(), 3);
    // This variant shows code and name together, but the key stays the plain code.
    EXPECT_EQ(codeName.itemText(1), QStringLiteral("HRV | Croatia"));
    EXPECT_EQ(codeName.GetKey(1).toString(), QStringLiteral("HRV"));
}

TEST(CodeList, FillsADropGridWithCodeAndNameColumns) {
    CodeList list(QStringLiteral("4B"));
    list.items = {I("AUT", "Austria"), I("HRV", "Croatia"), I("AUT", "Again")};
    DropGrid grid;
    grid.Add(QStringLiteral("OLD"), QStringLiteral("gone"));
    // A chosen key from an earlier content must not outlive the fill, or the grid would hold a
    // value that has no row.
    grid.SetKey(QStringLiteral("OLD"));
    for (int pass = 0; pass < 2; pass++) { // a second fill gives the same grid
        list.FillDropGrid(grid);
        EXPECT_TRUE(grid.HasClearButton());
        EXPECT_FALSE(grid.HasValue());
        // A second fill that added its columns again would give four here. The stop also protects
        // the caption and cell checks below.
        ASSERT_EQ(grid.ColumnCount(), 2);
        EXPECT_EQ(grid.ColumnCaption(0), QStringLiteral("Code"));
        EXPECT_EQ(grid.ColumnCaption(1), QStringLiteral("Name"));
        ASSERT_EQ(grid.RowCount(), 3);
        EXPECT_EQ(grid.Cell(0, 0), QStringLiteral("AUT"));
        EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("Croatia"));
        EXPECT_EQ(grid.Cell(2, 1), QStringLiteral("Again"));
    }
}
