#pragma once
// The engine records on the program's side: the C layouts shared with the library, with
// construction, release and conversion to and from the program's types. Texts and lists live on
// malloc'ed blocks, as the library expects, so either side may replace or free them.
#include "engines/include/OmbrelfsRecords.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace fsmodel {
class AppCFG;
}

namespace terrain {
class TileCache;
}

namespace fscalc {

class CalcStation;
struct CalcParams;
class TerrainProfile;

// Reading a text member up to its first NUL, and writing one.
QString EngineText(const OmbrelText& t);
void SetEngineText(OmbrelText& t, const QString& s);

QList<QPointF> EnginePoints(const OmbrelList& l);
void SetEnginePoints(OmbrelList& l, const QList<QPointF>& points);

class EngineStation : public EngineStationRec {
public:
    EngineStation();
    // From a calculation station: its members of the same names, texts up to their first NUL, the
    // site and antenna heights narrowed to 16 bits, the point lists element by element and only the
    // code of its error.
    template <class Station> explicit EngineStation(const Station& s);
    ~EngineStation();
    EngineStation(const EngineStation&) = delete;
    EngineStation& operator=(const EngineStation&) = delete;

    // The texts and lists keep their forms: what is checked before a record goes to the library.
    bool IsValid() const;

private:
    template <class P> static QList<QPointF> ToPoints(const P& list);
    static QPointF ToPoint(const QPointF& p) { return p; }
    template <class A, class B> static QPointF ToPoint(const std::pair<A, B>& p) {
        return QPointF(p.first, p.second);
    }
};

class EngineResult : public EngineResultRec {
public:
    // Every number zero, texts empty, profiles empty.
    EngineResult();
    ~EngineResult();
    EngineResult(const EngineResult&) = delete;
    EngineResult& operator=(const EngineResult&) = delete;

    QString ErrorText() const { return EngineText(errorText); }
    static void SetProfile(OmbrelList& list, const std::vector<ProfilePoint>& points);
    static std::vector<ProfilePoint> Profile(const OmbrelList& list);

    bool IsValid() const;

    // One path through the bound library: the stations' records, the terrain profiles from the
    // folders of `cfg` (read through `tiles` when given, so a run reads each tile once), the
    // distances, azimuths and profiles preset, then the call. A path without terrain data gets
    // error 36 and is not handed to the library. Safe from several threads, each with its own result.
    void RunActive(const CalcStation& tx, const CalcStation& rx, const CalcParams& params,
                   const fsmodel::AppCFG& cfg, const std::shared_ptr<terrain::TileCache>& tiles = nullptr);
    void RunPassive(const CalcStation& tx, const CalcStation& prx, const CalcStation& ptx,
                    const CalcStation& rx, const CalcParams& params, const fsmodel::AppCFG& cfg,
                    const std::shared_ptr<terrain::TileCache>& tiles = nullptr);
    // The same with the stations' records made beforehand and a profile the caller keeps, so that
    // a run makes each station's record once and each thread holds its tiles from path to path.
    void RunActive(const CalcStation& tx, const EngineStation& etx, const CalcStation& rx,
                   const EngineStation& erx, const CalcParams& params, TerrainProfile& terr);
    void RunPassive(const CalcStation& tx, const EngineStation& etx, const CalcStation& prx,
                    const EngineStation& eprx, const CalcStation& ptx, const EngineStation& eptx,
                    const CalcStation& rx, const EngineStation& erx, const CalcParams& params,
                    TerrainProfile& terr);
    // Error 36 with its text: the terrain of a path could not be read.
    void SetTerrainError();
    // The code SetTerrainError sets: the terrain of a path could not be read.
    static constexpr int kTerrainErrorCode = 36;
};

static_assert(sizeof(EngineStation) == 456 && std::is_standard_layout_v<EngineStation>);
static_assert(sizeof(EngineResult) == 1432 && std::is_standard_layout_v<EngineResult>);

template <class P> QList<QPointF> EngineStation::ToPoints(const P& list) {
    QList<QPointF> out;
    for (const auto& p : list)
        out.append(ToPoint(p));
    return out;
}

template <class Station> EngineStation::EngineStation(const Station& s) : EngineStation() {
    isTx = s.isTx ? 1 : 0;
    isPassive = s.isPassive ? 1 : 0;
    frequency = s.frequency;
    SetEngineText(name_of_station, s.name_of_station);
    SetEngineText(country, s.country);
    latitude = s.latitude;
    longitude = s.longitude;
    h_asl = static_cast<int16_t>(s.h_asl);
    SetEngineText(eqp_manuf_name, s.eqp_manuf_name);
    SetEngineText(eqp_type, s.eqp_type);
    SetEngineText(capacity, s.capacity);
    SetEngineText(eqclass, s.eqclass);
    channel_spacing = s.channel_spacing;
    power = s.power;
    atpc = s.atpc;
    azimuth = s.azimuth;
    elevation = s.elevation;
    SetEngineText(polarization, s.polarization);
    noise = s.noise;
    losses = s.losses;
    h_ant = static_cast<int16_t>(s.h_ant);
    SetEngineText(ant_manuf_name, s.ant_manuf_name);
    SetEngineText(ant_type, s.ant_type);
    gain = s.gain;
    SetEngineText(cp_pattern, s.cp_pattern);
    SetEngineText(xp_pattern, s.xp_pattern);
    tError = s.tError.code;
    SetEnginePoints(mask, ToPoints(s.mask));
    SetEnginePoints(cpData, ToPoints(s.cpData));
    SetEnginePoints(xpData, ToPoints(s.xpData));
}

} // namespace fscalc
