/*
 * Checks the table of calculation error codes against a data file, then the lookup and the "code:
 * text" form, and last how Add extends a table. Lookups go through the shared Instance or the
 * GetHcmError shortcut, while the test that adds entries builds its own table so that the shared
 * one stays unchanged for other tests.
 */
#include "fsmodel/ErrorCodes.h"
#include "base/Null.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

using namespace fsmodel;
using namespace base;

// The expected table is kept as a data file, one "code<TAB>text" line per code, so a mistyped
// message in the program is caught.
TEST(ErrorCodes, EveryCodeHasItsExactText) {
    const QByteArray tsv = TestData(QStringLiteral("fsmodel/error_codes.tsv"));
    ASSERT_FALSE(tsv.isEmpty());
    const ErrorCodes& table = ErrorCodes::Instance();
    // The order of the lines matters too: GetCodes must list the codes as the file does.
    QList<int> expectedOrder;
    for (const QByteArray& line : tsv.split('\n')) {
        if (line.isEmpty())
            continue;
        const qsizetype tab = line.indexOf('\t');
        // The tab must come after at least one character; text after the first tab is taken whole.
        ASSERT_GT(tab, 0) << line.constData();
        const int code = line.left(tab).toInt();
        const QString text = QString::fromUtf8(line.mid(tab + 1));
        expectedOrder << code;
        HcmError e = table.Get(code);
        EXPECT_EQ(e.code, code);
        EXPECT_EQ(e.text, text) << code;
    }
    // Both counts are fixed, so adding a code means changing the data file and this number as
    // well.
    EXPECT_EQ(expectedOrder.size(), 196);
    EXPECT_EQ(table.GetCount(), 196);
    EXPECT_EQ(table.GetCodes(), expectedOrder);
}

TEST(ErrorCodes, LookupAndTextForm) {
    struct Case {
        int code;
        int resultCode;
        const char* text;
        const char* form;
    };
    // A code without an entry comes back as -1 with the asked code in its text, and NullInt prints
    // as nothing there. The double space and the unmatched brackets in the last rows belong to the
    // exact texts.
    const Case cases[] = {
        {1002, 1002, "Tx frequency (1A) not present", "1002: Tx frequency (1A) not present"},
        {0, 0, "There are no errors", "0: There are no errors"},
        {-1, -1, "Unknown error", "-1: Unknown error"},
        {5, -1, "Unknown error code: 5", "-1: Unknown error code: 5"},
        {-7, -1, "Unknown error code: -7", "-1: Unknown error code: -7"},
        {NullInt, -1, "Unknown error code: ", "-1: Unknown error code: "},
        {1006, 1006, "Transmitter spectrum mask  (7G) (frequency) is not present",
         "1006: Transmitter spectrum mask  (7G) (frequency) is not present"},
        {1116, 1116, "Tx position = PRx position)); calculations not possible",
         "1116: Tx position = PRx position)); calculations not possible"},
    };
    for (const Case& c : cases) {
        HcmError e = GetHcmError(c.code);
        EXPECT_EQ(e.code, c.resultCode) << c.code;
        EXPECT_EQ(e.text, QString::fromUtf8(c.text)) << c.code;
        EXPECT_EQ(e.ToString(), QString::fromUtf8(c.form)) << c.code;
    }
    EXPECT_EQ(HcmError(NullInt, QStringLiteral("x")).ToString(), QStringLiteral(": x"));
}

TEST(ErrorCodes, AddingToAPresentCodeAppendsALine) {
    // A new table starts with the 196 built-in codes. Code 0 is present and gains a line, 5000 is
    // new, so the count becomes 197.
    ErrorCodes table;
    table.Add(0, QStringLiteral("Second"));
    table.Add(5000, QStringLiteral("New"));
    EXPECT_EQ(table.Get(0).text, QStringLiteral("There are no errors\nSecond"));
    EXPECT_EQ(table.GetCount(), 197);
    EXPECT_EQ(table.GetCodes().count(0), 1);
    EXPECT_EQ(table.GetCodes().indexOf(0), 1); // keeps its place after -1
    EXPECT_EQ(table.GetCodes().last(), 5000);
    // The program-wide table is untouched.
    EXPECT_EQ(ErrorCodes::Instance().Get(0).text, QStringLiteral("There are no errors"));
}
