#pragma once
// Gaseous attenuation by the line-by-line sum of ITU-R P.676 Annex 1.

namespace ombrelfs {

// Specific attenuation of dry air (oxygen lines and the dry continuum) and of water vapour, dB/km,
// at frequency f (GHz), pressure (hPa), temperature (K) and water-vapour density rho (g/m³).
double DryAirAttenuation(double fGHz, double pressHpa, double tempK, double rho);
double WaterVapourAttenuation(double fGHz, double pressHpa, double tempK, double rho);

} // namespace ombrelfs
