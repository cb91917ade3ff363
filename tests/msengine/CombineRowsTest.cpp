/*
 * Builds a result table of ten rows and checks which of them count as calculated and reach the
 * combined list. The same rows drive both checks: ResultRowComputed is asked row by row, and
 * CombineRowsOf must return name and margin pairs for exactly the rows marked computed, in table
 * order.
 */
#include "msengine/CombineRows.h"

#include <gtest/gtest.h>

using namespace velantra;

TEST(CombineRows, OnlyRowsOfSuccessfulCallsWithAMarginAreCombined) {
    // The margin value alone doesn't decide: C and E both hold 0.00, yet C counts because its
    // comment ends in code 0 with its text, while E carries code 1028. Notes in front of the code,
    // as in B to D, don't disqualify a row.
    const struct {
        const char* name;
        QVariant margin;
        const char* comment;
        bool computed;
    } rows[] = {
        {"A", QStringLiteral("-1.25"), "0 No error", true},
        {"B", QStringLiteral("2.00"), "Annex1 used. 0 No error", true},
        {"C", QStringLiteral("0.00"), "Added 5Mhz corr. 0 No error", true},
        {"D", QStringLiteral("-3.00"), "Equivalent Tx. Annex1 used. 0 No error", true},
        {"E", QStringLiteral("0.00"),
         "1028 The distance is more than acceptable. Calculations are impossible", false},
        {"F", QStringLiteral("0.00"), "ERROR IN DLL", false},
        {"G", QStringLiteral("-5.00"), "10 No error", false}, // code 10, not 0
        {"H", QString(), "0 No error", false},                // no margin to compare
        {"I", QVariant(), "0 No error", false},
        {"J", QStringLiteral("1.00"), "", false},
    };
    ResultTableModel table;
    AddResultColumns(table);
    for (const auto& r : rows) {
        // Cells not set below stay invalid QVariants.
        QList<QVariant> values(25);
        values[kResultNameColumn] = QString::fromLatin1(r.name);
        values[kResultMarginColumn] = r.margin;
        values[kResultCommentColumn] = QString::fromLatin1(r.comment);
        table.AddRow(values);
    }
    QList<QPair<QString, QString>> want;
    for (int i = 0; i < int(std::size(rows)); ++i) {
        EXPECT_EQ(ResultRowComputed(table, i), rows[i].computed) << rows[i].name;
        // The margin is compared as text, so 2.00 must not come back as 2.
        if (rows[i].computed)
            want.append({QString::fromLatin1(rows[i].name), rows[i].margin.toString()});
    }
    EXPECT_EQ(CombineRowsOf(table), want);
    EXPECT_EQ(table.Columns()[kResultNameColumn].header, "Station name");
    EXPECT_EQ(table.Columns()[kResultMarginColumn].header, "Protect.magrin");
    EXPECT_EQ(table.Columns()[kResultCommentColumn].header, "Comment");
}
