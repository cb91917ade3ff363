/*
 * Supplies two controls for value cells: a text editor whose refusal check runs its current text
 * through a converter, and a drop list whose add button feeds the prompted text through AddTyped
 * into the list.
 */
#include "fsviews/FieldEditors.h"

#include "fsmodel/HcmConvert.h"
#include "fsviews/Selectors.h"
#include "fsviews/ViewArt.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QToolButton>

using namespace uikit;

namespace fsviews {

ConvEditString::ConvEditString(const HCMFS::HcmConvert* convert, QWidget* parent)
    : EditString(parent), convert_(convert) {}

QString ConvEditString::Refusal() const {
    // Without a converter the base class's check applies; with one, the converter's verdict
    // replaces that check instead of adding to it.
    if (!convert_)
        return EditString::Refusal();
    const HCMFS::ConvValue v = convert_->Scan(text());
    return v.IsError() ? v.error : QString();
}

ListFieldEditor::ListFieldEditor(QWidget* parent)
    : QWidget(parent), list_(new DropList(this)), add_(new QToolButton(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(list_, 1);
    row->addWidget(add_);
    add_->setObjectName(QStringLiteral("btn_Add"));
    add_->setIcon(QIcon(QPixmap::fromImage(FieldImages::ADD_2())));
    add_->setFocusPolicy(Qt::NoFocus);
    // Focus given to the whole control lands in the list, and the button takes none, so the pair
    // is one stop.
    setFocusProxy(list_);
    // A stop of the focus chain in its own right, so it can be given its place there.
    setFocusPolicy(list_->focusPolicy());
    connect(add_, &QToolButton::clicked, this, [this] { AddTyped(AddToListPrompt()); });
}

void ListFieldEditor::AddTyped(const QString& text) {
    if (list_->FindKey(text) < 0)
        list_->Add(text, text);
}

} // namespace fsviews
