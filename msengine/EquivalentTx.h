#pragma once
// The CBR run's equivalent transmitter: a Test station's receiver turned into the transmitter of
// the main engine record.
#include "engines/include/MsEngineRecords.h"

#include <QByteArray>

namespace velantra {

// Moves the receiver of `second` (filled by FillRxInput from a freshly reset record) into the
// transmitter fields of `main`. The transmitter country, which the receiver part does not carry,
// is the station's own (`txCountry`, its 4B field), so no earlier station's country remains.
void ApplyEquivalentTx(MsEngineInput& main, const MsEngineInput& second, const QByteArray& txCountry);

} // namespace velantra
