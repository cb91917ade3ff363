#pragma once
// The engine's work behind its entries: one path (active) or two legs through a passive repeater,
// from the program's records to its result record.
#include "engines/include/OmbrelfsRecords.h"

#include <vector>

namespace ombrelfs {

// Codes the engine writes into EngineResultRec::error; the program's error-code table holds their
// messages, ErrorText gives the same texts here.
enum EngineError {
    ErrNone = 0,
    ErrBadCoordinates = 101,
    ErrTerrainRecord = 220,
    ErrRecordNumber = 402,
    ErrDistanceZero = 406,
    ErrNoBorderData = 601,
    ErrBorderCoordinates = 602,
    ErrBorderFrequency = 603,
    ErrBorderOpen = 604,
    ErrBorderRead = 605,
    ErrTxNotTx = 1000,
    ErrRxNotRx = 1001,
    ErrTxFrequencyRange = 1039,
    ErrRxFrequencyRange = 1042,
    ErrTxEqualsRx = 1062,
    ErrNoCopolar = 1067,
    ErrNoCrosspolar = 1068,
    ErrPtxNotPtx = 1077,
    ErrPrxNotPrx = 1090,
    ErrTxEqualsPrx = 1116,
    ErrPtxEqualsRx = 1118,
    ErrPtxPolarization = 1215,
    ErrPrxPolarization = 1216,
    ErrTxPolarization = 1217,
    ErrRxPolarization = 1218,
};

// The message of a code the engine writes; null for another code.
const char* ErrorText(int code);
// Every code the engine writes, 0 included.
std::vector<int> ErrorCodesWritten();

// The texts and lists of a record keep their forms (see ombrel_text_valid, ombrel_list_valid).
bool StationRecordValid(const EngineStationRec* s);
bool ResultRecordValid(const EngineResultRec* r);

void CalcActive(EngineResultRec* result, const EngineStationRec* tx, const EngineStationRec* rx,
                const CalcParamsRec* params);
void CalcPassive(EngineResultRec* result, const EngineStationRec* tx, const EngineStationRec* prx,
                 const EngineStationRec* ptx, const EngineStationRec* rx, const CalcParamsRec* params);

// Mask arithmetic, exposed for its tests. A mask is (offset from the carrier MHz, attenuation dB)
// points, symmetric about the carrier; beyond its last offset it passes nothing.
struct MaskOverlap {
    double txArea = 0;  // integral of the transmitter spectrum
    double oArea = 0;   // ... weighted by the receiver selectivity at the frequency difference
    double oAreaCo = 0; // ... at co-channel
    bool overlap = false;
};
MaskOverlap OverlapMasks(const std::vector<OmbrelPoint>& txMask, const std::vector<OmbrelPoint>& rxMask,
                         double deltaMHz);

// Attenuation of an antenna pattern (angle degrees, attenuation dB) at an off-axis angle: a pattern
// that ends at or below 180 degrees is symmetric; one that goes on to 360 is read on the side given.
double PatternAttenuation(const std::vector<OmbrelPoint>& pattern, double offAxisDeg, bool leftSide);

} // namespace ombrelfs
