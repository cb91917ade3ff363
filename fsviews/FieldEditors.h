#pragma once
// The live controls of the field grid's value cells that uikit has no ready form of: a text
// editor checked by the field's converter and a drop list with an add button.
#include "uikit/Editors.h"

#include <QWidget>

class QToolButton;

namespace HCMFS {
class HcmConvert;
}

namespace fsviews {

// Refuses what the field's converter refuses, with the converter's message. The converter is
// not owned.
class ConvEditString : public uikit::EditString {
    Q_OBJECT
public:
    explicit ConvEditString(const HCMFS::HcmConvert* convert, QWidget* parent = nullptr);
    QString Refusal() const override;

private:
    const HCMFS::HcmConvert* convert_;
};

// A drop list and, beside its drop-down button, a button that asks for a text (AddToListPrompt)
// and adds it as an entry unless an entry already has it as key. The new entry is not chosen.
class ListFieldEditor : public QWidget {
    Q_OBJECT
public:
    explicit ListFieldEditor(QWidget* parent = nullptr);
    uikit::DropList* List() const { return list_; }
    QToolButton* AddButton() const { return add_; }
    // What the add button does once the user has typed `text`.
    void AddTyped(const QString& text);

private:
    uikit::DropList* list_;
    QToolButton* add_;
};

} // namespace fsviews
