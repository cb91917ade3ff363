/*
 * Looks up user texts through Qt under the context "hcm", QStrings as UTF-8.
 */
#include "base/Tr.h"

#include <QCoreApplication>

namespace base {

QString tr_(const char* text) {
    return QCoreApplication::translate("hcm", text);
}
QString tr_(const QString& text) {
    return QCoreApplication::translate("hcm", text.toUtf8().constData());
}

} // namespace base
