#pragma once
// The program's image list "Images": one image, icon96x96 (96 x 96, with alpha), drawn in code.
#include "uikit/ImageList.h"

#include <QImage>
#include <QString>

namespace velantra {

class Images {
public:
    enum { I_icon96x96 = 0, COUNT };
    // The list, built on first use.
    static uikit::ImageList& Iml();
    static QImage icon96x96();
    static int GetCount() { return COUNT; }
    static QString GetId(int index);
    // A null image for an index or a name that the list does not hold.
    static QImage Get(int index);
    static QImage Get(const QString& id);
    // Registers the list under the name "Images" (done at start; repeating it does no harm).
    static void Register();
};

} // namespace velantra
