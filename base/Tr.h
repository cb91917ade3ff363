#pragma once
#include <QString>

// The translation lookup of user texts; identity until translations exist.
QString tr_(const char* text);
QString tr_(const QString& text);
