/*
 * Builds the About box from its member controls: the constructor styles them, fills in the icon
 * and the text, places them and wires the button. The text comes from a static method, so it can
 * be had without opening the box.
 */
#include "msapp/MsAboutDlg.h"
#include "base/Tr.h"

#include "msapp/MobileService.h"
#include "msapp/VelantraImages.h"
#include "uikit/Layout.h"

using namespace uikit;
using namespace base;

namespace velantra {

AboutDlg::AboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr_("About Velantra"));
    QFont f = cancel.font();
    f.setBold(true);
    f.setPixelSize(LayoutPx(14));
    cancel.setFont(f);
    cancel.setObjectName(QStringLiteral("cancel"));
    image.setObjectName(QStringLiteral("image"));
    richText.setObjectName(QStringLiteral("richText"));

    image.setPixmap(QPixmap::fromImage(Images::icon96x96()));
    image.setAlignment(Qt::AlignCenter);
    // Plain text: nothing in it is read as markup; each line break starts a new paragraph.
    richText.setPlainText(AboutText());
    richText.setReadOnly(true);
    richText.setFrameShape(QFrame::NoFrame);

    auto* lay = new LayoutPlacer(this, 472, 144);
    lay->Add(&cancel, HCenterPos(76, -174), TopPos(108, 28))
        .Add(&image, LeftPos(8, 112), TopPos(8, 92))
        .Add(&richText, HSizePos(128, 8), TopPos(8, 128));
    // The only button reads OK but rejects, so the dialog ends with the same result as with Esc.
    connect(&cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The two line breaks leave an empty paragraph between the purpose and the version.
QString AboutDlg::AboutText() {
    return QStringLiteral("HCM software is used for co-ordination of mobile service stations according to "
                          "Ombrel-Agreement\n\nVersion: ") +
           QLatin1String(ProgramVersion);
}

} // namespace velantra
