#pragma once
// The engine's three calculations over a terrain sampler. The exported entries (Exports.cpp) call
// these with the tile cache of the folders named in the record; benchmarks and tests may hand in a
// sampler of their own.
#include "engines/include/MsEngineRecords.h"
#include "terrain/Sampler.h"

namespace ombrelms {

// Error codes of the engine (the program holds their texts).
enum EngineError {
    kNoError = 0,
    kTerrainMissing = 36,
    kTxHeightMissing = 41,
    kRxHeightMissing = 42,
    kEngineFailure = 220,
    kZeroDistance = 1000,
    kTxLongitude = 1001,
    kTxLatitude = 1005,
    kTxAntennaHeight = 1009,
    kTxFrequency = 1010,
    kRxLongitude = 1014,
    kRxLatitude = 1018,
    kRxAntennaHeight = 1022,
    kRxFrequency = 1023,
    kModeOutOfRange = 1025,
    kPermissibleFs = 1026,
    kCrossBorderRange = 1027,
    kTooFar = 1028,
    kPower = 1034,
    kRxBorderFileMissing = 1037,
    kDepolarisation = 1046,
    kBorderTooFar = 1047,
    kLineMissing = 1048,
    kLineData = 1049,
    kFigureFrequency = 2000,
};

void PointToPointWith(const terrain::Sampler& sampler, MsEngineInput* in, MsEngineOutput* out);
void LineCalcWith(const terrain::Sampler& sampler, MsEngineInput* in, MsEngineOutput* out);
void CbrCalcWith(const terrain::Sampler& sampler, MsEngineInput* in, MsEngineOutput* out);

// Time percentage and receiving antenna height (0: the station's own) of a calculation mode;
// false for a mode the engine does not know.
bool ModeParameters(int mode, double& timePercent, double& h2);

} // namespace ombrelms
