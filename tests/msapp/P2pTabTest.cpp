// The point-to-point tab run through the real engine library over the demo lists, its debug files
// opened from the table, and the result table exported and read back.
#include "base/Program.h"
#include "base/XlsxReader.h"
#include "msapp/MobileService.h"
#include "msapp/ResultExport.h"
#include "msengine/EngineBinding.h"
#include "msstation/TableExport.h"
#include "terrain/TileFormat.h"
#include "tests/common/TestUtil.h"
#include "tests/msapp/EngineTabFixture.h"
#include "tests/msengine/EngineTestRecords.h"
#include "tests/support/MobileServiceTestAccess.h"
#include "tests/support/TestSeams.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QtEndian>
#include <gtest/gtest.h>
#include <optional>

using namespace velantra;
using namespace base;
using namespace msstation;

namespace {

// Catches what the program hands to the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() { QDesktopServices::setUrlHandler("file", this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class P2pTab : public EngineTabTest {
protected:
    P2pTab() : EngineTabTest(500) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CopyEngineAndLists());
        // A Test station whose position cannot be read: the engine refuses every pair of it.
        pf.write("Stations/TestList/x_bad.txt",
                 StationFileBytes({GoodStation("BROKEN", "XXXE410003S2400", "KEN")}));
        ASSERT_NO_FATAL_FAILURE(LinkFlatTiles(1200, 2));
        QDir().mkpath(pf.file("maps/border"));
    }
};

} // namespace

TEST_F(P2pTab, CalculateFillsOneRowPerPairWithDebugFiles) {
    MobileService w;
    ASSERT_FALSE(w.StartFailed());
    UseMaps(w);
    ResultsLayoutDlgP2p* p = Access(w).P2pPage();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Access(w).mainTab().widget(int(MainTabSlot::PointToPoint)), p);
    EXPECT_EQ(p->statusLabel.text(), "The calculation results are published here.");
    EXPECT_EQ(p->drlPointToPoint.count(), 4);
    EXPECT_EQ(p->drlPointToPoint.currentText(), "0 = normal Agreement");
    EXPECT_EQ(p->p2pPermFS.text(), "0");
    EXPECT_FALSE(p->BtnSaveToJson.isVisibleTo(p));
    EXPECT_TRUE(p->BtnSaveToExcel.isVisibleTo(p));
    EXPECT_TRUE(p->BtnPtoP.isEnabled());
    ASSERT_NE(Access(w).LinePage(), nullptr);
    EXPECT_TRUE(Access(w).LinePage()->BtnLine.isEnabled());
    EXPECT_TRUE(Access(w).LinePage()->lineCross2.isEnabled());
    Access(w).LinePage()->Line2CheckBox.setChecked(false);
    EXPECT_FALSE(Access(w).LinePage()->lineCross2.isEnabled());
    EXPECT_FALSE(Access(w).LinePage()->linePermFS2.isEnabled());
    EXPECT_EQ(p->model.columnCount(), 0);

    QStringList refs, tests;
    for (const StationItem& s : Access(w).stationItems())
        (s.isRef ? refs : tests).append(s.name);
    ASSERT_EQ(refs.size(), 4);
    ASSERT_EQ(tests.size(), 4); // three demo stations and the broken one

    p->p2pPermFS.setText("40");
    p->BtnPtoP.click();
    EXPECT_EQ(p->statusLabel.text(), "The calculation results for P2P mode");
    EXPECT_TRUE(p->BtnPtoP.isEnabled());
    EXPECT_EQ(prompts.Count(), 0) << prompts.LastText().toStdString();

    const ResultTableModel& t = p->model;
    ASSERT_EQ(t.columnCount(), 25);
    ASSERT_EQ(t.rowCount(), 16);
    ASSERT_EQ(Access(w).debugFiles().size(), 16);
    ASSERT_EQ(Access(w).runResultLines().size(), 16);
    EXPECT_TRUE(Access(w).hasP2pResults());
    static const QRegularExpression shape("^\\d\\d_\\d\\d_\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d{1,3}\\.txt$");
    for (int r = 0; r < 16; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(t.Value(r, 0), QVariant(r + 1));
        EXPECT_EQ(t.Text(r, 1), tests[r % 4]);
        EXPECT_EQ(t.Text(r, 8), refs[r / 4]);
        EXPECT_EQ(Access(w).runResultLines()[r].name, tests[r % 4] + "->" + refs[r / 4]);
        const QFileInfo debug(Access(w).debugFiles()[r]);
        EXPECT_EQ(debug.absolutePath(), pf.file("debug"));
        EXPECT_TRUE(shape.match(debug.fileName()).hasMatch()) << debug.fileName().toStdString();
        if (tests[r % 4] == "BROKEN") {
            // The engine's error with its text, and nothing left from the pair before.
            EXPECT_FALSE(t.Text(r, 21).startsWith("0 ")) << t.Text(r, 21).toStdString();
            EXPECT_TRUE(t.Text(r, 21).endsWith(EngineErrorText(t.Text(r, 21).section(' ', 0, 0).toInt())));
            EXPECT_NE(t.Text(r, 16), t.Text(r - 1, 16));
            EXPECT_TRUE(Access(w).runResultLines()[r].points.isEmpty());
        } else {
            EXPECT_EQ(t.Text(r, 21), "0 No error");
            EXPECT_GT(t.Text(r, 16).toDouble(), 0);
            EXPECT_EQ(t.Text(r, 19), "40.00");
            EXPECT_EQ(Access(w).runResultLines()[r].points.size(), 2);
            EXPECT_GT(debug.size(), 0); // the engine wrote its trace
        }
    }
    EXPECT_EQ(QSet<QString>(Access(w).debugFiles().begin(), Access(w).debugFiles().end()).size(), 16);

    // Every value is shown whole: its column is at least as wide as it, and its tooltip holds it.
    const QFontMetrics fm = p->table.fontMetrics();
    for (int c = 0; c < t.columnCount(); ++c) {
        if (p->table.isColumnHidden(c))
            continue;
        for (int r = 0; r < t.rowCount(); ++r) {
            SCOPED_TRACE(QString("%1,%2 %3").arg(r).arg(c).arg(t.Text(r, c)).toStdString());
            EXPECT_GE(p->table.columnWidth(c), fm.horizontalAdvance(t.Text(r, c)));
            EXPECT_EQ(t.index(r, c).data(Qt::ToolTipRole).toString(), t.Text(r, c));
        }
    }

    // The progress window advanced once per pair and closed.
    ASSERT_FALSE(progress.made.isEmpty());
    EXPECT_EQ(progress.made.last()->total, 16);
    EXPECT_EQ(progress.made.last()->steps, 16);
    EXPECT_TRUE(progress.made.last()->closed);

    // A double click opens that row's debug file; rows past the list and files outside the debug
    // folder are not opened.
    UrlCatcher urls;
    w.OpenDebugFile(2);
    w.OpenDebugFile(16);
    Access(w).debugFiles()[3] = pf.file("settings.ini");
    w.OpenDebugFile(3);
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened[0].toLocalFile(), QFileInfo(Access(w).debugFiles()[2]).canonicalFilePath());

    // Clear table keeps the columns and the debug files.
    p->BtnClearTable.click();
    EXPECT_EQ(t.rowCount(), 0);
    EXPECT_EQ(t.columnCount(), 25);
    EXPECT_FALSE(Access(w).hasP2pResults());
    EXPECT_EQ(Access(w).debugFiles().size(), 16);
}

