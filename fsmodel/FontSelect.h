#pragma once
// The "Font" dialog: a face, a size and bold, for the report window's text.
#include "uikit/AcceptDialog.h"
#include "uikit/Editors.h"

#include <QFont>
#include <QPushButton>
#include <QStringList>
#include <functional>

namespace fsmodel {

class FontSelect : public uikit::AcceptDialog {
    Q_OBJECT
public:
    // The faces are the standard, serif, sans-serif and monospace faces (keys 0 to 3), then
    // the installed families.
    explicit FontSelect(QWidget* parent = nullptr);
    // Over a given face table (index = key), for tests.
    explicit FontSelect(const QStringList& faces, QWidget* parent = nullptr);

    static QStringList SystemFaces();
    // The monospace face's key.
    static constexpr int MonospaceFace = 3;
    // Size of a font in the dialog's terms: its pixel height.
    static int FontHeight(const QFont& f);

    void Set(const QFont& f);
    QFont Get();

    QPushButton ok;
    QPushButton cancel;
    uikit::DropList cb_FontName;
    uikit::DropList cb_FontSize;
    uikit::Option ch_FontBold;
    uikit::LabelBox lb_Font;

    QFont font;
    std::function<void(const QFont&)> WhenChange;

private:
    void Build(const QStringList& faces);
    void Changed();
    // A height that the size list lacks (above 63) stays chosen until the user picks a size.
    int unlistedHeight_ = 0;
    QStringList faces_;
};

} // namespace fsmodel
