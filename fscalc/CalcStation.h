#pragma once
// A station of a data file prepared for calculation.
#include <QString>
#include <cstdint>

class CalcStation {
public:
    bool isTx = false;      // TX or PTX
    bool isPassive = false; // PTX or PRX
    double frequency = 0;   // GHz
    QString name_of_station;
    QString country;
    QString sLonge; // longitude part of the co-ordinate text as written (8 characters)
    QString sLat;   // latitude part of the co-ordinate text as written (7 characters)

    // The station's identity; equal to the hash of the TX or RX entry it was made from.
    std::uint32_t GetHashValue() const;
};
