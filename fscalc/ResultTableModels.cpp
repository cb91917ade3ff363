/*
 * Supplies the column tables, the cell texts and the row handling of three result grids. Each grid
 * pairs a constant column array with an enum of positions, so a column is added or moved in both
 * together. A view calls data(), which answers column 0 itself and passes the other columns to the
 * subclass's CellText, where values and error codes become text. SetRow, SetRows and Clear replace
 * the content inside a model reset, so attached views drop their old indexes and ask again.
 */
#include "fscalc/ResultTableModels.h"

#include "base/Format.h"
#include "base/Tr.h"
#include "fsmodel/ErrorCodes.h"

#include <iterator>

namespace fscalc {

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

// The order must follow the S_ enum, because CellText picks a field by position. The ids are fixed
// names for look-ups; the captions go through tr_ and may change with the language.
constexpr ResultColumn kSingleColumns[] = {
    {"T_No", "№", 50, kLeft},
    {"TX_NAME", "txName", 150, kLeft},
    {"PRX_NAME", "prxName", 150, kLeft},
    {"PTX_NAME", "ptxName", 150, kLeft},
    {"RX_NAME", "rxName", 150, kLeft},
    {"T_TD", "TD", 150, kCentre},
    {"TX_COUNTRY", "txCountry", 50, kLeft},
    {"RX_COUNTRY", "rxCountry", 50, kLeft},
    {"I_I", "I", 150, kCentre},
    {"T_O_AREA", "O_AREA", 150, kCentre},
    {"T_NFD", "NFD", 50, kCentre},
    {"T_MD", "MD", 100, kCentre},
    {"T_A_TOT", "A_TOT", 100, kCentre},
    {"T_Error", "Error", 150, kLeft},
};

// The eight names stand in the order of ListGridRow::names and the six values from T_TD to T_A_TOT
// in the order of ListGridRow::values, since CellText turns the column into an index of those
// arrays.
constexpr ResultColumn kListColumns[] = {
    {"T_No", "№", 50, kLeft},
    {"TX_TEST_NAME", "TX_TEST", 150, kLeft},
    {"PRX_TEST_NAME", "PRX_TEST", 150, kLeft},
    {"PTX_TEST_NAME", "PTX_TEST", 150, kLeft},
    {"RX_TEST_NAME", "RX_TEST", 150, kLeft},
    {"TX_REF_NAME", "TX_REF", 150, kLeft},
    {"PRX_REF_NAME", "PRX_REF", 150, kLeft},
    {"PTX_REF_NAME", "PTX_REF", 150, kLeft},
    {"RX_REF_NAME", "RX_REF", 150, kLeft},
    {"TX_COUNTRY", "TX_COUNTRY", 50, kCentre},
    {"PX_COUNTRY", "PX_COUNTRY", 50, kCentre},
    {"RX_COUNTRY", "RX_COUNTRY", 50, kCentre},
    {"T_TD", "TD", 150, kCentre},
    {"I_I", "I", 150, kCentre},
    {"T_O_AREA", "O_AREA", 150, kCentre},
    {"T_NFD", "NFD", 50, kCentre},
    {"T_MD", "MD", 100, kCentre},
    {"T_A_TOT", "A_TOT", 100, kCentre},
    {"T_Error", "Error", 150, kLeft},
};

// The error column's id is "Error" here but "T_Error" in the other two grids, so a look-up by id
// has to use this grid's spelling.
constexpr ResultColumn kTriggerColumns[] = {
    {"T_No", "№", 50, kLeft},         {"NAME", "NAME", 150, kLeft},
    {"REF", "REFERENCE", 150, kLeft}, {"COUNTRIES", "COUNTRIES", 150, kLeft},
    {"Error", "Error", 150, kLeft},
};

// Columns of the single grid.
enum {
    // Has to stay 0: data() numbers the rows in column 0 whatever the grid.
    S_No,
    S_Tx,
    S_Prx,
    S_Ptx,
    S_Rx,
    S_Td,
    S_TxCountry,
    S_RxCountry,
    S_I,
    S_OArea,
    S_Nfd,
    S_Md,
    S_ATot,
    S_Error
};
// Columns of the list grid: the eight names, the three countries, then the values in `Shown` order.
enum { L_No, L_FirstName, L_TxCountry = 9, L_PrCountry, L_RxCountry, L_FirstValue, L_Error = 18 };
enum { T_No, T_Name, T_Ref, T_Countries, T_Error };
// These checks compare lengths only. Two swapped columns would still compile and show values under
// the wrong caption.
static_assert(std::size(kSingleColumns) == S_Error + 1);
// L_FirstValue is 12, so columns 12 to 17 are the six values and 18 is the error.
static_assert(std::size(kListColumns) == L_Error + 1 && L_Error - L_FirstValue == 6);
static_assert(std::size(kTriggerColumns) == T_Error + 1);

} // namespace

