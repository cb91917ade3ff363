/*
 * Fills result rows from an engine result and the stations of its path, and turns them into the
 * texts of the workbook export. The From and Set methods clear the row first, take the engine's
 * values and then place the station names; for list rows the row type decides whether a name lands
 * in a Test or a Ref member. XlsxHeader and XlsxValues of a row are matched by position alone, so
 * a change to one needs the same change in the other.
 */
#include "fscalc/CalcResultRow.h"

#include "fscalc/CalcStation.h"
#include "fscalc/EngineRecords.h"
#include "fscalc/ReportText.h"
#include "fscalc/ResultXlsx.h"

namespace fscalc {

// The date is the moment of this call, not of the engine call. The report stays untouched, so
// callers set it afterwards.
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

void SingleCalcResultRow::Clear() {
    *this = SingleCalcResultRow();
}

void SingleCalcResultRow::FromActive(const EngineResult& r, const CalcStation& tx, const CalcStation& rx) {
    // A row used again would otherwise keep the repeater names of an earlier passive path.
    // Clearing also puts id back to 0, so an id has to be given after this call.
    Clear();
    TakeValues(r);
    txName = tx.name_of_station;
    rxName = rx.name_of_station;
    txCountry = tx.country;
    rxCountry = rx.country;
    report = PathReport(r, tx, rx);
}

// The stations come in path order, PRx before PTx, whereas the chains in CalcLists are stored as
// (PTx, PRx).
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
    report = PathReportPassive(r, tx, prx, ptx, rx);
}

// The three flags are written on success alone; on false they keep what the caller put in them.
bool RowSources(ListRowPath::Kind kind, int rowType, bool& txTest, bool& repeaterTest, bool& rxTest) {
    struct Sources {
        bool txTest, repeaterTest, rxTest;
    };
    // The row type is the index into these tables. Passive type 3 finds {true, false, false}: the
    // Tx is from the Testing file, the repeater and the Rx from the Reference file.
    static constexpr Sources kActive[] = {{true, false, false}, {false, false, true}};
    static constexpr Sources kPassive[] = {
        {false, true, false}, {false, true, true},  {true, true, false},
        {true, false, false}, {false, false, true}, {true, false, true},
    };
    const Sources* s = nullptr;
    if (kind == ListRowPath::Active && rowType >= 0 && rowType < int(std::size(kActive)))
        s = &kActive[rowType];
    else if (kind == ListRowPath::Passive && rowType >= 0 && rowType < int(std::size(kPassive)))
        s = &kPassive[rowType];
    if (!s)
        return false;
    txTest = s->txTest;
    repeaterTest = s->repeaterTest;
    rxTest = s->rxTest;
    return true;
}

void CalcResultRow::Clear() {
    *this = CalcResultRow();
}

void CalcResultRow::FromActive(int uid_, int rowType, const EngineResult& r, const CalcStation& tx,
                               const CalcStation& rx) {
    SetActive(uid_, rowType, r, tx, rx);
    // The report has to follow SetActive, which clears the whole row.
    report = PathReport(r, tx, rx);
}

void CalcResultRow::FromPassive(int uid_, int rowType, const EngineResult& r, const CalcStation& tx,
                                const CalcStation& prx, const CalcStation& ptx, const CalcStation& rx) {
    SetPassive(uid_, rowType, r, tx, prx, ptx, rx);
    report = PathReportPassive(r, tx, prx, ptx, rx);
}

void CalcResultRow::SetActive(int uid_, int rowType, const EngineResult& r, const CalcStation& tx,
                              const CalcStation& rx) {
    Clear();
    TakeValues(r);
    uid = uid_;
    // A row of an unknown type still carries the engine's values, its error and the uid.
    if (rowType != 0 && rowType != 1)
        return;
    // Type 0 puts the names into txTestName and rxRefName, type 1 into txRefName and rxTestName;
    // the other name members stay empty.
    txCountry = tx.country;
    rxCountry = rx.country;
    (rowType == 0 ? txTestName : txRefName) = tx.name_of_station;
    (rowType == 0 ? rxRefName : rxTestName) = rx.name_of_station;
}

