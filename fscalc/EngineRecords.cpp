/*
 * Moves texts, points and profiles between Qt or standard types and the malloc'ed blocks of the
 * engine records, and manages the life of those records. A record starts as all zero bytes, is
 * filled through the setters, which throw bad_alloc when a block cannot be set, and frees its
 * blocks on destruction. IsValid tests the form of each text and list before the library sees
 * them.
 */
#include "fscalc/EngineRecords.h"

#include <cstring>
#include <new>

namespace fscalc {

QString EngineText(const OmbrelText& t) {
    const char* data = ombrel_text_data(&t);
    const std::size_t size = ombrel_text_size(&t);
    if (!data)
        return QString();
    // The size bounds the search, so a text without a closing NUL is read to its end and no
    // further.
    return QString::fromUtf8(data, qsizetype(strnlen(data, size)));
}

void SetEngineText(OmbrelText& t, const QString& s) {
    QByteArray bytes = s.toUtf8();
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    if (!ombrel_text_set(&t, bytes.constData(), std::size_t(bytes.size())))
        throw std::bad_alloc();
}

QList<QPointF> EnginePoints(const OmbrelList& l) {
    QList<QPointF> out;
    const std::size_t n = ombrel_list_count(&l, sizeof(OmbrelPoint));
    const auto* p = static_cast<const OmbrelPoint*>(l.first);
    for (std::size_t i = 0; i < n; ++i)
        out.append(QPointF(p[i].x, p[i].y));
    return out;
}

// The points are first gathered in a vector of the library's own element type, because the list is
// set from one contiguous block.
void SetEnginePoints(OmbrelList& l, const QList<QPointF>& points) {
    std::vector<OmbrelPoint> v;
    v.reserve(std::size_t(points.size()));
    for (const QPointF& p : points)
        v.push_back({p.x(), p.y()});
    if (!ombrel_list_set(&l, v.data(), v.size(), sizeof(OmbrelPoint)))
        throw std::bad_alloc();
}

EngineStation::EngineStation() {
    // The cast limits the clearing to the C record. The converting constructor delegates here, so
    // if one of its setters throws, the destructor still runs and frees what was already set.
    std::memset(static_cast<EngineStationRec*>(this), 0, sizeof(EngineStationRec));
}

EngineStation::~EngineStation() {
    // A text member added to the record has to be named here and in IsValid: left out here it
    // leaks, left out there it reaches the library unchecked.
    for (OmbrelText* t : {&name_of_station, &country, &eqp_manuf_name, &eqp_type, &capacity, &eqclass,
                          &polarization, &ant_manuf_name, &ant_type, &cp_pattern, &xp_pattern})
        ombrel_text_free(t);
    ombrel_list_free(&mask);
    ombrel_list_free(&cpData);
    ombrel_list_free(&xpData);
}

bool EngineStation::IsValid() const {
    for (const OmbrelText* t : {&name_of_station, &country, &eqp_manuf_name, &eqp_type, &capacity, &eqclass,
                                &polarization, &ant_manuf_name, &ant_type, &cp_pattern, &xp_pattern})
        if (!ombrel_text_valid(t))
            return false;
    return ombrel_list_valid(&mask, sizeof(OmbrelPoint)) && ombrel_list_valid(&cpData, sizeof(OmbrelPoint)) &&
           ombrel_list_valid(&xpData, sizeof(OmbrelPoint));
}

EngineResult::EngineResult() {
    std::memset(static_cast<EngineResultRec*>(this), 0, sizeof(EngineResultRec));
}

EngineResult::~EngineResult() {
    ombrel_text_free(&comment);
    ombrel_text_free(&errorText);
    ombrel_list_free(&profileTxRx);
    ombrel_list_free(&profileTxPRx);
    ombrel_list_free(&profilePTxRx);
}

void EngineResult::SetProfile(OmbrelList& list, const std::vector<ProfilePoint>& points) {
    if (!ombrel_list_set(&list, points.data(), points.size(), sizeof(ProfilePoint)))
        throw std::bad_alloc();
}

std::vector<ProfilePoint> EngineResult::Profile(const OmbrelList& list) {
    const std::size_t n = ombrel_list_count(&list, sizeof(ProfilePoint));
    const auto* p = static_cast<const ProfilePoint*>(list.first);
    // An empty list yields an empty vector without any arithmetic on its pointer. Otherwise the
    // points are copied, so the result outlives the record.
    return n ? std::vector<ProfilePoint>(p, p + n) : std::vector<ProfilePoint>();
}

// Profiles are checked against the size of ProfilePoint, whereas a station's lists use
// OmbrelPoint.
bool EngineResult::IsValid() const {
    return ombrel_text_valid(&comment) && ombrel_text_valid(&errorText) &&
           ombrel_list_valid(&profileTxRx, sizeof(ProfilePoint)) &&
           ombrel_list_valid(&profileTxPRx, sizeof(ProfilePoint)) &&
           ombrel_list_valid(&profilePTxRx, sizeof(ProfilePoint));
}

} // namespace fscalc
