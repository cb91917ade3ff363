#pragma once
// The two runs against a country's border: the Line run (every Test station against the
// coordination line(s) of one country, drawn from the line files of the border folder) and the CBR
// run (against the country's border moved by the cross border range, optionally a second time with
// the station's receiver as an equivalent transmitter). Core code like RunP2p: the window gathers
// the options and shows the outcome.
#include "msengine/P2pRun.h"

namespace velantra {

// The options of the Line tab, as its controls hold them.
struct LineOptions {
    int modeIndex = 0;  // index of the chosen mode entry; -1 when none is chosen
    QString country;    // text of the chosen country entry; its first three characters are used
    QString crossText;  // 1st line distance, km
    QString permFsText; // permissible field strength of the 1st line
    bool secondLine = true;
    QString cross2Text;     // 2nd line distance, km
    QString permFs2Text;    // permissible field strength of the 2nd line
    bool correction = true; // the 5 MHz bandwidth correction
};

// The options of the CBR tab, as its controls hold them.
struct CbrOptions {
    int modeIndex = 0;
    QString country;
    QString crossText; // cross border range, km
    QString permFsText;
    bool addEquivalentTx = false;
    bool annex1 = false;
};

// The engine's calculation mode for the Line and CBR mode lists' indexes.
int LineEngineMode(int modeIndex);
int CbrEngineMode(int modeIndex);

// A distance typed in a field as whole km: the leading number, blanks ignored, truncated toward
// zero; 0 when there is none.
int WholeKm(const QString& text);

// Every Test station against the chosen country's line(s) through the "LineCalc" entry: one row per
// call (two per station with the 2nd line), each line file drawn once per run in red, a blue result
// line for every successful call. `results.hasResults` is cleared first and set by any successful
// call. `progress` may be null; a cancel stops before the next station.
RunOutcome RunLine(const QList<msstation::StationItem>& stationItems, const RunSettings& settings,
                   const LineOptions& options, MsEngineEntry entry, RunResults results,
                   base::Progress* progress);

// Every Test station against the chosen country's border through the "CbrCalc" entry, and with
// `addEquivalentTx` its receiver as a transmitter right after it.
RunOutcome RunCbr(const QList<msstation::StationItem>& stationItems, const RunSettings& settings,
                  const CbrOptions& options, MsEngineEntry entry, RunResults results,
                  base::Progress* progress);

} // namespace velantra
