// The Line and CBR tabs run from the window through the real engine library over the demo lists,
// flat tiles and a line file and border made here.
#include "base/Program.h"
#include "msapp/MobileService.h"
#include "msengine/EngineBinding.h"
#include "terrain/TileFormat.h"
#include "tests/common/TestUtil.h"
#include "tests/msapp/EngineTabFixture.h"
#include "tests/msengine/LineFileBytes.h"
#include "tests/support/MobileServiceTestAccess.h"
#include "tests/support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

using namespace velantra;
using namespace msstation;

namespace {

// 20 points along the meridian 38.9 E from 4.6 S northward; a border outline has the same form.
QByteArray Meridian() {
    QList<QPointF> points;
    for (int i = 0; i < 20; ++i)
        points.append({38.9, -4.6 + i * 0.08});
    return LineFileBytes(points);
}

class LineCbrTab : public EngineTabTest {
protected:
    LineCbrTab() : EngineTabTest(300) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CopyEngineAndLists());
        ASSERT_NO_FATAL_FAILURE(LinkFlatTiles(300, 0));
        pf.write("maps/border/KENTZA.006", Meridian());
        pf.write("maps/border/TZA.ALL", Meridian());
    }
};

} // namespace

TEST_F(LineCbrTab, CalculateFillsTheLineAndCbrTables) {
    MobileService w;
    ASSERT_FALSE(w.StartFailed());
    UseMaps(w);
    ResultsLayoutDlgLine* line = Access(w).LinePage();
    ResultsLayoutDlgCbr* cbr = Access(w).CbrPage();
    ASSERT_NE(line, nullptr);
    ASSERT_NE(cbr, nullptr);
    EXPECT_TRUE(line->BtnLine.isEnabled());
    EXPECT_TRUE(cbr->BtnCbr.isEnabled());
    QStringList tests;
    for (const StationItem& s : Access(w).stationItems())
        if (!s.isRef)
            tests.append(s.name);
    ASSERT_EQ(tests.size(), 3); // two in Kenya, one in Tanzania

    line->lineLandTo.setCurrentIndex(line->lineLandTo.findText("TZA"));
    ASSERT_EQ(line->lineLandTo.currentText(), "TZA");
    line->linePermFS.setText("40");
    line->BtnLine.click();
    EXPECT_EQ(prompts.Count(), 0) << prompts.LastText().toStdString();
    EXPECT_EQ(line->statusLabel.text(), "The calculation results for Line mode");
    EXPECT_TRUE(line->BtnLine.isEnabled());
    const ResultTableModel& lt = line->model;
    ASSERT_EQ(lt.rowCount(), 6);
    ASSERT_EQ(Access(w).debugFiles().size(), 6);
    for (int r = 0; r < 6; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(lt.Value(r, 0), QVariant(r + 1));
        EXPECT_EQ(lt.Text(r, 1), tests[r / 2]);
        EXPECT_EQ(lt.Text(r, 15), r % 2 ? "0" : "6");
        // Kenya's 6 km line reads; its 0 km line and Tanzania's own line do not exist.
        if (r < 4 && r % 2 == 0) {
            EXPECT_EQ(lt.Text(r, 21), "0 No error");
            EXPECT_EQ(lt.Text(r, 19), "40.00");
            EXPECT_GT(lt.Text(r, 16).toDouble(), 0);
        } else {
            EXPECT_EQ(lt.Text(r, 21), "1048 " + EngineErrorText(1048));
        }
    }
    EXPECT_TRUE(Access(w).hasLineResults());
    ASSERT_EQ(Access(w).runResultLines().size(), 3);
    EXPECT_EQ(Access(w).runResultLines()[0].name, "Line. KEN->TZA 6 km.");
    EXPECT_EQ(Access(w).runResultLines()[0].points.size(), 20);
    ASSERT_FALSE(progress.made.isEmpty());
    EXPECT_EQ(progress.made.last()->total, 4);
    EXPECT_EQ(progress.made.last()->steps, 3);
    EXPECT_TRUE(progress.made.last()->closed);

    cbr->cbrLandTo.setCurrentIndex(cbr->cbrLandTo.findText("TZA"));
    cbr->ChBAddEqTx.setChecked(true);
    cbr->BtnCbr.click();
    EXPECT_EQ(prompts.Count(), 0) << prompts.LastText().toStdString();
    EXPECT_EQ(cbr->statusLabel.text(), "The calculation results for CBR mode");
    const ResultTableModel& ct = cbr->model;
    ASSERT_EQ(ct.rowCount(), 6);
    for (int r = 0; r < 6; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(ct.Text(r, 1), tests[r / 2]);
        EXPECT_EQ(ct.Text(r, 21), r % 2 ? "Equivalent Tx. 0 No error" : "0 No error");
        EXPECT_EQ(ct.Text(r, 15), "6");
    }
    EXPECT_TRUE(Access(w).hasCbrResults());
    EXPECT_EQ(Access(w).debugFiles().size(), 6);
    EXPECT_EQ(Access(w).runResultLines().size(), 6);

    // Combine takes the computed rows of both runs as they stand, never a failed Line call:
    // Tanzania's station is marked from CBR alone.
    ResultLayoutDlgCombine* combine = Access(w).CombinePage();
    ASSERT_NE(combine, nullptr);
    combine->ExceedLine.setValue(99.9); // every computed margin lies below it
    combine->ExceedCbr.setValue(99.9);
    combine->BtnUpdate.click();
    EXPECT_EQ(prompts.Count(), 0) << prompts.LastText().toStdString();
    int marked = 0;
    for (const StationRecord& s : Access(w).stationFile().stations) {
        const int at = tests.indexOf(s.f4A.trimmed());
        if (at < 0)
            continue;
        SCOPED_TRACE(at);
        ++marked;
        EXPECT_EQ(s.f13Z.contains("Line="), at < 2) << s.f13Z.toStdString();
        EXPECT_TRUE(s.f13Z.contains("Cbr=")) << s.f13Z.toStdString();
    }
    EXPECT_EQ(marked, 3);
    // The Line tab keeps its rows and its flag; clearing the CBR table leaves them too.
    EXPECT_EQ(lt.rowCount(), 6);
    cbr->BtnClearTable.click();
    EXPECT_EQ(ct.rowCount(), 0);
    EXPECT_FALSE(Access(w).hasCbrResults());
    EXPECT_TRUE(Access(w).hasLineResults());
    EXPECT_EQ(lt.rowCount(), 6);
}

