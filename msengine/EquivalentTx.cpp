/*
 * Turns the receiver half of one engine record into the transmitter half of another, field by
 * field. In the target's own receiver half only the gain changes, to 0, since this runs on a
 * record that already describes the rest.
 */
#include "msengine/EquivalentTx.h"

#include "msengine/EngineInput.h"

#include <cstring>

namespace velantra {

void ApplyEquivalentTx(MsEngineInput& main, const MsEngineInput& second, const QByteArray& txCountry) {
    main.txLon = second.rxLon;
    main.txLat = second.rxLat;
    main.txFreqMHz = second.rxFreqMHz;
    main.channelOccupation = 0;
    // A gain over the isotropic antenna becomes one over the half-wave dipole.
    main.txPowerDbw = second.rxIsotropic == 0 ? second.rxGainDb : second.rxGainDb - 2.15;
    // The power set above is already relative to the dipole: 12.15 with the isotropic flag set
    // became 10.
    main.txIsotropic = 0;
    main.rxGainDb = 0;
    main.txSiteHeight = second.rxSiteHeight;
    std::memcpy(main.txAntennaH, second.rxAntennaH, sizeof main.txAntennaH);
    std::memcpy(main.txAntennaV, second.rxAntennaV, sizeof main.txAntennaV);
    main.txAzimuth = second.rxAzimuth;
    main.txElevation = second.rxElevation;
    main.txAntennaHeight = second.rxAntennaHeight;
    main.txRadiusKm = second.rxRadiusKm;
    std::memcpy(main.txEmission, second.rxEmission, sizeof main.txEmission);
    CopyEngineText(main.txCountry, sizeof main.txCountry, txCountry.left(3));
}

} // namespace velantra