void CalcResultRow::SetPassive(int uid_, int rowType, const EngineResult& r, const CalcStation& tx,
                               const CalcStation& prx, const CalcStation& ptx, const CalcStation& rx) {
    Clear();
    TakeValues(r);
    uid = uid_;
    bool txTest = false, repeaterTest = false, rxTest = false;
    // For type 1 the flags come back as false, true, true, so the names go to txRefName,
    // prxTestName, ptxTestName and rxTestName. PRx and PTx share one flag because a chain comes
    // from one file as a whole.
    if (!RowSources(ListRowPath::Passive, rowType, txTest, repeaterTest, rxTest))
        return;
    txCountry = tx.country;
    rxCountry = rx.country;
    prCountry = prx.country;
    (txTest ? txTestName : txRefName) = tx.name_of_station;
    (repeaterTest ? prxTestName : prxRefName) = prx.name_of_station;
    (repeaterTest ? ptxTestName : ptxRefName) = ptx.name_of_station;
    (rxTest ? rxTestName : rxRefName) = rx.name_of_station;
}

TriggerResultRow::TriggerResultRow(const CalcStation& s, const QString& countries_, int error_)
    : name(s.name_of_station), longitude(s.longitude), latitude(s.latitude), azimuth(s.azimuth),
      h_asl(s.h_asl), reference(s.coord_ref), countries(countries_), error(error_) {}

namespace {

void SetKeys(std::vector<QString>& keys, std::initializer_list<const char*> names) {
    keys.clear();
    keys.reserve(names.size());
    for (const char* n : names)
        keys.push_back(QString::fromLatin1(n));
}

// td, i, o_area, nfd, md, a_tot, error and msgError: the tail of both calculation rows.
void AppendOutput(std::vector<QString>& values, const CalcOutput& o) {
    // This order has to match the last eight keys in the headers of both calculation rows.
    for (double v : {o.td, o.i, o.o_area, o.nfd, o.md, o.a_tot})
        values.push_back(XlsxDoubleText(v));
    values.push_back(XlsxIntText(o.error));
    values.push_back(o.msgError);
}

} // namespace

// Two leading keys, six names and countries and the eight of AppendOutput make the 16.
void SingleCalcResultRow::XlsxHeader(std::vector<QString>& keys) const {
    SetKeys(keys, {"id", "date", "txName", "prxName", "ptxName", "rxName", "txCountry", "rxCountry", "td",
                   "i", "o_area", "nfd", "md", "a_tot", "error", "msgError"});
}

void SingleCalcResultRow::XlsxValues(std::vector<QString>& values) const {
    values.clear();
    values.reserve(16);
    values.push_back(XlsxIntText(id));
    values.push_back(XlsxTimeText(date));
    // The list holds pointers because an initializer list of QString would copy each text once
    // more.
    for (const QString* s : {&txName, &prxName, &ptxName, &rxName, &txCountry, &rxCountry})
        values.push_back(*s);
    AppendOutput(values, *this);
}

// Three leading keys, eleven names and countries and the eight of AppendOutput make the 22.
void CalcResultRow::XlsxHeader(std::vector<QString>& keys) const {
    SetKeys(keys, {"id",         "uid",       "date",      "txTestName", "prxTestName", "ptxTestName",
                   "rxTestName", "txCountry", "rxCountry", "prCountry",  "txRefName",   "prxRefName",
                   "ptxRefName", "rxRefName", "td",        "i",          "o_area",      "nfd",
                   "md",         "a_tot",     "error",     "msgError"});
}

void CalcResultRow::XlsxValues(std::vector<QString>& values) const {
    values.clear();
    values.reserve(22);
    values.push_back(XlsxIntText(id));
    // The hash is held in a signed int but written unsigned, so a uid of -1 appears as 4294967295.
    values.push_back(QString::number(quint32(uid)));
    values.push_back(XlsxTimeText(date));
    for (const QString* s : {&txTestName, &prxTestName, &ptxTestName, &rxTestName, &txCountry, &rxCountry,
                             &prCountry, &txRefName, &prxRefName, &ptxRefName, &rxRefName})
        values.push_back(*s);
    AppendOutput(values, *this);
}

void TriggerResultRow::XlsxHeader(std::vector<QString>& keys) const {
    SetKeys(keys, {"name", "longitude", "latitude", "azimuth", "h_asl", "reference", "countries", "error"});
}

// The values follow the eight keys above one for one.
void TriggerResultRow::XlsxValues(std::vector<QString>& values) const {
    values.clear();
    values.reserve(8);
    values.push_back(name);
    values.push_back(XlsxDoubleText(longitude));
    values.push_back(XlsxDoubleText(latitude));
    values.push_back(XlsxDoubleText(azimuth));
    values.push_back(XlsxIntText(h_asl));
    values.push_back(reference);
    values.push_back(countries);
    values.push_back(XlsxIntText(error));
}

} // namespace fscalc
