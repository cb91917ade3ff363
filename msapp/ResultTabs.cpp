/*
 * Builds the three result tabs in two steps. The base constructor makes the table, status line and
 * shared buttons and places them through one layout placer; each tab's constructor then adds its
 * own option fields to that same placer. Column widths are fitted again when the model gains
 * columns and when the tab is resized. The mode texts at the end are tied by their order to the
 * engine modes that the runs choose by index.
 */
#include "msapp/ResultTabs.h"

#include "uikit/GridColumns.h"
#include "uikit/Layout.h"
#include "uikit/TwoColourRows.h"

#include <QHeaderView>

using namespace uikit;

namespace velantra {

namespace {
// Changes a copy of the button's own font, so family and size stay as they were and only the
// weight differs.
void BoldCaption(QPushButton& b, const QString& text) {
    b.setText(text);
    QFont f = b.font();
    f.setBold(true);
    b.setFont(f);
}

// Four characters hold the longest values the tabs need, such as "99.9" or "-9.9"; a wider range
// would need a higher limit here.
void DoubleField(EditDoubleSpin& e, double min, double max) {
    e.SetRange(min, max);
    e.SetMaxChars(4);
}

// Three characters match the upper limit of 999 that the distance fields use.
void IntField(EditIntSpin& e, int min, int max) {
    e.SetRange(min, max);
    e.SetMaxChars(3);
}
} // namespace

// jsonRight is the distance of the Json button from the right edge, which differs by tab. The
// Excel button covers 4 to 116 from that edge and the Clear button 120 to 232, so a value below
// 232 would overlap them.
ResultsLayoutBase::ResultsLayoutBase(int jsonRight)
    : lay(new LayoutPlacer(this, 1060, 620, LayoutPlacer::SizeOnly)) {
    table.setModel(&model);
    // Rows keep the order in which the run added them.
    table.setSortingEnabled(false);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.verticalHeader()->hide();
    table.verticalHeader()->setDefaultSectionSize(table.fontMetrics().height() + 4);
    SetTwoColourRows(&table);
    ShowCutCellTips(table);
    BoldCaption(BtnSaveToExcel, QStringLiteral("Save to Excel"));
    BoldCaption(BtnClearTable, QStringLiteral("Clear table"));
    BoldCaption(BtnSaveToJson, QStringLiteral("Save to Json"));
    for (QFrame* f : {&separator1, &separator2}) {
        f->setFrameShape(QFrame::VLine);
        f->setFrameShadow(QFrame::Sunken);
    }
    statusLabel.setAlignment(Qt::AlignCenter);
    // The upper 128 units stay free for the options and the status line, the lower 40 for the row
    // of buttons.
    lay->Add(&table, HSizePos(4, 4), VSizePos(128, 40));
    lay->Add(&statusLabel, HSizePos(4, 8), TopPos(100, 24));
    lay->Add(&BtnSaveToExcel, RightPos(4, 112), BottomPos(4, 28));
    lay->Add(&BtnClearTable, RightPos(120, 112), BottomPos(4, 28));
    lay->Add(&BtnSaveToJson, RightPos(jsonRight, 112), BottomPos(4, 28));
    lay->Add(&separator1, LeftPos(264, 4), TopPos(16, 76));
    lay->Add(&separator2, LeftPos(532, 4), TopPos(16, 76));
    // Columns come and go with the runs; keep their widths in proportion.
    connect(&model, &QAbstractItemModel::columnsInserted, this, [this] { FitColumns(); });
}

// Only the text colour of the label's palette is replaced; its other colours stay.
void ResultsLayoutBase::PrepareStatus(const QFont& font, const QColor& ink) {
    statusLabel.setAlignment(Qt::AlignCenter);
    statusLabel.setFont(font);
    QPalette p = statusLabel.palette();
    p.setColor(QPalette::WindowText, ink);
    statusLabel.setPalette(p);
    statusLabel.setText(QStringLiteral("The calculation results are published here."));
}

// Gives a shown column the larger of two widths: its share of the table by relative width, and
// what its caption and sampled values need. The sum may therefore exceed the table's width. Within
// this class, added rows do not trigger a fit, so their texts count from the next call on.
void ResultsLayoutBase::FitColumns() {
    const QList<ResultColumn>& columns = model.Columns();
    int total = 0;
    for (const ResultColumn& c : columns)
        total += c.width;
    // Without columns, or with all widths 0, there is nothing to share out, and the division below
    // would be by zero. A resize before the first run can come here, as a Line or CBR run adds the
    // columns when it finds none.
    if (total <= 0)
        return;
    // The floor of 200 keeps the shares usable while the table is still very narrow.
    const int width = std::max(table.viewport()->width(), 200);
    const QFontMetrics fm = table.fontMetrics();
    const QFontMetrics headerFm = table.horizontalHeader()->fontMetrics();
    // The first rows stand for the column: the values of a column share their form.
    const int sampleRows = std::min(model.rowCount(), 200);
    const int padding = 2 * fm.horizontalAdvance(u'0');
    for (int i = 0; i < columns.size(); ++i) {
        // A relative width of 0 marks a column as hidden. It is set on every fit, so a column
        // whose width is no longer 0 shows again.
        table.setColumnHidden(i, columns[i].width == 0);
        if (columns[i].width == 0)
            continue;
        int need = std::max(CaptionWidth(*table.horizontalHeader(), i),
                            headerFm.horizontalAdvance(columns[i].header) + padding);
        for (int r = 0; r < sampleRows; ++r)
            need = std::max(need, fm.horizontalAdvance(model.Text(r, i)) + padding);
        // Multiplying before dividing keeps the whole-number share from falling to 0: with width
        // 1060, relative width 50 and total 1000 the share is 53. If the texts need 80, the column
        // gets 80.
        table.setColumnWidth(i, std::max(need, width * columns[i].width / total));
    }
}

void ResultsLayoutBase::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    FitColumns();
}

