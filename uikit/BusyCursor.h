#pragma once
// A busy cursor for the lifetime of the object: file work on a large station list can take longer
// than the user should wait without a sign.
#include <QGuiApplication>

namespace uikit {

class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace uikit
