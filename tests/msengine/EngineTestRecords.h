#pragma once
// Station records for the engine tests: 219 blanks with the named fields set.
#include "msstation/StationFile.h"

#include <QByteArray>
#include <QList>
#include <initializer_list>
#include <utility>

inline QByteArray EngineRecord(std::initializer_list<std::pair<const char*, QByteArray>> fields) {
    QByteArray r(219, ' ');
    for (const auto& [code, value] : fields) {
        const msstation::StationFieldDef* f = msstation::FindStationField(code);
        r.replace(f->offset, f->width, value.left(f->width).leftJustified(f->width, ' '));
    }
    return r;
}

// A station that the engine can calculate with: 100 MHz, 30 dBW e.r.p., 150 m mast.
inline QByteArray GoodStation(const QByteArray& name, const QByteArray& coord,
                              const QByteArray& country = "HRV") {
    return EngineRecord({{"1A", "      100.0M"},
                         {"1Y", "      100.0M"},
                         {"4A", name},
                         {"4B", country},
                         {"4C", coord},
                         {"8B1", "30"},
                         {"8B2", "E"},
                         {"9Y", "150"},
                         {"9G", "10"},
                         {"7A", "16K0F3E"}});
}

inline QByteArray StationFileBytes(const QList<QByteArray>& records) {
    QByteArray out(219, ' ');
    for (const QByteArray& r : records)
        out += r;
    return out;
}