TEST_F(P2pTab, CancelStopsAfterTheCurrentPairAndKeepsItsRows) {
    MobileService w;
    ASSERT_FALSE(w.StartFailed());
    UseMaps(w);
    ResultsLayoutDlgP2p* p = Access(w).P2pPage();
    ResultLayoutDlgCombine* combine = Access(w).CombinePage();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(combine, nullptr);
    // Cancel is pressed while the fifth pair is calculated: the sixth is not started.
    progress.cancelAfterSteps = 6;
    p->BtnPtoP.click();
    EXPECT_EQ(prompts.Count(), 0) << prompts.LastText().toStdString();
    ASSERT_FALSE(progress.made.isEmpty());
    EXPECT_EQ(progress.made.last()->total, 16);
    EXPECT_EQ(progress.made.last()->steps, 6);
    EXPECT_TRUE(progress.made.last()->closed);
    EXPECT_EQ(p->model.rowCount(), 5);
    EXPECT_EQ(p->model.Value(4, 0), QVariant(5));
    EXPECT_EQ(Access(w).debugFiles().size(), 5);
    EXPECT_EQ(Access(w).runResultLines().size(), 5);
    EXPECT_EQ(QDir(pf.file("debug")).entryList(QDir::Files).size(), 5);
    // The rows made are results the Combine tab can use.
    EXPECT_TRUE(Access(w).hasP2pResults());
    EXPECT_EQ(combine->ImgP2pResultsExists.text(), "+");
    EXPECT_TRUE(combine->ChBAddP2p.isChecked());
}

