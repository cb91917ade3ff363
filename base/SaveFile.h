#pragma once
// Every writer goes through here: the data is written beside the target and renamed over it,
// so a failed write leaves the old file as it was.
#include <QByteArray>
#include <QString>

bool SaveFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);
// Reads a whole file; false when it cannot be opened or read.
bool LoadFileBytes(const QString& path, QByteArray& data, QString* error = nullptr);
