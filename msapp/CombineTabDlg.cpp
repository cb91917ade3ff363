/*
 * Builds the form for the answer file and turns what it shows back into file data. The constructor
 * places the controls and pairs each header member with its editor in fields_, the table that
 * ShowHeader and ShownHeader both walk in the same order. ShowHeader keeps the header and the
 * texts as displayed, and ShownHeader compares against them to tell edited fields from untouched
 * ones. Fill passes a station file's header through AnswerHeader to ShowHeader and then rebuilds
 * the rows, from which ShownRemarks reads the 13Z texts. kColumns drives captions, widths, cells
 * and the remark lookup; column 0 holds the row number, so entry i sits in table column i + 1.
 */
#include "msapp/CombineTabDlg.h"

#include "msstation/CombineStatus.h"
#include "msstation/StationEditorFields.h"
#include "uikit/GridColumns.h"
#include "uikit/Layout.h"

#include <QFrame>
#include <QHeaderView>
#include <QStyle>
#include <algorithm>

using namespace uikit;
using namespace base;
using namespace msstation;

namespace velantra {

namespace {
struct ColumnDef {
    const char* caption;
    int width;
    // A pointer to member lets one loop read a different field for each column, as
    // `record.*field`.
    QByteArray StationRecord::*field;
};

// The record fields the table shows, after the row number; 13Y appears twice, 13X not at all.
const ColumnDef kColumns[] = {
    {"4A name of station", 160, &StationRecord::f4A},
    {"2W date of request", 60, &StationRecord::f2W},
    {"13Z remarks", 160, &StationRecord::f13Z},
    {"13Y status of coor", 30, &StationRecord::f13Y},
    {"4B country", 60, &StationRecord::f4B},
    {"4C coordinates", 100, &StationRecord::f4C},
    {"1A txFreq", 100, &StationRecord::f1A},
    {"1Y rxFreq", 100, &StationRecord::f1Y},
    {"1Z freq category", 60, &StationRecord::f1Z},
    {"6A class", 60, &StationRecord::f6A},
    {"6B service", 60, &StationRecord::f6B},
    {"6Z categ of use", 60, &StationRecord::f6Z},
    {"10Z ch.occup", 60, &StationRecord::f10Z},
    {"2C date of use", 60, &StationRecord::f2C},
    {"4Z height sea", 60, &StationRecord::f4Z},
    {"7A emission", 100, &StationRecord::f7A},
    {"8B1 power", 60, &StationRecord::f8B1},
    {"8B2 type ant", 60, &StationRecord::f8B2},
    {"9A azim", 60, &StationRecord::f9A},
    {"9B elev", 60, &StationRecord::f9B},
    {"9D polar", 60, &StationRecord::f9D},
    {"9G gain", 60, &StationRecord::f9G},
    {"9Y height ground", 60, &StationRecord::f9Y},
    {"9XH ant horiz", 60, &StationRecord::f9XH},
    {"9XV ant vert", 60, &StationRecord::f9XV},
    {"2Z data or coord", 60, &StationRecord::f2Z},
    {"13Y coord reference", 60, &StationRecord::f13Y},
    {"4D radius", 60, &StationRecord::f4D},
};

// For display only: ShowHeader keeps the untrimmed bytes in shown_, so surrounding spaces are not
// lost from a field nobody edits.
QString Trimmed(const QByteArray& b) {
    return QString::fromUtf8(b).trimmed();
}

// What a header field shows: a line's text or a list's chosen entry ("" for none).
QString ShownText(const QWidget* editor) {
    if (const auto* list = qobject_cast<const QComboBox*>(editor))
        return list->currentText();
    // The cast is unchecked, so an editor listed in fields_ must be a combo box or a QLineEdit.
    return static_cast<const QLineEdit*>(editor)->text();
}

// Chooses `value` in `list`, adding it when the list lacks it; an empty value chooses nothing.
void ChooseShown(DropList& list, const QString& value) {
    // Returning here keeps an empty value from being added to the list as a blank entry.
    if (value.isEmpty()) {
        list.SetNoValue();
        return;
    }
    // An added entry is not taken out again here. With O, D, N and A in the list, a header holding
    // X makes X a fifth entry that can still be chosen after the next header is shown.
    if (list.FindKey(value) < 0)
        list.Add(value);
    list.SetKey(value);
}

// A rich-text tip of codes and their meanings, one paragraph per code with a hanging indent.
QString TipParagraphs(const QList<std::pair<QString, QString>>& codes) {
    QString html;
    // Code and meaning are escaped, so a character such as < or & shows as itself instead of being
    // read as markup.
    for (const auto& [code, text] : codes)
        html += QStringLiteral("<p style=\"margin-top:0; margin-bottom:2px; margin-left:14px; "
                               "text-indent:-14px\"><b>%1</b> %2</p>")
                    .arg(code.toHtmlEscaped(), text.toHtmlEscaped());
    return html;
}

QList<std::pair<QString, QString>> StatusTipLines() {
    QList<std::pair<QString, QString>> lines;
    for (const auto& [code, text] : CoordStatusMeanings())
        lines.append({QString::fromLatin1(code), QString::fromUtf8(text)});
    return lines;
}
} // namespace

// The controls are members, so they are destroyed before the QWidget base deletes the children it
// still has. The caption labels made with new have no other owner than that base.
ResultLayoutDlgCombine::ResultLayoutDlgCombine(QWidget* parent) : QWidget(parent) {
    auto* lay = new LayoutPlacer(this, 1024, 536, LayoutPlacer::SizeOnly);
    statusLabel.setText(QStringLiteral("Combine results to construct answer"));
    lay->Add(&statusLabel, HSizePos(4, 116), TopPos(4, 24));
    auto label = [&](const QString& text, HPlace h, VPlace v) {
        auto* l = new QLabel(text, this);
        lay->Add(l, h, v);
        return l;
    };
    label(QStringLiteral(
              "Exceeding the limit permissible\nfiled strength more than dB \n(13Y,13Z fileds will be "
              "updated)"),
          LeftPos(204, 160), TopPos(36, 44));
    label(QStringLiteral("Calculated"), LeftPos(140, 52), TopPos(52, 19));
    struct KindRow {
        QCheckBox* option;
        const char* text;
        QLabel* image;
        QDoubleSpinBox* limit;
        int y;
    };
    // The three kinds share one layout: the option, the mark and the limit of a kind all use its
    // y, and the rows lie 40 apart (92, 132, 172).
    for (const KindRow& k :
         {KindRow{&ChBAddP2p, "Consider P2P results", &ImgP2pResultsExists, &ExceedP2p, 92},
          KindRow{&ChBAddLine, "Consider Line results", &ImgLineResultsExists, &ExceedLine, 132},
          KindRow{&ChBAddCrb, "Consider CBR results", &ImgCbrResultsExists, &ExceedCbr, 172}}) {
        k.option->setText(QString::fromLatin1(k.text));
        lay->Add(k.option, LeftPos(8, 120), TopPos(k.y, 20));
        lay->Add(k.image, LeftPos(152, 20), TopPos(k.y, 20));
        // A limit may be negative as well as positive, is held to one decimal and starts at 0.
        k.limit->setRange(-99.9, 99.9);
        k.limit->setDecimals(1);
        k.limit->setValue(0);
        lay->Add(k.limit, LeftPos(240, 64), TopPos(k.y, 20));
    }
    QLabel* jam =
        label(QStringLiteral("Status in 13Y if\ninterference exists"), LeftPos(380, 92), TopPos(44, 32));
    jam->setStyleSheet(QStringLiteral("color: rgb(169,27,0)"));
    lay->Add(&text13YJam, LeftPos(380, 88), TopPos(80, 20));
    QLabel* noJam =
        label(QStringLiteral("Status in 13Y if\nno interference"), LeftPos(380, 88), TopPos(132, 32));
    noJam->setStyleSheet(QStringLiteral("color: rgb(28,85,0)"));
    lay->Add(&text13YNoJam, LeftPos(380, 88), TopPos(168, 20));
    // Both lists get the same entries in the same order, so an index means the same status in
    // either of them.
    for (const QString& l : EditorListEntries(EditorList::CoordStatus)) {
        text13YJam.addItem(l);
        text13YNoJam.addItem(l);
    }
    // The start values are picked by position and not by letter: the last entry for interference,
    // and index 2, the third entry, for none. Reordering the EditorList::CoordStatus entries
    // therefore changes both defaults.
    text13YJam.setCurrentIndex(text13YJam.count() - 1);
    text13YNoJam.setCurrentIndex(2);

    const char* left[] = {"[01] File number on media",
                          "[02] File contents",
                          "[03] File contents code",
                          "[04] Originating Country",
                          "[05] E-mail address",
                          "[06] Phone",
                          "[07] Telefax"};
    const char* right[] = {"[08] Name of res. person",    "[09] Number of records",  "[10] Writing date",
                           "[11] Destination country",    "[12] Unique file number", "[13] File version",
                           "[14] Reserved for future use"};
    QWidget* leftFields[] = {&h01, &h02, &h03, &h04, &h05, &h06, &h07};
    QWidget* rightFields[] = {&h08, &h09, &h10, &h11, &h12, &h13, &h14};
    // Captions and fields are matched by index alone, so the four arrays must stay in step. Rows
    // are 24 apart: i = 0 lies at y = 32 and i = 6 at 32 + 144 = 176.
    for (int i = 0; i < 7; ++i) {
        const int y = 32 + 24 * i;
        label(QString::fromUtf8(left[i]), LeftPos(488, 136), TopPos(y, 20));
        lay->Add(leftFields[i], LeftPos(628, 120), TopPos(y, 20));
        label(QString::fromUtf8(right[i]), LeftPos(760, 140), TopPos(y, 20));
        lay->Add(rightFields[i], LeftPos(900, 120), TopPos(y, 20));
    }
    // The header fields hold what the station-file header holds.
    const std::pair<EditString*, int> texts[] = {{&h02, 80}, {&h04, 3},  {&h05, 40}, {&h06, 20},
                                                 {&h07, 20}, {&h08, 20}, {&h13, 3},  {&h14, 7}};
    for (const auto& [field, max] : texts)
        field->SetMaxChars(max);
    // Counts: digits only, so the length limit is the range's upper end.
    const std::tuple<EditInt*, int, int> counts[] = {{&h01, 99, 2}, {&h09, 999999, 6}, {&h12, 999999, 6}};
    for (const auto& [field, max, chars] : counts) {
        field->SetRange(0, max);
        field->SetMaxChars(chars);
        field->SetDigitsOnly();
    }
    // Fill gives AnswerHeader the number of stations, so the count is not left to typing.
    h09.setReadOnly(true);
    // The date is typed and shown in the program's date form; the file keeps it as DDMMYYYY.
    h10.setMaxLength(10);
    // Only h03 gets fixed entries. h11 gets none in this constructor; ChooseShown adds the code
    // that a header brings.
    for (const char* c : {"O", "D", "N", "A"})
        h03.Add(QString::fromLatin1(c));
    const QString statusTip = TipParagraphs(StatusTipLines());
    text13YJam.setToolTip(statusTip);
    text13YNoJam.setToolTip(statusTip);
    h03.setToolTip(TipParagraphs({{"O", "overall list (only statuses C, E, F, G, H, P)"},
                                  {"D", "deletions (only statuses W, R)"},
                                  {"N", "new entries (only statuses A, B, D, P)"},
                                  {"A", "answer (only statuses C, D, E, F, G, H, Z)"}}));
    using H = StationFileHeader;
    // Must be filled before the ShowHeader call at the end of the constructor. The order also
    // matters, because shownTexts_ holds its texts by position in this array.
    fields_ = {{{&H::H01, &h01},
                {&H::H02, &h02},
                {&H::H03, &h03},
                {&H::H04, &h04},
                {&H::H05, &h05},
                {&H::H06, &h06},
                {&H::H07, &h07},
                {&H::H08, &h08},
                {&H::H09, &h09},
                {&H::H10, &h10},
                {&H::H11, &h11},
                {&H::H12, &h12},
                {&H::H13, &h13},
                {&H::H14, &h14}}};

    QFont bold = font();
    bold.setBold(true);
    const std::tuple<QPushButton*, const char*, int, int> buttons[] = {
        {&BtnUpdate, "Update station file", 8, 216},
        {&BtnSaveToFile, "Save to file", 128, 216},
        {&BtnClearTable, "Clear table", 908, 212}};
    for (const auto& [b, text, x, y] : buttons) {
        b->setText(QString::fromLatin1(text));
        b->setFont(bold);
        lay->Add(b, LeftPos(x, 112), TopPos(y, 28));
    }
    lay->Add(&Table, HSizePos(8, 4), VSizePos(248, 4));

    Table.setColumnCount(1 + int(std::size(kColumns)));
    // U+2116 is the numero sign, the caption of the row number column that comes before the
    // kColumns entries.
    QStringList captions{QString(QChar(0x2116))};
    for (const ColumnDef& c : kColumns)
        captions << QString::fromLatin1(c.caption);
    Table.setHorizontalHeaderLabels(captions);
    Table.setColumnWidth(0, 30);
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        Table.setColumnWidth(i + 1, kColumns[i].width);
    // Runs after the widths are set, because it takes each column's current width as the least
    // one.
    for (int c = 0; c < Table.columnCount(); ++c)
        SetLeastWidth(*Table.horizontalHeader(), c, Table.columnWidth(c));
    ShowCutCellTips(Table);
    // Only the remarks are editable; the answer is saved with them.
    Table.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    connect(&BtnClearTable, &QPushButton::clicked, this, [this] { ClearTable(); });
    UpdateState(false, false, false);
    // An empty header gives ShownHeader texts to compare with even before the first Fill.
    ShowHeader({});
}

// Each call sets the options anew from the flags and so replaces what the user ticked.
// UpdateState(true, false, false) shows + for P2P and - for the other two, and leaves only the P2P
// option checked.
void ResultLayoutDlgCombine::UpdateState(bool p2p, bool line, bool cbr) {
    const std::tuple<QLabel*, QCheckBox*, bool> kinds[] = {{&ImgP2pResultsExists, &ChBAddP2p, p2p},
                                                           {&ImgLineResultsExists, &ChBAddLine, line},
                                                           {&ImgCbrResultsExists, &ChBAddCrb, cbr}};
    for (const auto& [image, option, has] : kinds) {
        image->setText(has ? QStringLiteral("+") : QStringLiteral("-"));
        option->setChecked(has);
    }
}

void ResultLayoutDlgCombine::ClearTable() {
    // Only the rows go. The header fields and the texts remembered for them stay, while
    // ShownRemarks returns an empty list.
    Table.setRowCount(0);
}

void ResultLayoutDlgCombine::ShowHeader(const StationFileHeader& header) {
    shown_ = header;
    // Emptied first and then appended to in the order of fields_, so text i belongs to field i.
    shownTexts_.clear();
    for (const auto& [member, editor] : fields_) {
        const QString value = Trimmed(header.*member);
        // The date is handled before the general cases, which would put the file's digits, such as
        // 05032024, into the field in place of the program's date form.
        if (editor == &h10)
            h10.SetValue(EditorDateFromPart(value.toLatin1()));
        else if (auto* list = qobject_cast<DropList*>(editor))
            ChooseShown(*list, value);
        else
            static_cast<QLineEdit*>(editor)->setText(value);
        // The text is read back from the editor instead of copying `value`, because the two can
        // differ: the date field shows another form than the file holds, and would otherwise count
        // as edited at once.
        shownTexts_ << ShownText(editor);
    }
}

StationFileHeader ResultLayoutDlgCombine::ShownHeader() const {
    StationFileHeader h;
    for (size_t i = 0; i < fields_.size(); ++i) {
        const auto& [member, editor] = fields_[i];
        const QString text = ShownText(editor);
        // Equal text means untouched, so the original bytes go back. With H05 stored as " ab " the
        // field shows "ab": left alone it returns " ab ", changed to "abc" it returns "abc". An
        // edit that was typed back also counts as untouched. A date edited to nothing gives empty
        // bytes.
        if (text == shownTexts_.value(qsizetype(i)))
            h.*member = shown_.*member;
        else if (editor == &h10)
            h.*member = h10.Value().IsNull() ? QByteArray() : EditorDateToPart(h10.Value());
        else
            h.*member = text.toUtf8();
    }
    return h;
}

QStringList ResultLayoutDlgCombine::ShownRemarks() const {
    int column = 0;
    // The search has no end check, so kColumns must keep its 13Z entry. It now stands at index 2,
    // which makes it table column 3.
    while (kColumns[column].field != &StationRecord::f13Z)
        ++column;
    QStringList remarks;
    for (int r = 0; r < Table.rowCount(); ++r) {
        // A row without a cell gives an empty text instead of being skipped, so remark r stays
        // with row r.
        const QTableWidgetItem* cell = Table.item(r, column + 1);
        remarks << (cell ? cell->text() : QString());
    }
    return remarks;
}

void ResultLayoutDlgCombine::Fill(const StationFile& file, const QDate& today) {
    // The header made by AnswerHeader becomes the one to compare with, so the values it changed do
    // not count as the user's edits.
    ShowHeader(
        AnswerHeader(file.header, file.stations.size(), Date{today.year(), today.month(), today.day()}));

    // Going through zero rows drops the old cells, remarks included, before the new rows are made.
    Table.setRowCount(0);
    Table.setRowCount(int(file.stations.size()));
    for (int r = 0; r < file.stations.size(); ++r) {
        // The table takes ownership of an item passed to setItem, so none of these is deleted
        // here.
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
        Table.setItem(r, 0, number);
        for (int c = 0; c < int(std::size(kColumns)); ++c) {
            auto* cell = new QTableWidgetItem(QString::fromUtf8(file.stations[r].*kColumns[c].field));
            // Items are editable by default, so the flag is taken away from every cell except
            // those of the 13Z column.
            if (kColumns[c].field != &StationRecord::f13Z)
                cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            Table.setItem(r, c + 1, cell);
        }
    }
    // Every caption and value is shown whole; the view measures only the rows it shows.
    for (int c = 0; c < Table.columnCount(); ++c) {
        // Fitting to the contents may also narrow a column, so the wider of the two widths wins:
        // 160 before and 90 needed stays 160, while 210 needed gives 210. The starting point is
        // the current width, so a column widened by one Fill does not shrink at the next.
        const int drawn = Table.columnWidth(c);
        Table.resizeColumnToContents(c);
        Table.setColumnWidth(c, std::max(drawn, Table.columnWidth(c)));
    }
}

} // namespace velantra