TEST_F(P2pTab, LongFolderIsRefusedBeforeTheRun) {
    MobileService w;
    ASSERT_FALSE(w.StartFailed());
    UseMaps(w);
    Access(w).settings().topoPath = "/" + QString(300, u'a') + "/";
    Access(w).P2pPage()->BtnPtoP.click();
    ASSERT_EQ(prompts.Count(), 1);
    EXPECT_TRUE(prompts.LastText().contains(Access(w).settings().topoPath));
    EXPECT_EQ(Access(w).P2pPage()->model.rowCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(pf.file("debug")));
}

TEST_F(P2pTab, ExportWritesTheShownTableAndReportsFailures) {
    MobileService w;
    ASSERT_FALSE(w.StartFailed());
    UseMaps(w);
    ScriptedFileChooser chooser;
    // The second name is typed without an extension: the workbook's is added.
    chooser.Answer(pf.file("empty.xlsx")).Answer(pf.file("p2p")).Answer(pf.file("no/such/p2p.xlsx"));

    // A tab that has not run: one row of 23 empty names, and still no columns.
    ResultsLayoutDlgP2p* p = Access(w).P2pPage();
    p->BtnSaveToExcel.click();
    XlsxSheet empty;
    ASSERT_TRUE(ReadXlsxActiveSheet(pf.file("empty.xlsx"), empty));
    EXPECT_LE(empty.RowCount(), 1);
    for (int c = 0; c < 23; ++c)
        EXPECT_EQ(empty.DisplayText(0, c), "");
    EXPECT_EQ(p->model.columnCount(), 0);

    p->BtnPtoP.click();
    ASSERT_EQ(p->model.rowCount(), 16);
    p->BtnSaveToExcel.click();
    XlsxSheet s;
    ASSERT_TRUE(ReadXlsxActiveSheet(pf.file("p2p.xlsx"), s));
    EXPECT_EQ(s.RowCount(), 17);
    EXPECT_EQ(s.ColumnCount(), 23);
    EXPECT_EQ(s.DisplayText(0, 0), QString::fromUtf8("\u2116"));
    EXPECT_EQ(s.DisplayText(0, 1), "Station name");
    EXPECT_EQ(s.DisplayText(0, 8), "Station name");
    EXPECT_EQ(s.DisplayText(0, 22), "StationFile");
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 23; ++c) {
            // Numeric texts are stored as numbers.
            const QString shown = p->model.Text(r, c);
            double v = 0;
            if (IsTableNumber(shown, &v))
                EXPECT_DOUBLE_EQ(s.ValueText(r + 1, c).toDouble(), v) << r << "," << c;
            else
                EXPECT_EQ(s.DisplayText(r + 1, c), shown) << r << "," << c;
        }
    EXPECT_EQ(prompts.Count(), 0);

    // A workbook that cannot be written is reported with its path; the program goes on.
    p->BtnSaveToExcel.click();
    ASSERT_EQ(prompts.Count(), 1);
    EXPECT_TRUE(prompts.LastText().contains(pf.file("no/such/p2p.xlsx")));
    EXPECT_EQ(prompts.records.last().kind, uikit::PromptKind::Error);
    EXPECT_FALSE(QFileInfo::exists(pf.file("p2p")));
}

TEST_F(P2pTab, DebugFilesThatCannotBeOpenedAreNamed) {
    MobileService w;
    ASSERT_FALSE(w.StartFailed());
    UseMaps(w);
    Access(w).P2pPage()->BtnPtoP.click();
    ASSERT_EQ(Access(w).debugFiles().size(), 16);
    const QString first = QFileInfo(Access(w).debugFiles()[0]).canonicalFilePath();
    const QString gone = Access(w).debugFiles()[1];
    ASSERT_TRUE(QFile::remove(gone));
    prompts.Clear();
    struct Case {
        int row;
        bool viewer;   // a program opens files
        QString shown; // the message; "" for none
    } cases[] = {
        {0, true, ""},
        {0, false, "No program could open the debug file: " + first},
        {1, true, "The debug file does not exist any more: " + gone},
        {16, true, ""}, // past the run's rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        prompts.Clear();
        std::optional<UrlCatcher> viewer;
        if (c.viewer)
            viewer.emplace();
        w.OpenDebugFile(c.row);
        if (c.shown.isEmpty()) {
            EXPECT_EQ(prompts.Count(), 0) << prompts.LastText().toStdString();
        } else {
            ASSERT_EQ(prompts.Count(), 1);
            EXPECT_EQ(prompts.LastText(), c.shown);
            EXPECT_EQ(prompts.records.last().kind, uikit::PromptKind::Exclamation);
        }
    }
}

#include "P2pTabTest.moc"
