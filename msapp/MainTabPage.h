#pragma once
// A page of the main window's tab control that is a class of its own (the Maps tab, the result
// tabs): the window holds it, shows its widget in the page's place and tells it what changed.
#include "msstation/StationLists.h"

#include <QList>

class QWidget;

namespace velantra {

class MainTabPage {
public:
    virtual ~MainTabPage() = default;
    // The page's widget; the tab control shows it and the page keeps owning it.
    virtual QWidget& Page() = 0;
    // The station lists were read again (Reference items first, then Test items).
    virtual void StationsChanged(const QList<msstation::StationItem>& items) { (void)items; }
    // The stations changed, so every result shown is out of date.
    virtual void ClearResults() {}
};

} // namespace velantra
