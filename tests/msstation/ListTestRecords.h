#pragma once
// Station records and files for the tests: blanks, and the default record with a few fields replaced.
#include "msstation/StationFile.h"
#include "msstation/StationRecordOps.h"

#include <QByteArray>
#include <QList>
#include <utility>

inline QByteArray Spaces(int n) {
    return QByteArray(n, ' ');
}

// Puts `value` (padded with blanks, cut to the width) into the record at a field's place.
inline void SetListField(QByteArray& record, int offset, int width, const QByteArray& value) {
    record.replace(offset, width, msstation::FitFieldLeft(value, width));
}

// A record named `name` (4A) in country `country` at `coord` (4C).
inline QByteArray ListRecord(const QByteArray& name, const QByteArray& coord = "030E300050N1500",
                             const QByteArray& country = "KEN") {
    QByteArray r = msstation::DefaultStationRecord();
    SetListField(r, 28, 20, name);
    SetListField(r, 48, 3, country);
    SetListField(r, 51, 15, coord);
    return r;
}

// A station file of a blank header and the given records.
inline QByteArray ListFileBytes(const QList<QByteArray>& records) {
    QByteArray out(219, ' ');
    for (const QByteArray& r : records)
        out += r;
    return out;
}

// The names (4A, trimmed) of the records of a station file's bytes.
inline QList<QByteArray> ListFileNames(const QByteArray& bytes) {
    QList<QByteArray> names;
    for (int off = 219; off + 219 <= bytes.size(); off += 219)
        names << bytes.mid(off + 28, 20).trimmed();
    return names;
}
