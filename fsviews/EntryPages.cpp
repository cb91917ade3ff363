#include "fsviews/EntryPages.h"

#include "base/Tr.h"
#include "fsmodel/FldCVE.h"
#include "fsviews/CellDisplays.h"
#include "fsviews/DialogValues.h"
#include "fsviews/LayGridCNV.h"
#include "fsviews/LayGridCpXp.h"
#include "fsviews/LayGridFA.h"
#include "uikit/Layout.h"
#include "uikit/WindowState.h"

#include <QFontMetrics>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace uikit;
using namespace fsmodel;
using namespace base;

namespace fsviews {

namespace {

// A code list for a field grid: the codes in order, editable where `editable` names them (all
// when it is null).
OneCveList CodeList(const QStringList& codes, const QStringList* editable = nullptr) {
    OneCveList list;
    list.reserve(codes.size());
    for (const QString& c : codes)
        list.append(HCMFS::FldCVE(c, !editable || editable->contains(c)));
    return list;
}

// The grids inside a page take the page's size, however small the dialog is made.
void Shrinkable(QWidget* w) {
    w->setMinimumSize(0, 0);
}

} // namespace

// ---- LayEntryGeneral, LayCoEntry

LayEntryGeneral::LayEntryGeneral(bool edit, QWidget* parent) : LayEntryGeneral(edit, {}, parent) {}

LayEntryGeneral::LayEntryGeneral(bool edit, const QStringList& editable, QWidget* parent)
    : QWidget(parent), cnv(new LayGridCNV(edit)), edit_(edit) {
    setObjectName(QStringLiteral("LayEntryGeneral"));
    auto* placer = new LayoutPlacer(this, 812, 496, LayoutPlacer::SizeOnly);
    placer->Add(cnv, HSizePos(0, 0), VSizePos(0, 0));
    Shrinkable(cnv);
    cnv->fields = CodeList(GeneralPageCodes(), editable.isEmpty() ? nullptr : &editable);
}

bool LayEntryGeneral::IsModified() const {
    return cnv->IsModified();
}

void LayEntryGeneral::Serialize(WindowState& state, const QString& key) {
    cnv->Serialize(state, key + QStringLiteral("/cnv"));
}

LayCoEntry::LayCoEntry(bool edit, QWidget* parent) : LayEntryGeneral(edit, CoEntryEditCodes(), parent) {}

// ---- LayEntryEquip

LayEntryEquip::LayEntryEquip(bool edit, QWidget* parent)
    : QWidget(parent), splitter(new QSplitter(Qt::Vertical)), label(new QLabel), cnv(new LayGridCNV(edit)),
      fa(new LayGridFA(edit)), edit_(edit) {
    setObjectName(QStringLiteral("LayEntryEquip"));
    auto* placer = new LayoutPlacer(this, 608, 372, LayoutPlacer::SizeOnly);
    placer->Add(splitter, HSizePos(0, 0), VSizePos(0, 0));

    // The caption bar sits on top of the mask grid, so it moves with it.
    auto* lower = new QWidget;
    auto* column = new QVBoxLayout(lower);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QFont& captionFont = GetItemGrid().HeaderFont();
    label->setFrameShape(QFrame::Box);
    label->setLineWidth(1);
    label->setFont(captionFont);
    label->setFixedHeight(2 * QFontMetrics(captionFont).height());
    label->setText(tr_(" Transmitter spectrum mask or receiver selectivity mask:"));
    column->addWidget(label);
    column->addWidget(fa, 1);

    splitter->addWidget(cnv);
    splitter->addWidget(lower);
    Shrinkable(cnv);
    // The six mask points and "Select Mask ..." stay in view below the caption, at the first size
    // and wherever the splitter is moved; the fields above give way down to three whole rows, which
    // a stored position cannot take from them either.
    fa->setMinimumSize(0, fa->HeightForRows(6));
    cnv->setMinimumHeight(cnv->HeightForRows(3));
    splitter->setChildrenCollapsible(false);
    // Room the page gains goes to the fields: the mask never has more than six points to show.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);

    cnv->fields = CodeList(EquipPageCodes());
    fa->pairs = TwoCveList::SpectrumMask();
}

bool LayEntryEquip::IsModified() const {
    return cnv->IsModified() || fa->IsModified();
}

void LayEntryEquip::Serialize(WindowState& state, const QString& key) {
    cnv->Serialize(state, key + QStringLiteral("/cnv"));
    fa->Serialize(state, key + QStringLiteral("/fa"));
    state.AddSplitter(key + QStringLiteral("/splitter"), splitter);
}

// ---- LayEntryAnt

LayEntryAnt::LayEntryAnt(bool edit, QWidget* parent)
    : QWidget(parent), splitter(new QSplitter(Qt::Vertical)), tab(new QTabWidget), cnv(new LayGridCNV(edit)),
      cp(new LayGridCpXp(edit)), xp(new LayGridCpXp(edit)), edit_(edit) {
    setObjectName(QStringLiteral("LayEntryAnt"));
    auto* placer = new LayoutPlacer(this, 400, 200, LayoutPlacer::SizeOnly);
    placer->Add(splitter, HSizePos(0, 0), VSizePos(0, 0));
    splitter->addWidget(cnv);
    splitter->addWidget(tab);
    splitter->setChildrenCollapsible(false);
    // Room for a few pattern points whatever the fields above would take: the points are what this
    // page is opened for as often as the fields.
    tab->setMinimumHeight(12 * QFontMetrics(tab->font()).height());
    tab->addTab(cp, tr_("Co-polar"));
    tab->addTab(xp, tr_("Cross-polar"));
    for (QWidget* w : std::initializer_list<QWidget*>{cnv, cp, xp})
        Shrinkable(w);
    // And three whole rows of the fields above the patterns, wherever the splitter or a stored
    // position would put it: gain, height and the pattern names are what the points are read with.
    cnv->setMinimumHeight(cnv->HeightForRows(3));

    cnv->fields = CodeList(AntPageCodes());
    cp->pattern = CpXpPattern::CoPolar();
    xp->pattern = CpXpPattern::CrossPolar();
}

bool LayEntryAnt::IsModified() const {
    return cnv->IsModified() || cp->IsModified() || xp->IsModified();
}

void LayEntryAnt::Serialize(WindowState& state, const QString& key) {
    state.AddSplitter(key + QStringLiteral("/splitter"), splitter);
    cnv->Serialize(state, key + QStringLiteral("/cnv"));
    state.AddCustom(
        key + QStringLiteral("/tab"), [this] { return QByteArray::number(tab->currentIndex()); },
        [this](const QByteArray& bytes) {
            bool ok = false;
            const int page = bytes.toInt(&ok);
            if (!ok || page < 0 || page >= tab->count())
                return false;
            tab->setCurrentIndex(page);
            return true;
        });
    cp->Serialize(state, key + QStringLiteral("/cp"));
    xp->Serialize(state, key + QStringLiteral("/xp"));
}

} // namespace fsviews
