#pragma once
// Korvessa's one image list: button and menu images, the About picture and the window icons,
// painted in code (uikit/ImageList.h).
#include "uikit/ImageList.h"

#include <QIcon>
#include <QImage>
#include <QString>

namespace korvessa {

struct Images {
    enum Index {
        I_CALC,
        I_TRIG,
        I_SEL,
        I_EXPORT_XLS,
        I_DEL,
        I_CLONE,
        I_CONFIG,
        I_ADD,
        I_ADD_2,
        I_ABOUT,
        I_XLS,
        I_CHECKIT,
        I_EXIT,
        I_SAVE_AS,
        I_SAVE,
        I_UPD,
        I_NEW,
        I_OPEN,
        I_CALC_SINGLE,
        I_CALC_LIST,
        I_MAP,
        I_EDIT,
        I_VIEW_DATA,
        I_REPORT,
        I_VIEW_TXT,
        I_ABOUT_96,
        I_ABOUT_48,
        I_ICON_18,
        I_ICON_20,
        I_ICON_24,
        I_ICON_32,
        I_ICON_48,
        I_ICON_64,
        COUNT
    };

    // The list, built on first use; every user goes through here.
    static uikit::ImageList& Iml();

    static QImage Get(int index) { return Iml().Get(index); }
    static QImage Get(const QString& name) { return Iml().Get(name); }
    // The image as an icon for buttons, menu items and windows.
    static QIcon Icon(int index);
    // Registers the list under the name "Images", where the grids' menus find their images
    // (done at start; repeating it does no harm).
    static void Register();

    static QImage CALC() { return Get(I_CALC); }
    static QImage TRIG() { return Get(I_TRIG); }
    static QImage SEL() { return Get(I_SEL); }
    static QImage EXPORT_XLS() { return Get(I_EXPORT_XLS); }
    static QImage DEL() { return Get(I_DEL); }
    static QImage CLONE() { return Get(I_CLONE); }
    static QImage CONFIG() { return Get(I_CONFIG); }
    static QImage ADD() { return Get(I_ADD); }
    static QImage ADD_2() { return Get(I_ADD_2); }
    static QImage ABOUT() { return Get(I_ABOUT); }
    static QImage XLS() { return Get(I_XLS); }
    static QImage CHECKIT() { return Get(I_CHECKIT); }
    static QImage EXIT() { return Get(I_EXIT); }
    static QImage SAVE_AS() { return Get(I_SAVE_AS); }
    static QImage SAVE() { return Get(I_SAVE); }
    static QImage UPD() { return Get(I_UPD); }
    static QImage NEW() { return Get(I_NEW); }
    static QImage OPEN() { return Get(I_OPEN); }
    static QImage CALC_SINGLE() { return Get(I_CALC_SINGLE); }
    static QImage CALC_LIST() { return Get(I_CALC_LIST); }
    static QImage MAP() { return Get(I_MAP); }
    static QImage EDIT() { return Get(I_EDIT); }
    static QImage VIEW_DATA() { return Get(I_VIEW_DATA); }
    static QImage REPORT() { return Get(I_REPORT); }
    static QImage VIEW_TXT() { return Get(I_VIEW_TXT); }
    static QImage ABOUT_96() { return Get(I_ABOUT_96); }
    static QImage ABOUT_48() { return Get(I_ABOUT_48); }
    static QImage ICON_18() { return Get(I_ICON_18); }
    static QImage ICON_20() { return Get(I_ICON_20); }
    static QImage ICON_24() { return Get(I_ICON_24); }
    static QImage ICON_32() { return Get(I_ICON_32); }
    static QImage ICON_48() { return Get(I_ICON_48); }
    static QImage ICON_64() { return Get(I_ICON_64); }
};

} // namespace korvessa
