#pragma once
#include <QString>

namespace base {

// The translation lookup of user texts; identity until translations exist.
QString tr_(const char* text);
QString tr_(const QString& text);

} // namespace base
