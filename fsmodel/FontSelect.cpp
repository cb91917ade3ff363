/*
 * Lets the user put a font together from a face list, a pixel size from 6 to 63 and a bold box. A
 * user's change in one of these controls goes through Changed, which rebuilds the font with Get
 * and hands it to WhenChange. Set works the other way, loading the controls from a font with their
 * signals blocked. Both directions rely on the face list's keys being positions in faces_, and on
 * unlistedHeight_ standing in for a size that the list cannot show.
 */
#include "fsmodel/FontSelect.h"

#include "base/Tr.h"
#include "uikit/Layout.h"
#include "uikit/WorkWindowKeys.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <cmath>

using namespace uikit;
using namespace base;

namespace fsmodel {

// QFontInfo resolves the generic requests to the families actually in use. The first four must
// stay in this order, since MonospaceFace is the fixed index 3. Repeated names are left in,
// because dropping one here would shift the keys; Build skips them instead.
QStringList FontSelect::SystemFaces() {
    QFont serif(QStringLiteral("serif"));
    serif.setStyleHint(QFont::Serif);
    QFont sans(QStringLiteral("sans-serif"));
    sans.setStyleHint(QFont::SansSerif);
    QStringList faces;
    faces << QFontInfo(QApplication::font()).family() << QFontInfo(serif).family() << QFontInfo(sans).family()
          << QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
    faces << QFontDatabase::families();
    return faces;
}

// A font sized in points has a pixel size of -1, so its height is worked out at 96 dots per inch:
// 12 pt gives 16, and 10 pt gives 13.33, rounded to 13.
int FontSelect::FontHeight(const QFont& f) {
    if (f.pixelSize() > 0)
        return f.pixelSize();
    return int(std::lround(f.pointSizeF() * 96.0 / 72.0));
}

FontSelect::FontSelect(QWidget* parent) : FontSelect(SystemFaces(), parent) {}

FontSelect::FontSelect(const QStringList& faces, QWidget* parent) : AcceptDialog(parent) {
    Build(faces);
}

void FontSelect::Build(const QStringList& faces) {
    faces_ = faces;
    setWindowTitle(tr_("Font"));
    // The caption is the Cyrillic "ОК" (U+041E U+041A).
    ok.setText(QString::fromUtf8("\u041E\u041A"));
    cancel.setText(tr_("Cancel"));
    ch_FontBold.setText(tr_("Bold"));
    lb_Font.setTitle(tr_("Font"));
    SetOkButton(&ok);
    SetCancelButton(&cancel);
    SetDialogKeys(*this);

    auto* placer = new LayoutPlacer(this, 344, 128);
    placer->Add(&lb_Font, HSizePos(4, 4), VSizePos(4, 40));
    placer->Add(&cb_FontName, HSizePos(12, 100), TopPos(24, 24));
    placer->Add(&cb_FontSize, RightPos(12, 80), TopPos(24, 24));
    placer->Add(&ch_FontBold, LeftPos(12, 160), TopPos(56, 24));
    placer->Add(&ok, RightPos(80, 68), BottomPos(8, 24));
    placer->Add(&cancel, RightPos(6, 68), BottomPos(8, 24));

    cb_FontName.ClearList();
    // The key is the position in the table, not the row in the list. A skipped duplicate therefore
    // leaves a gap: A, B, A, C get the keys 0, 1 and 3, and faces_[key] still finds the right
    // name.
    for (int i = 0; i < faces.size(); ++i) {
        if (faces[i].isEmpty() ||
            cb_FontName.findText(faces[i], Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
            continue;
        cb_FontName.Add(i, faces[i]);
    }
    if (cb_FontName.Count() > 0)
        cb_FontName.setCurrentIndex(0);

    cb_FontSize.ClearList();
    for (int s = 6; s <= 63; ++s)
        cb_FontSize.Add(s, QString::number(s));
    cb_FontSize.SetNoValue();

    font = QApplication::font();
    ch_FontBold.Set(false);

    // Connected only after the lists are filled and the defaults set, so that building the dialog
    // announces nothing.
    connect(&cb_FontName, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    connect(&cb_FontSize, &QComboBox::currentIndexChanged, this, [this] {
        // A picked size replaces the height kept from Set; a change to no value leaves that height
        // in force.
        if (cb_FontSize.HasValue()) {
            unlistedHeight_ = 0;
            cb_FontSize.setPlaceholderText(QString());
        }
        Changed();
    });
    connect(&ch_FontBold, &QCheckBox::toggled, this, [this] { Changed(); });
}

// Get also stores its result in the font member, so that member follows the controls even when no
// WhenChange is set.
void FontSelect::Changed() {
    QFont f = Get();
    if (WhenChange)
        WhenChange(f);
}

void FontSelect::Set(const QFont& f) {
    {
        // The face comes first, and the change is announced with the old size and bold.
        QSignalBlocker block(cb_FontName);
        int at = cb_FontName.findText(f.family(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at < 0)
            at = cb_FontName.FindKey(MonospaceFace);
        // The monospace face may be listed under a lower key when another face has its name.
        if (at < 0 && faces_.size() > MonospaceFace)
            at = cb_FontName.findText(faces_[MonospaceFace], Qt::MatchExactly | Qt::MatchCaseSensitive);
        cb_FontName.setCurrentIndex(at);
    }
    Changed();

    const int height = FontHeight(f);
    int listed = 0;
    // The sizes were added in ascending order, so the first match is the nearest one not below the
    // height: 5 becomes 6, while 64 finds nothing and leaves listed at 0.
    for (int i = 0; i < cb_FontSize.Count(); ++i)
        if (cb_FontSize.GetKey(i).toInt() >= height) {
            listed = cb_FontSize.GetKey(i).toInt();
            break;
        }
    {
        QSignalBlocker block(cb_FontSize);
        if (listed) {
            cb_FontSize.SetKey(listed);
            unlistedHeight_ = 0;
            cb_FontSize.setPlaceholderText(QString());
        } else {
            cb_FontSize.SetNoValue();
            unlistedHeight_ = height;
            cb_FontSize.setPlaceholderText(QString::number(height));
        }
    }
    // Changed ran Get, which left a font of the old size in this member. It now takes the given
    // font whole, until the next Get overwrites it.
    font = f;
    QSignalBlocker block(ch_FontBold);
    ch_FontBold.Set(f.bold());
}

QFont FontSelect::Get() {
    QFont f;
    // Without a chosen face the key is -1 and the font keeps the default family.
    const int key = cb_FontName.Key().isValid() ? cb_FontName.Key().toInt() : -1;
    if (key >= 0 && key < faces_.size())
        f.setFamily(faces_[key]);
    int height = cb_FontSize.HasValue() ? cb_FontSize.Key().toInt() : unlistedHeight_;
    if (height > 0)
        f.setPixelSize(height);
    f.setBold(ch_FontBold.Get());
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    font = f;
    return f;
}

} // namespace fsmodel