ResultsLayoutDlgP2p::ResultsLayoutDlgP2p() : ResultsLayoutBase(368) {
    ChBAnnex1PtoP.setText(QStringLiteral("Use Annex1"));
    permFsLabel.setText(QStringLiteral("Permissible filed strength [dB\u03BC/m]"));
    depolLossLabel.setText(QStringLiteral("Depolarization loss [dB]"));
    DoubleField(p2pPermFS, 0, 99.9);
    // The loss may be negative, down to -9.9, which just fits the four characters.
    DoubleField(p2pDepolLoss, -9.9, 99);
    BoldCaption(BtnPtoP, QStringLiteral("Calculate"));
    lay->Add(&drlPointToPoint, LeftPos(12, 240), TopPos(20, 20));
    lay->Add(&ChBAnnex1PtoP, LeftPos(276, 124), TopPos(20, 20));
    lay->Add(&permFsLabel, LeftPos(12, 176), TopPos(44, 20));
    lay->Add(&p2pPermFS, LeftPos(188, 64), TopPos(44, 20));
    lay->Add(&depolLossLabel, LeftPos(12, 176), TopPos(68, 20));
    lay->Add(&p2pDepolLoss, LeftPos(188, 64), TopPos(68, 20));
    lay->Add(&BtnPtoP, LeftPos(412, 112), TopPos(68, 28));
}

