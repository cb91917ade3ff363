// The result grids' tables: columns by id with captions, least widths and alignments, and the
// cell texts of single, list and trigger rows.
#include "fscalc/ResultTableModels.h"
#include "fsmodel/ErrorCodes.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace fscalc;

namespace {

// The texts of row `row`, cell by cell, "|" between them.
QString RowText(const QAbstractItemModel& m, int row) {
    QStringList cells;
    for (int c = 0; c < m.columnCount(); ++c)
        cells << m.index(row, c).data().toString();
    return cells.join(u'|');
}

QString Column(const ResultTableModel& m, const char* id, int row) {
    const int c = m.FindColumn(QString::fromLatin1(id));
    EXPECT_GE(c, 0) << id;
    return m.index(row, c).data().toString();
}

SingleCalcResultRow Single(int error) {
    SingleCalcResultRow r;
    r.id = 77;
    r.txName = QStringLiteral("Tx A");
    r.prxName = QStringLiteral("Prx B");
    r.ptxName = QStringLiteral("Ptx C");
    r.rxName = QStringLiteral("Rx D");
    r.txCountry = QStringLiteral("HRV");
    r.rxCountry = QStringLiteral("SVN");
    r.td = 12.345678;
    r.i = -150.00004;
    r.o_area = 0.5;
    r.nfd = 3;
    r.md = 0.00005;
    r.a_tot = 170.99996;
    r.error = error;
    return r;
}

TEST(ResultTableModels, ColumnsIdsCaptionsWidthsAndAlignment) {
    struct Case {
        std::span<const ResultColumn> columns;
        const char* ids;
        const char* captions;
        const char* widths;
        const char* centred; // "c" centred, "l" left and vertically centred
    };
    const Case cases[] = {
        {SingleResultColumns(),
         "T_No TX_NAME PRX_NAME PTX_NAME RX_NAME T_TD TX_COUNTRY RX_COUNTRY I_I T_O_AREA T_NFD T_MD "
         "T_A_TOT T_Error",
         "№ txName prxName ptxName rxName TD txCountry rxCountry I O_AREA NFD MD A_TOT Error",
         "50 150 150 150 150 150 50 50 150 150 50 100 100 150", "lllllcllcccccl"},
        {ListResultColumns(),
         "T_No TX_TEST_NAME PRX_TEST_NAME PTX_TEST_NAME RX_TEST_NAME TX_REF_NAME PRX_REF_NAME "
         "PTX_REF_NAME RX_REF_NAME TX_COUNTRY PX_COUNTRY RX_COUNTRY T_TD I_I T_O_AREA T_NFD T_MD T_A_TOT "
         "T_Error",
         "№ TX_TEST PRX_TEST PTX_TEST RX_TEST TX_REF PRX_REF PTX_REF RX_REF TX_COUNTRY PX_COUNTRY "
         "RX_COUNTRY TD I O_AREA NFD MD A_TOT Error",
         "50 150 150 150 150 150 150 150 150 50 50 50 150 150 150 50 100 100 150", "lllllllllcccccccccl"},
        {TriggerResultColumns(), "T_No NAME REF COUNTRIES Error", "№ NAME REFERENCE COUNTRIES Error",
         "50 150 150 150 150", "lllll"},
    };
    SingleResultModel single;
    ListResultModel list;
    TriggerResultModel trigger;
    const ResultTableModel* models[] = {&single, &list, &trigger};
    for (int k = 0; k < 3; ++k) {
        const Case& c = cases[k];
        const ResultTableModel& m = *models[k];
        SCOPED_TRACE(k);
        const QStringList ids = QString::fromUtf8(c.ids).split(u' ');
        const QStringList captions = QString::fromUtf8(c.captions).split(u' ');
        const QStringList widths = QString::fromLatin1(c.widths).split(u' ');
        ASSERT_EQ(m.columnCount(), ids.size());
        ASSERT_EQ(int(c.columns.size()), ids.size());
        const std::vector<int> minWidths = m.MinWidths();
        for (int col = 0; col < ids.size(); ++col) {
            SCOPED_TRACE(ids[col].toStdString());
            EXPECT_EQ(m.ColumnId(col), ids[col]);
            EXPECT_EQ(m.FindColumn(ids[col]), col);
            EXPECT_EQ(m.headerData(col, Qt::Horizontal, kColumnIdRole).toString(), ids[col]);
            EXPECT_EQ(m.headerData(col, Qt::Horizontal).toString(), captions[col]);
            EXPECT_EQ(m.headerData(col, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
            EXPECT_EQ(m.headerData(col, Qt::Horizontal, kMinWidthRole).toInt(), widths[col].toInt());
            EXPECT_EQ(minWidths[size_t(col)], widths[col].toInt());
            const Qt::Alignment want =
                c.centred[col] == 'c' ? Qt::Alignment(Qt::AlignCenter) : Qt::AlignLeft | Qt::AlignVCenter;
            EXPECT_EQ(c.columns[size_t(col)].cell, want);
        }
        EXPECT_EQ(m.FindColumn(QStringLiteral("NOPE")), -1);
        EXPECT_EQ(m.rowCount(), 0);
    }
}

TEST(ResultTableModels, CellAlignmentComesWithTheData) {
    SingleResultModel m;
    m.SetRow(Single(0));
    EXPECT_EQ(m.index(0, m.FindColumn("T_TD")).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(m.index(0, m.FindColumn("TX_NAME")).data(Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_FALSE(m.headerData(0, Qt::Vertical).isValid());
}

TEST(ResultTableModels, SingleRowFills) {
    SingleCalcResultRow stopped;
    stopped.Clear();
    stopped.error = 1000;
    const QString stoppedError = fsmodel::GetHcmError(1000).ToString();
    struct Case {
        const char* what;
        SingleCalcResultRow row;
        QString text;
    };
    const Case cases[] = {
        {"success", Single(0),
         "1|Tx A|Prx B|Ptx C|Rx D|12.3457|HRV|SVN|-150.0000|0.5000|3.0000|0.0001|171.0000|0: There are no "
         "errors"},
        {"stopped before the engine", stopped,
         "1|||||-2222.0000|||-2222.0000|-2222.0000|-2222.0000|-2222.0000|-2222.0000|" + stoppedError},
        {"unknown code", Single(987654),
         "1|Tx A|Prx B|Ptx C|Rx D|12.3457|HRV|SVN|-150.0000|0.5000|3.0000|0.0001|171.0000|"
         "-1: Unknown error code: 987654"},
    };
    SingleResultModel m;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m.SetRow(c.row);
        ASSERT_EQ(m.rowCount(), 1);
        EXPECT_EQ(RowText(m, 0), c.text);
        EXPECT_EQ(m.index(0, 0).data().toInt(), 1);
    }
    EXPECT_FALSE(stoppedError.startsWith(QStringLiteral("-1:")));
    m.Clear();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.columnCount(), 14);
}

TEST(ResultTableModels, ListRowsNumberedFromOneWhateverTheirIds) {
    std::vector<CalcResultRow> rows(3);
    rows[0].id = 40;
    rows[1].id = 7;
    rows[2].id = 40;
    // A transmitter row and a passive row: each fills only its own name columns.
    rows[0].txTestName = QStringLiteral("TT");
    rows[0].rxRefName = QStringLiteral("RR");
    rows[0].txCountry = QStringLiteral("HRV");
    rows[0].rxCountry = QStringLiteral("AUT");
    rows[0].td = 5;
    rows[0].error = 0;
    rows[1].txRefName = QStringLiteral("TR");
    rows[1].prxTestName = QStringLiteral("PRT");
    rows[1].ptxTestName = QStringLiteral("PTT");
    rows[1].rxRefName = QStringLiteral("RR2");
    rows[1].prCountry = QStringLiteral("SVN");
    rows[1].error = 987654;
    ListResultModel m;
    m.SetRows(rows);
    ASSERT_EQ(m.rowCount(), 3);
    EXPECT_EQ(RowText(m, 0), "1|TT|||||||RR|HRV||AUT|5.0000|-2222.0000|-2222.0000|-2222.0000|-2222.0000|"
                             "-2222.0000|0: There are no errors");
    EXPECT_EQ(RowText(m, 1), "2||PRT|PTT||TR|||RR2||SVN||-2222.0000|-2222.0000|-2222.0000|-2222.0000|"
                             "-2222.0000|-2222.0000|-1: Unknown error code: 987654");
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(m.index(r, 0).data().toInt(), r + 1);
    EXPECT_EQ(Column(m, "PX_COUNTRY", 1), "SVN");
    EXPECT_EQ(Column(m, "T_TD", 0), "5.0000");

    // The table holds its own copy.
    rows[0].txTestName = QStringLiteral("changed");
    EXPECT_EQ(Column(m, "TX_TEST_NAME", 0), "TT");

    m.SetRows({});
    EXPECT_EQ(m.rowCount(), 0);
    m.SetRows(rows);
    m.Clear();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.columnCount(), 19);
}

TEST(ResultTableModels, ValuesHaveFourDecimals) {
    const struct {
        double v;
        const char* text;
    } cases[] = {{0, "0.0000"},         {1.23456, "1.2346"},   {-2222, "-2222.0000"},
                 {1e6, "1000000.0000"}, {-0.00004, "-0.0000"}, {99.99996, "100.0000"}};
    for (const auto& c : cases)
        EXPECT_EQ(ResultValueText(c.v), QLatin1String(c.text)) << c.v;
}

TEST(ResultTableModels, TriggerRows) {
    std::vector<TriggerResultRow> rows(2);
    rows[0].id = 9;
    rows[0].name = QStringLiteral("North");
    rows[0].reference = QStringLiteral("HRV0001");
    rows[0].countries = QStringLiteral("AUT, SVN");
    rows[0].longitude = 15;
    rows[1].id = 9;
    rows[1].name = QStringLiteral("South");
    rows[1].error = 987654;
    TriggerResultModel m;
    m.SetRows(rows);
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(RowText(m, 0), "1|North|HRV0001|AUT, SVN|0: There are no errors");
    EXPECT_EQ(RowText(m, 1), "2|South|||-1: Unknown error code: 987654");
    m.Clear();
    EXPECT_EQ(m.rowCount(), 0);
}

TEST(ResultTableModels, OutsideTheTableNothing) {
    ListResultModel m;
    m.SetRows(std::vector<CalcResultRow>(1));
    EXPECT_EQ(m.CellText(1, 0), QString());
    EXPECT_EQ(m.CellText(-1, 0), QString());
    EXPECT_EQ(m.CellText(0, 19), QString());
    EXPECT_FALSE(m.index(0, 19).isValid());
    EXPECT_FALSE(m.headerData(19, Qt::Horizontal).isValid());
    EXPECT_EQ(m.ColumnId(19), QString());
}

} // namespace
