#pragma once
// The detailed calculation report in plain text: the station table of each station of a path and
// the "Output values" of the engine's result. Lines end in a line feed only; numbers are written
// the C way whatever the user's locale.
#include <QString>

namespace fscalc {

class CalcStation;
class EngineResult;

// The station table: 26 rows of what the calculation used for the station, each headed by the
// station's role ("(Tx)", "(Rx)", "(PTx)", "(PRx)"), ending with the station's error line.
QString CalcStationText(const CalcStation& station);

// "Output values" of an active calculation (Tx and Rx): the error line, and when there is no
// error the 47 value lines, the profiles of the path and the closing line.
QString OutputValuesReport(const EngineResult& result);
// The same for a calculation over a passive repeater: 85 value lines and both paths' profiles.
QString OutputValuesReportPassive(const EngineResult& result);

// A path's whole report: the station tables, each followed by an empty line, then the output values.
QString PathReport(const EngineResult& result, const CalcStation& tx, const CalcStation& rx);
QString PathReportPassive(const EngineResult& result, const CalcStation& tx, const CalcStation& prx,
                          const CalcStation& ptx, const CalcStation& rx);

} // namespace fscalc