// The first line's fields stand in the left group and the second line's in the middle one,
// distance above field strength, so a pair reads downwards.
ResultsLayoutDlgLine::ResultsLayoutDlgLine() : ResultsLayoutBase(332) {
    countryLabel.setText(QStringLiteral("Country"));
    CorrectionCheckBox.setText(QStringLiteral("Correction for BW>5 MHz"));
    crossLabel.setText(QStringLiteral("1st calculation line [km]"));
    Line2CheckBox.setText(QStringLiteral("2nd calculation line [km]"));
    permFsLabel.setText(QStringLiteral("Perm. filed strength 1 [dB\u03BC/m]"));
    Label2Caption.setText(QStringLiteral("Perm. filed strength 2 [dB\u03BC/m]"));
    IntField(lineCross, 0, 999);
    IntField(lineCross2, 0, 999);
    DoubleField(linePermFS, 0, 99.9);
    DoubleField(linePermFS2, 0, 99.9);
    BoldCaption(BtnLine, QStringLiteral("Calculate"));
    lay->Add(&drlLine, LeftPos(12, 240), TopPos(20, 20));
    lay->Add(&countryLabel, LeftPos(284, 40), TopPos(20, 20));
    lay->Add(&lineLandTo, LeftPos(456, 64), TopPos(20, 20));
    lay->Add(&CorrectionCheckBox, LeftPos(544, 176), TopPos(20, 20));
    lay->Add(&crossLabel, LeftPos(12, 160), TopPos(44, 20));
    lay->Add(&lineCross, LeftPos(188, 64), TopPos(44, 20));
    lay->Add(&Line2CheckBox, LeftPos(284, 172), TopPos(44, 20));
    lay->Add(&lineCross2, LeftPos(456, 64), TopPos(44, 20));
    lay->Add(&permFsLabel, LeftPos(12, 164), TopPos(68, 20));
    lay->Add(&linePermFS, LeftPos(188, 64), TopPos(68, 20));
    lay->Add(&Label2Caption, LeftPos(284, 168), TopPos(68, 20));
    lay->Add(&linePermFS2, LeftPos(456, 64), TopPos(68, 20));
    lay->Add(&BtnLine, LeftPos(652, 112), TopPos(68, 28));
}

ResultsLayoutDlgCbr::ResultsLayoutDlgCbr() : ResultsLayoutBase(348) {
    crossLabel.setText(QStringLiteral("Cross border range [km]"));
    ChBAddEqTx.setText(QStringLiteral("Add Equivalent Tx"));
    permFsLabel.setText(QStringLiteral("Permissible filed strength [dB\u03BC/m]"));
    countryLabel.setText(QStringLiteral("Country"));
    ChBAnnex1Cbr.setText(QStringLiteral("Use Annex1"));
    IntField(cbrCross, 0, 999);
    DoubleField(cbrPermFS, 0, 99.9);
    BoldCaption(BtnCbr, QStringLiteral("Calculate"));
    lay->Add(&drlCbr, LeftPos(12, 240), TopPos(20, 20));
    lay->Add(&crossLabel, HSizePos(284, 608), TopPos(20, 20));
    lay->Add(&cbrCross, LeftPos(460, 64), TopPos(20, 20));
    lay->Add(&ChBAddEqTx, LeftPos(544, 224), TopPos(20, 20));
    lay->Add(&permFsLabel, HSizePos(12, 880), TopPos(44, 20));
    lay->Add(&cbrPermFS, LeftPos(188, 64), TopPos(44, 20));
    lay->Add(&countryLabel, HSizePos(284, 736), TopPos(44, 20));
    lay->Add(&cbrLandTo, LeftPos(460, 64), TopPos(44, 20));
    lay->Add(&ChBAnnex1Cbr, LeftPos(12, 124), TopPos(68, 20));
    lay->Add(&BtnCbr, LeftPos(652, 112), TopPos(68, 28));
}

// The run receives only the position in this list, not the number in the text, so reordering the
// entries changes what a choice means.
QStringList P2pModeTexts() {
    return {QStringLiteral("0 = normal Agreement"), QStringLiteral("10 = P2P non strict HCM t%=10"),
            QStringLiteral("11= P2P non strict HCM t%=50"), QStringLiteral("12 = P2P non strict HCM t%=1")};
}

// LineEngineMode turns positions 0, 1 and 2 into -9, -10 and -11, and any other index into -1. A
// new or moved entry needs the same change there.
QStringList LineModeTexts() {
    return {QStringLiteral("-9 = P2L non strict HCM t%=10 h2=3"),
            QStringLiteral("-10 = P2L non strict HCM t%=10 h2=10"),
            QStringLiteral("-11 = P2L non strict HCM t%=50 h2=3")};
}

// The extra first entry shifts the others by one against the Line list: position 1 is -9 here but
// -10 there. CbrEngineMode follows this order and gives -1 for position 0 and for no selection.
QStringList CbrModeTexts() {
    return {QStringLiteral("-1 = Coordination line calculation (h2 = 10m)"),
            QStringLiteral("-9 = P2L non strict HCM t%=10 h2=3"),
            QStringLiteral("-10 = P2L non strict HCM t%=10 h2=10"),
            QStringLiteral("-11 = P2L non strict HCM t%=50 h2=3")};
}

} // namespace velantra
