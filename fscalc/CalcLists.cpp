/*
 * Sorts the entries of an HCM pack into the station lists that calculation runs walk. Both loaders
 * turn each entry into a CalcStation, number it by its place in the pack from 1 and append it by
 * kind, while passive stations wait in two local lists until Pair joins them by position. LoadTxt
 * leaves out stations that Calculable refuses and LoadPack does not, so lists from a pack can
 * still hold stations that IsValid or FirstError then reports.
 */
#include "fscalc/CalcLists.h"

#include "fsmodel/HcmPack.h"

#include <QFile>
#include <QFileInfo>

using namespace HCMFS;
using namespace fsmodel;

namespace fscalc {

namespace {

bool HasPosition(const CalcStation& s) {
    return s.latitude != CalcStation::kUnsetPosition && s.longitude != CalcStation::kUnsetPosition;
}

bool Calculable(const CalcStation& s) {
    return s.frequency > 0 && HasPosition(s);
}

} // namespace

// The stations are moved out of both lists, so the caller has no further use for them. With 3 PTx
// and 2 PRx the positions no longer tell which belong together, and none of the five is kept.
void CalcLists::Pair(std::vector<CalcStation>& ptx, std::vector<CalcStation>& prx) {
    if (ptx.empty() || ptx.size() != prx.size())
        return;
    ptrList.reserve(ptrList.size() + ptx.size());
    for (size_t i = 0; i < ptx.size(); i++)
        ptrList.emplace_back(std::move(ptx[i]), std::move(prx[i]));
}

bool CalcLists::LoadPack(const HcmPack& pack) {
    const TStdAnt stdAnt;
    std::vector<CalcStation> ptx, prx;
    // Counted first: a station is large, and moving thousands of them as the lists grow costs
    // more than a pass over the kinds.
    size_t counts[6] = {};
    // A kind outside 0 to 5 has no counter, since counts has six elements.
    for (const HcmEntry& e : pack.entries)
        if (int(e.type) >= 0 && int(e.type) < 6)
            counts[int(e.type)]++;
    txList.reserve(txList.size() + counts[int(HcmEntity::TX)]);
    rxList.reserve(rxList.size() + counts[int(HcmEntity::RX)]);
    ptx.reserve(counts[int(HcmEntity::PTX)]);
    prx.reserve(counts[int(HcmEntity::PRX)]);
    int place = 0;
    for (const HcmEntry& e : pack.entries) {
        // Entries that go to no list are counted too, so entryNo stays the place in the pack: a
        // TX, an entry of another kind and an RX give 1 and 3.
        ++place;
        std::vector<CalcStation>* list = e.type == HcmEntity::TX    ? &txList
                                         : e.type == HcmEntity::RX  ? &rxList
                                         : e.type == HcmEntity::PTX ? &ptx
                                         : e.type == HcmEntity::PRX ? &prx
                                                                    : nullptr;
        if (list)
            list->emplace_back(stdAnt, e).entryNo = place;
    }
    Pair(ptx, prx);
    fileName = pack.fileName;
    return !txList.empty() && !rxList.empty();
}

bool CalcLists::LoadTxt(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.atEnd())
        return false;
    // The file was opened just to test it; the pack reads the same path on its own.
    file.close();
    // The data layer's text reader splits the lines and keeps exactly those whose 0A holds one
    // value naming a kind of entry, each read as HcmEntry::FromTxt reads it; a file without such
    // lines leaves the pack empty.
    HcmPack pack;
    static_cast<void>(pack.LoadTxt(path));
    const TStdAnt stdAnt;
    std::vector<CalcStation> ptx, prx;
    int place = 0;
    for (const HcmEntry& e : pack.entries) {
        CalcStation s(stdAnt, e);
        // The number is given before the filter, so a station left out still uses one up: if the
        // second of three entries has no frequency, the others keep 1 and 3.
        s.entryNo = ++place;
        if (!Calculable(s))
            continue;
        if (s.isPassive)
            (s.isTx ? ptx : prx).push_back(std::move(s));
        else
            (s.isTx ? txList : rxList).push_back(std::move(s));
    }
    Pair(ptx, prx);
    // The name needs valid lists while the result needs non-empty ones: 3 transmitters and 2
    // receivers return true but leave fileName as it was.
    if (IsValid())
        fileName = path;
    return !txList.empty() && !rxList.empty();
}

bool CalcLists::IsValid() const {
    if (txList.empty() || txList.size() != rxList.size())
        return false;
    for (const auto& [ptx, prx] : ptrList)
        if (!Calculable(ptx) || !Calculable(prx))
            return false;
    return true;
}

HcmError CalcLists::FirstError() const {
    const CalcStation* s = FirstFaultyStation();
    return s ? s->tError : HcmError(0, QString());
}

// The pointer leads into the lists and holds until they are changed or cleared.
const CalcStation* CalcLists::FirstFaultyStation() const {
    for (const CalcStation& s : txList)
        if (s.tError.code != 0)
            return &s;
    for (const CalcStation& s : rxList)
        if (s.tError.code != 0)
            return &s;
    for (const auto& [ptx, prx] : ptrList) {
        if (prx.tError.code != 0)
            return &prx;
        if (ptx.tError.code != 0)
            return &ptx;
    }
    return nullptr;
}

void CalcLists::Clear() {
    txList.clear();
    rxList.clear();
    ptrList.clear();
}

} // namespace fscalc
