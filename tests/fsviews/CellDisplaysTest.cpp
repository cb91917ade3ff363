// Cell displays, file selectors, the polarisation list and the add prompt.
#include "tests/common/TestUtil.h"
#include "tests/support/TestSeams.h"

#include "base/Program.h"
#include "fsviews/CellDisplays.h"
#include "fsviews/Selectors.h"
#include "fsviews/ViewArt.h"
#include "uikit/Editors.h"

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <gtest/gtest.h>

using namespace fsviews;
using namespace uikit;
using namespace base;

namespace {

// QFont::pixelSize() gives -1 for a font set in points, so the size comes from QFontInfo, which
// reports the font really in use.
int StandardPixels() {
    return QFontInfo(QApplication::font()).pixelSize();
}

} // namespace

TEST(CellDisplays, FontsAreBoldAndSizedFromTheStandardFont) {
    const int px = StandardPixels();
    const ItemGrid& grid = GetItemGrid();
    EXPECT_TRUE(grid.CellFont().bold());
    EXPECT_EQ(grid.CellFont().pixelSize(), px + 1);
    EXPECT_EQ(grid.HeaderFont().pixelSize(), px + 3);
    EXPECT_EQ(grid.HeaderRowHeight(), QFontMetrics(grid.HeaderFont()).height() + 10);
    // The cast drops the fraction: a cell font 17 pixels high gives 25.5, so a row of 25.
    EXPECT_EQ(grid.DataRowHeight(), int(1.5 * QFontMetrics(grid.CellFont()).height()));
    EXPECT_EQ(GetNotNullBackGround().Font().pixelSize(), px + 3);
    EXPECT_EQ(&GetItemGrid(), &grid);

    const ItemDisplay& d = GetItemDisplay();
    EXPECT_EQ(d.TextFont().pixelSize(), px);
    const QFontMetrics size(d.SizeFont());
    EXPECT_EQ(d.SizeFont().pixelSize(), px + 2);
    // Height comes from the size font and width from the text font, so a change to one font moves
    // only one side of the result.
    EXPECT_EQ(d.GetStdSize("Hor").height(), size.ascent() + size.descent());
    EXPECT_EQ(d.GetStdSize("Hor").width(), QFontMetrics(d.TextFont()).horizontalAdvance("Hor"));
}

TEST(CellDisplays, NotNullBackGroundPaintsPaperForAnEmptyValue) {
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QString());
    QImage img(40, 20, QImage::Format_ARGB32);
    // Black differs from the base colour set below, so a sampled pixel the paint call leaves alone
    // fails the check.
    img.fill(Qt::black);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 40, 20);
    option.palette.setColor(QPalette::Base, QColor(10, 200, 30));
    {
        QPainter p(&img);
        GetNotNullBackGround().paint(&p, option, model.index(0, 0));
    }
    // Samples x from 0 to 35 in steps of 7 and y from 0 to 15 in steps of 5, 24 points in all.
    for (int y = 0; y < 20; y += 5)
        for (int x = 0; x < 40; x += 7)
            EXPECT_EQ(img.pixelColor(x, y), QColor(10, 200, 30)) << x << "," << y;
}

TEST(Selectors, TextFileStartsInTheProgramFolderAndCancels) {
    TempProgramFolder program;
    ScriptedFileChooser chooser;
    chooser.Cancel().Answer("/x/a.txt");
    EXPECT_EQ(SelectTxtFile(QString()), "");
    EXPECT_EQ(SelectTxtFile("/data/in"), "/x/a.txt");
    ASSERT_EQ(chooser.requests.size(), 2);
    // An empty start folder is replaced by the program folder, while a given one is passed on as
    // it is.
    EXPECT_EQ(chooser.requests[0].start, ProgramFolder());
    EXPECT_EQ(chooser.requests[0].filters, "file TXT: [*.txt] (*.txt)");
    EXPECT_EQ(chooser.requests[1].start, "/data/in");
    EXPECT_EQ(chooser.requests[1].kind, ChooseKind::OpenFile);
}

TEST(Selectors, HcmFileTypesAndTheChosenType) {
    ScriptedFileChooser chooser;
    chooser.Answer("/x/a.json", "Json files (*.json)").Answer("/x/b.txt").Cancel();
    int type = -1;
    EXPECT_EQ(SelectHcmFile("/x", &type), "/x/a.json");
    // The type is the zero-based place of the chosen filter, so Json, the third, gives 2; the next
    // reply names no filter and gives 0.
    EXPECT_EQ(type, 2);
    EXPECT_EQ(SelectHcmFile("/x", &type), "/x/b.txt");
    EXPECT_EQ(type, 0);
    EXPECT_EQ(SelectHcmFile("/x", &type), "");
    EXPECT_EQ(chooser.requests[0].filters, "Text files (*.txt);;Excel files (*.xlsx);;Json files (*.json)");
}

TEST(Selectors, PolarizationListHoldsExactlyHorAndVert) {
    DropList list;
    // The list starts with two foreign entries, so a fill that only appended would end with four.
    list.Add("X", "x");
    list.Add("Y", "y");
    FillPolarizationList(list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetKey(0).toString(), "Hor");
    EXPECT_EQ(list.itemText(0), "Hor");
    EXPECT_EQ(list.GetKey(1).toString(), "Vert");
}

TEST(Selectors, AddToListPromptReturnsWhatWasTyped) {
    ScriptedModalRunner runner;
    // One step runs per dialog: the first rejects and yields an empty string, the second types
    // into the field found by its object name.
    runner.Then([](QDialog& d) { d.reject(); });
    runner.Then([](QDialog& d) {
        d.findChild<QLineEdit*>("ed_Text")->setText("ABC");
        d.accept();
    });
    EXPECT_EQ(AddToListPrompt(), "");
    EXPECT_EQ(AddToListPrompt(), "ABC");
    EXPECT_EQ(runner.titles, (QStringList{"Add to the list...", "Add to the list..."}));
}

TEST(Selectors, FieldImagesArePainted) {
    EXPECT_EQ(FieldImages::EDIT().size(), QSize(32, 32));
    EXPECT_EQ(FieldImages::ADD_2().size(), QSize(24, 24));
    // A blank image would pass the size checks, so the centre pixel must also not be fully
    // transparent.
    EXPECT_NE(FieldImages::ADD_2().pixelColor(12, 12).alpha(), 0);
}