namespace {
QList<QStringList> Rows(const ResultTableModel& model) {
    QList<QStringList> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model.columnCount(); ++c)
            row << model.Text(r, c);
        rows << row;
    }
    return rows;
}
} // namespace

// Under the file-size limit, as on a full disk: each tab's run makes the rows of a run with room,
// tells once how many debug files it could not write, where and why, and a double click on such a
// row says so instead of opening the empty file.
TEST_F(LineCbrTab, DebugFilesThatCouldNotBeWrittenAreToldOnce) {
    MobileService w;
    ASSERT_FALSE(w.StartFailed());
    UseMaps(w);
    ResultsLayoutDlgP2p* p2p = Access(w).P2pPage();
    ResultsLayoutDlgLine* line = Access(w).LinePage();
    ResultsLayoutDlgCbr* cbr = Access(w).CbrPage();
    ASSERT_TRUE(p2p && line && cbr);
    line->lineLandTo.setCurrentIndex(line->lineLandTo.findText("TZA"));
    cbr->cbrLandTo.setCurrentIndex(cbr->cbrLandTo.findText("TZA"));
    cbr->ChBAddEqTx.setChecked(true);
    const struct {
        const char* name;
        QPushButton& calculate;
        ResultsLayoutBase& page;
    } tabs[] = {{"P2P", p2p->BtnPtoP, *p2p}, {"Line", line->BtnLine, *line}, {"CBR", cbr->BtnCbr, *cbr}};
    const QString folder = pf.file("debug") + "/";
    for (const auto& tab : tabs) {
        SCOPED_TRACE(tab.name);
        prompts.Clear();
        tab.calculate.click();
        ASSERT_EQ(prompts.Count(), 0) << prompts.LastText().toStdString();
        const QList<QStringList> room = Rows(tab.page.model);
        const qsizetype calls = Access(w).debugFiles().size();
        ASSERT_GE(calls, 2);
        EXPECT_TRUE(Access(w).lostTraces().isEmpty());
        {
            FileSizeLimitScope limit(100);
            ASSERT_TRUE(limit.ok());
            tab.calculate.click();
        }
        EXPECT_EQ(Rows(tab.page.model), room);
        ASSERT_EQ(Access(w).debugFiles().size(), calls);
        ASSERT_EQ(prompts.Count(), 1);
        EXPECT_EQ(prompts.records[0].kind, uikit::PromptKind::Exclamation);
        EXPECT_EQ(prompts.LastText(),
                  QString("%1 of the %1 debug files of this run could not be written in %2: "
                          "File too large")
                      .arg(calls)
                      .arg(folder));

        // The row's file is there but empty: the double click names why instead of opening it.
        prompts.Clear();
        const QString second = Access(w).debugFiles()[1];
        EXPECT_TRUE(QFileInfo(second).isFile());
        EXPECT_EQ(QFileInfo(second).size(), 0);
        emit tab.page.table.doubleClicked(tab.page.model.index(1, 0));
        ASSERT_EQ(prompts.Count(), 1);
        EXPECT_EQ(prompts.LastText(),
                  "The debug file of this row could not be written: File too large\n" + second);
    }
}
