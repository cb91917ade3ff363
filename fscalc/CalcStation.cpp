#include "fscalc/CalcStation.h"

#include "fsmodel/HcmHash.h"

std::uint32_t CalcStation::GetHashValue() const {
    return HcmStationHash(isTx, isPassive, frequency, name_of_station, country, sLonge, sLat);
}
