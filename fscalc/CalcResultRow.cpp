#include "fscalc/CalcResultRow.h"

#include "fscalc/CalcStation.h"
#include "fscalc/EngineRecords.h"
#include "fscalc/ReportText.h"

namespace fscalc {

void CalcOutput::TakeValues(const EngineResult& r) {
    date = QDateTime::currentDateTime();
    td = r.TD;
    i = r.I;
    o_area = r.O_Area;
    nfd = r.NFD;
    md = r.MD;
    a_tot = r.a_tot;
    error = r.error;
    msgError = r.ErrorText();
}

namespace {

// The station tables, each followed by an empty line, then the output values.
QString JoinReport(std::initializer_list<QString> parts) {
    qsizetype size = 0;
    for (const QString& p : parts)
        size += p.size() + 1;
    QString report;
    report.reserve(size);
    for (const QString& p : parts) {
        report += p;
        if (&p != parts.end() - 1)
            report += u'\n';
    }
    return report;
}

QString ActiveReport(const EngineResult& r, const CalcStation& tx, const CalcStation& rx) {
    return JoinReport({CalcStationText(tx), CalcStationText(rx), OutputValuesReport(r)});
}

QString PassiveReport(const EngineResult& r, const CalcStation& tx, const CalcStation& prx,
                      const CalcStation& ptx, const CalcStation& rx) {
    return JoinReport({CalcStationText(tx), CalcStationText(prx), CalcStationText(ptx), CalcStationText(rx),
                       OutputValuesReportPassive(r)});
}

} // namespace

void SingleCalcResultRow::Clear() {
    *this = SingleCalcResultRow();
}

void SingleCalcResultRow::FromActive(const EngineResult& r, const CalcStation& tx, const CalcStation& rx) {
    Clear();
    TakeValues(r);
    txName = tx.name_of_station;
    rxName = rx.name_of_station;
    txCountry = tx.country;
    rxCountry = rx.country;
    report = ActiveReport(r, tx, rx);
}

void SingleCalcResultRow::FromPassive(const EngineResult& r, const CalcStation& tx, const CalcStation& prx,
                                      const CalcStation& ptx, const CalcStation& rx) {
    Clear();
    TakeValues(r);
    txName = tx.name_of_station;
    prxName = prx.name_of_station;
    ptxName = ptx.name_of_station;
    rxName = rx.name_of_station;
    txCountry = tx.country;
    rxCountry = rx.country;
    report = PassiveReport(r, tx, prx, ptx, rx);
}

void CalcResultRow::Clear() {
    *this = CalcResultRow();
}

void CalcResultRow::FromActive(int uid_, int rowType, const EngineResult& r, const CalcStation& tx,
                               const CalcStation& rx) {
    Clear();
    TakeValues(r);
    uid = uid_;
    report = ActiveReport(r, tx, rx);
    if (rowType != 0 && rowType != 1)
        return;
    txCountry = tx.country;
    rxCountry = rx.country;
    (rowType == 0 ? txTestName : txRefName) = tx.name_of_station;
    (rowType == 0 ? rxRefName : rxTestName) = rx.name_of_station;
}

void CalcResultRow::FromPassive(int uid_, int rowType, const EngineResult& r, const CalcStation& tx,
                                const CalcStation& prx, const CalcStation& ptx, const CalcStation& rx) {
    Clear();
    TakeValues(r);
    uid = uid_;
    report = PassiveReport(r, tx, prx, ptx, rx);
    // Which file each of Tx, repeater and Rx came from, by row type.
    struct Sources {
        bool txTest, repeaterTest, rxTest;
    };
    static constexpr Sources kTypes[] = {
        {false, true, false}, {false, true, true},  {true, true, false},
        {true, false, false}, {false, false, true}, {true, false, true},
    };
    if (rowType < 0 || rowType >= int(std::size(kTypes)))
        return;
    const Sources s = kTypes[rowType];
    txCountry = tx.country;
    rxCountry = rx.country;
    prCountry = prx.country;
    (s.txTest ? txTestName : txRefName) = tx.name_of_station;
    (s.repeaterTest ? prxTestName : prxRefName) = prx.name_of_station;
    (s.repeaterTest ? ptxTestName : ptxRefName) = ptx.name_of_station;
    (s.rxTest ? rxTestName : rxRefName) = rx.name_of_station;
}

TriggerResultRow::TriggerResultRow(const CalcStation& s, const QString& countries_, int error_)
    : name(s.name_of_station), longitude(s.longitude), latitude(s.latitude), azimuth(s.azimuth),
      h_asl(s.h_asl), reference(s.coord_ref), countries(countries_), error(error_) {}

} // namespace fscalc
