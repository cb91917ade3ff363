#pragma once
// A station of a data file prepared for calculation: the entry's coded fields read, checked and
// converted into the units the engine, the reports and the list runs work with. The outcome of
// the reading travels with the record in tError; a record that failed is kept all the same.
#include "fscalc/StdAnt.h"
#include "fsmodel/ErrorCodes.h"
#include "fsmodel/HcmData.h"

#include <QString>
#include <cstdint>

namespace fscalc {

class CalcStation {
public:
    // Marks a value that does not apply to the kind of entry (frequency and channel spacing of a
    // passive repeater, ATPC of receivers and passive repeaters).
    static constexpr double kNotApplicable = 11004.0;
    // A co-ordinate that was not read.
    static constexpr double kUnsetPosition = -900.0;

    bool isTx = false;      // TX or PTX
    bool isPassive = false; // PTX or PRX
    double frequency = 0;   // GHz
    QString name_of_station;
    QString country;
    double latitude = kUnsetPosition;  // degrees, south negative
    double longitude = kUnsetPosition; // degrees, west negative
    QString sLat;                      // latitude part of the co-ordinate text as written (7 characters)
    QString sLonge;                    // longitude part of the co-ordinate text as written (8 characters)
    int h_asl = 0;                     // m
    QString eqp_manuf_name;
    QString eqp_type;
    QString capacity;
    QString eqclass;
    double channel_spacing = 0; // MHz
    double power = 0;           // dBW
    double atpc = 0;            // dB
    double azimuth = 0;         // degrees
    double elevation = 0;       // degrees
    QString polarization;       // "H" or "V"
    double noise = 0;           // dBW
    double losses = 0;          // dB
    int h_ant = 0;              // m
    QString ant_manuf_name;
    QString ant_type;
    QString coord_ref;
    double gain = 0; // dB
    QString cp_pattern;
    QString xp_pattern;
    AntPoints mask;   // (frequency MHz, attenuation dB)
    AntPoints cpData; // (angle degrees, attenuation dB), by angle, first angle 0
    AntPoints xpData;
    fsmodel::HcmError tError;
    bool useStdCp = false;
    bool useStdXp = false;
    // The entry's place in its file, counted from 1 as the tables number them; 0 when not known.
    // Set by the lists, not by the reading: it names the entry whose reading failed.
    int entryNo = 0;

    CalcStation() = default;
    // Reads the entry at once; callers look at tError for the outcome.
    CalcStation(const TStdAnt& stdAnt, const HCMFS::HcmEntry& entry);

    // Reads the entry in its fixed order and stops at the first fault; returns the code, which is
    // also in tError (0 "There are no errors" after a complete reading).
    int SetFromEntry(const TStdAnt& stdAnt, const HCMFS::HcmEntry& entry);
    // Every member back to its cleared value; tError, useStdCp and useStdXp stay.
    void Clear();

    // The station's identity; equal to the hash of the TX or RX entry it was made from.
    std::uint32_t GetHashValue() const;

    // The readers, one per parameter; each returns its code and leaves it with its message in tError.
    int ReadEntryType(const HCMFS::HcmEntry& entry);
    int ReadFrequency(const HCMFS::HcmEntry& entry);
    int ReadFrequencyUnit(const HCMFS::HcmEntry& entry);
    int ReadCoordinates(const HCMFS::HcmEntry& entry);
    int ReadSiteHeight(const HCMFS::HcmEntry& entry);
    int ReadMask(const HCMFS::HcmEntry& entry);
    int ReadEquipmentClass(const HCMFS::HcmEntry& entry);
    int ReadChannelSpacing(const HCMFS::HcmEntry& entry);
    int CompleteMask(const HCMFS::HcmEntry& entry);
    int ReadPower(const HCMFS::HcmEntry& entry);
    int ReadAtpc(const HCMFS::HcmEntry& entry);
    int ReadAzimuth(const HCMFS::HcmEntry& entry);
    int ReadElevation(const HCMFS::HcmEntry& entry);
    int ReadPolarization(const HCMFS::HcmEntry& entry);
    int ReadNoise(const HCMFS::HcmEntry& entry);
    int ReadLosses(const HCMFS::HcmEntry& entry);
    int ReadAntennaHeight(const HCMFS::HcmEntry& entry);
    int ReadGain(const HCMFS::HcmEntry& entry);
    int ReadCpPattern(const HCMFS::HcmEntry& entry);
    int ReadCpSize(const HCMFS::HcmEntry& entry);
    int ReadCpData(const HCMFS::HcmEntry& entry);
    int ReadXpPattern(const HCMFS::HcmEntry& entry);
    int ReadXpSize(const HCMFS::HcmEntry& entry);
    int ReadXpData(const HCMFS::HcmEntry& entry);
    int ApplyStdPatterns(const TStdAnt& stdAnt);

private:
    // Four codes by kind: TX, RX, PTX, PRX.
    int ByKind(int tx, int rx, int ptx, int prx) const;
    // Sets tError to the code with its message and returns the code.
    int Result(int code);
    // The code for an empty field: `code` when the field is mandatory, else 0.
    int Empty(const HCMFS::HcmFld& fld, int code);
    int ReadPatternSize(const HCMFS::HcmEntry& entry, int number, bool useStd, int fault);
    int ReadPatternData(const HCMFS::HcmEntry& entry, int angles, int attenuations, bool useStd, int fault,
                        AntPoints& out);
};

} // namespace fscalc
