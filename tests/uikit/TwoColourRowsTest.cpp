/*
 * Grabs a three-row table's viewport as an image and samples one pixel per row, so the colours are
 * checked as painted.
 */
#include "uikit/TwoColourRows.h"

#include <QImage>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace uikit;

TEST(TwoColourRows, RowsAlternateBetweenTheTwoColours) {
    QTableWidget table(3, 1);
    for (int r = 0; r < 3; ++r)
        table.setItem(r, 0, new QTableWidgetItem(""));
    // Leaves room for all three rows, since the grab holds only the viewport.
    table.resize(200, 200);
    SetTwoColourRows(&table);
    table.show();
    const QImage img = table.viewport()->grab().toImage();
    auto colourOfRow = [&](int r) {
        const QRect rect = table.visualRect(table.model()->index(r, 0));
        return img.pixelColor(rect.center() - QPoint(rect.width() / 4, 0)); // beside the text
    };
    EXPECT_EQ(colourOfRow(0), QColor(255, 255, 191));
    EXPECT_EQ(colourOfRow(1), QColor(220, 236, 249));
    // Row 2 returns to row 0's colour, so the pattern repeats.
    EXPECT_EQ(colourOfRow(2), QColor(255, 255, 191));
}
