/*
 * Turns one data file entry into a station record by running the readers in a fixed sequence over
 * a cleared object. Each reader fills its own fields and hands back a code, and the first positive
 * one ends the pass. Fields not reached by then keep their cleared values, so a failed record is
 * partly filled. The identity hash is taken from the same fields afterwards.
 */
#include "fscalc/CalcStation.h"

#include "fsmodel/HcmHash.h"

using namespace HCMFS;
using namespace fsmodel;
using namespace base;

namespace fscalc {

CalcStation::CalcStation(const TStdAnt& stdAnt, const HcmEntry& entry) {
    SetFromEntry(stdAnt, entry);
}

int CalcStation::SetFromEntry(const TStdAnt& stdAnt, const HcmEntry& entry) {
    // A field missing from the entry gives an empty string, so the plain text fields never stop
    // the reading.
    auto text = [&](int number) {
        const HcmFld* f = entry.FindFld(number);
        return f ? f->GetText() : QString();
    };

    // The order decides which fault an entry with several reports: the kind first, since most
    // codes depend on it, and the frequency in GHz before anything reads it.
    Clear();
    int code;
    // The inner parentheses matter: without them code would receive the comparison's 0 or 1
    // instead of the reader's code.
    if ((code = ReadEntryType(entry)) > 0 || (code = ReadFrequency(entry)) > 0 ||
        (code = ReadFrequencyUnit(entry)) > 0)
        return code;
    // Copied before the co-ordinates are checked: an entry with a faulty site height returns with
    // name and country filled but power still 0.
    name_of_station = text(EntryFld::F4A);
    country = text(EntryFld::F4B);
    if ((code = ReadCoordinates(entry)) > 0 || (code = ReadSiteHeight(entry)) > 0)
        return code;
    eqp_manuf_name = text(EntryFld::F7H);
    eqp_type = text(EntryFld::F7I);
    capacity = text(EntryFld::F7K);
    if ((code = ReadMask(entry)) > 0 || (code = ReadEquipmentClass(entry)) > 0 ||
        (code = ReadChannelSpacing(entry)) > 0 || (code = CompleteMask(entry)) > 0 ||
        (code = ReadPower(entry)) > 0 || (code = ReadAtpc(entry)) > 0 || (code = ReadAzimuth(entry)) > 0 ||
        (code = ReadElevation(entry)) > 0 || (code = ReadPolarization(entry)) > 0 ||
        (code = ReadNoise(entry)) > 0 || (code = ReadLosses(entry)) > 0 ||
        (code = ReadAntennaHeight(entry)) > 0)
        return code;
    ant_manuf_name = text(EntryFld::F9XM);
    coord_ref = text(EntryFld::F13X);
    ant_type = text(EntryFld::F9XT);
    if ((code = ReadGain(entry)) > 0 || (code = ReadCpPattern(entry)) > 0 || (code = ReadCpSize(entry)) > 0 ||
        (code = ReadCpData(entry)) > 0 || (code = ReadXpPattern(entry)) > 0 ||
        (code = ReadXpSize(entry)) > 0 || (code = ReadXpData(entry)) > 0 ||
        (code = ApplyStdPatterns(stdAnt)) > 0)
        return code;
    // Clear leaves tError alone, so success is stored explicitly.
    return Result(0);
}

// entryNo is also kept, since the lists set it.
void CalcStation::Clear() {
    isTx = false;
    isPassive = false;
    frequency = 0;
    name_of_station.clear();
    country.clear();
    // -900 lies outside any valid degree value, whereas 0 is a real position.
    latitude = kUnsetPosition;
    longitude = kUnsetPosition;
    sLat.clear();
    sLonge.clear();
    h_asl = 0;
    eqp_manuf_name.clear();
    eqp_type.clear();
    capacity.clear();
    eqclass.clear();
    channel_spacing = 0;
    power = 0;
    atpc = 0;
    azimuth = 0;
    elevation = 0;
    polarization.clear();
    noise = 0;
    losses = 0;
    h_ant = 0;
    ant_manuf_name.clear();
    ant_type.clear();
    coord_ref.clear();
    gain = 0;
    cp_pattern.clear();
    xp_pattern.clear();
    mask.clear();
    cpData.clear();
    xpData.clear();
}

// Uses the co-ordinate texts as written, not the converted degrees, so rounding cannot alter the
// identity.
std::uint32_t CalcStation::GetHashValue() const {
    return HcmStationHash(isTx, isPassive, frequency, name_of_station, country, sLonge, sLat);
}

} // namespace fscalc