// The span refers to a constant array that lives as long as the program, so callers may keep it.
std::span<const ResultColumn> SingleResultColumns() {
    return kSingleColumns;
}

std::span<const ResultColumn> ListResultColumns() {
    return kListColumns;
}

std::span<const ResultColumn> TriggerResultColumns() {
    return kTriggerColumns;
}

// Four decimals in each case: -2222 gives "-2222.0000" and 0.00001 gives "0.0000".
QString ResultValueText(double v) {
    return base::FormatC("%.4f", v);
}

QString ResultErrorText(int code) {
    return fsmodel::GetHcmError(code).ToString();
}

// ---- ResultTableModel

ResultTableModel::ResultTableModel(std::span<const ResultColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(columns) {}

QString ResultTableModel::ColumnId(int column) const {
    return column >= 0 && column < int(columns_.size()) ? QString::fromLatin1(columns_[column].id)
                                                        : QString();
}

// Compares exactly, case included, and stops at the first match.
int ResultTableModel::FindColumn(const QString& id) const {
    for (int c = 0; c < int(columns_.size()); ++c)
        if (id == QLatin1String(columns_[c].id))
            return c;
    return -1;
}

std::vector<int> ResultTableModel::MinWidths() const {
    std::vector<int> widths;
    for (const ResultColumn& c : columns_)
        widths.push_back(c.minWidth);
    return widths;
}

// The table is flat: a valid parent is a cell, and cells have no children.
int ResultTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

// Checks the column only; a row outside the table is left to CellText, which answers it with an
// empty text.
QVariant ResultTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= int(columns_.size()))
        return {};
    if (role == Qt::DisplayRole) {
        // The row number goes out as an int, not as CellText's string, so a sort on this role puts
        // 10 after 9 and not after 1.
        if (index.column() == 0)
            return index.row() + 1;
        return CellText(index.row(), index.column());
    }
    // Qt reads this role from the variant as a plain int, hence the cast from the flags type.
    if (role == Qt::TextAlignmentRole)
        return int(columns_[index.column()].cell);
    return {};
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The row indicator carries no numbers: "T_No" is a column of its own.
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return {};
    const ResultColumn& c = columns_[section];
    switch (role) {
    case Qt::DisplayRole:
        return base::tr_(c.caption);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    // The two own roles let a view find a column by its id and size it without knowing the column
    // arrays.
    case kColumnIdRole:
        return QString::fromLatin1(c.id);
    case kMinWidthRole:
        return c.minWidth;
    default:
        return {};
    }
}

// ---- SingleResultModel

SingleResultModel::SingleResultModel(QObject* parent) : ResultTableModel(kSingleColumns, parent) {}

// The row is copied, so the caller's may go away afterwards. row_ and shown_ change within one
// reset, and no view sees one without the other.
void SingleResultModel::SetRow(const SingleCalcResultRow& row) {
    beginResetModel();
    row_ = row;
    shown_ = true;
    endResetModel();
}

void SingleResultModel::Clear() {
    beginResetModel();
    // Hiding the row would be enough for the view; emptying it also lets go of the old texts.
    row_ = SingleCalcResultRow();
    shown_ = false;
    endResetModel();
}

int SingleResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !shown_ ? 0 : 1;
}

// Tests shown_ itself, because callers can reach it directly without asking rowCount first.
QString SingleResultModel::CellText(int row, int column) const {
    if (row != 0 || !shown_)
        return QString();
    const SingleCalcResultRow& r = row_;
    switch (column) {
    case S_No:
        return QStringLiteral("1");
    case S_Tx:
        return r.txName;
    case S_Prx:
        return r.prxName;
    case S_Ptx:
        return r.ptxName;
    case S_Rx:
        return r.rxName;
    case S_Td:
        return ResultValueText(r.td);
    case S_TxCountry:
        return r.txCountry;
    case S_RxCountry:
        return r.rxCountry;
    case S_I:
        return ResultValueText(r.i);
    case S_OArea:
        return ResultValueText(r.o_area);
    case S_Nfd:
        return ResultValueText(r.nfd);
    case S_Md:
        return ResultValueText(r.md);
    case S_ATot:
        return ResultValueText(r.a_tot);
    case S_Error:
        return ResultErrorText(r.error);
    default:
        return QString();
    }
}

// ---- ListResultModel

ListResultModel::ListResultModel(QObject* parent) : ShownRowsModel(kListColumns, parent) {}

void ListResultModel::SetRows(const std::vector<CalcResultRow>& rows) {
    Fill(rows, [](const CalcResultRow& r) {
        // The initialiser is positional: the order of names and values here decides what stands
        // under each caption, and a swap of two doubles would compile unnoticed.
        return ListGridRow{{r.txTestName, r.prxTestName, r.ptxTestName, r.rxTestName, r.txRefName,
                            r.prxRefName, r.ptxRefName, r.rxRefName},
                           r.txCountry,
                           r.prCountry,
                           r.rxCountry,
                           {r.td, r.i, r.o_area, r.nfd, r.md, r.a_tot},
                           r.error};
    });
}

QString ListResultModel::CellText(int row, int column) const {
    // Points into the stored rows and holds only until the next SetRows or Clear.
    const ListGridRow* shown = RowAt(row);
    if (!shown)
        return QString();
    const ListGridRow& r = *shown;
    if (column == L_No)
        return QString::number(row + 1);
    // Column 5 gives names[4], the Tx name of the reference file, which is the column headed
    // TX_REF.
    if (column >= L_FirstName && column < L_TxCountry)
        return r.names[column - L_FirstName];
    if (column == L_TxCountry)
        return r.txCountry;
    if (column == L_PrCountry)
        return r.prCountry;
    if (column == L_RxCountry)
        return r.rxCountry;
    // Column 14 gives values[2], which is o_area.
    if (column >= L_FirstValue && column < L_Error)
        return ResultValueText(r.values[column - L_FirstValue]);
    if (column == L_Error)
        return ResultErrorText(r.error);
    return QString();
}

// ---- TriggerResultModel

TriggerResultModel::TriggerResultModel(QObject* parent) : ShownRowsModel(kTriggerColumns, parent) {}

void TriggerResultModel::SetRows(const std::vector<TriggerResultRow>& rows) {
    Fill(rows, [](const TriggerResultRow& r) {
        // Positional as well: three of the four fields are strings, so the compiler would not
        // notice a changed order.
        return TriggerGridRow{r.name, r.reference, r.countries, r.error};
    });
}

// The number comes from the row's position, so it restarts at 1 with each new set of rows.
QString TriggerResultModel::CellText(int row, int column) const {
    const TriggerGridRow* shown = RowAt(row);
    if (!shown)
        return QString();
    const TriggerGridRow& r = *shown;
    switch (column) {
    case T_No:
        return QString::number(row + 1);
    case T_Name:
        return r.name;
    case T_Ref:
        return r.reference;
    case T_Countries:
        return r.countries;
    case T_Error:
        return ResultErrorText(r.error);
    default:
        return QString();
    }
}

} // namespace fscalc
