#pragma once
// The rows a calculation run leaves: one for the single-entry run, a list for the list runs and one
// per station for the trigger run. The member names are the keys under which the windows export
// the rows. A value that no engine call delivered reads -2222.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

namespace fscalc {

class CalcStation;
class EngineResult;

inline constexpr double kNotDelivered = -2222.0;

// What one engine call gives a row, the same in every kind of row.
struct CalcOutput {
    QDateTime date; // when the row was filled; null when never
    double td = kNotDelivered;
    double i = kNotDelivered;
    double o_area = kNotDelivered;
    double nfd = kNotDelivered;
    double md = kNotDelivered;
    double a_tot = kNotDelivered;
    int error = 0;
    QString msgError;
    QString report; // the detailed report text

    // The values and error of `result`, dated now; the report is the caller's.
    void TakeValues(const EngineResult& result);
};

struct SingleCalcResultRow : CalcOutput {
    int id = 0;
    QString txName;
    QString prxName;
    QString ptxName;
    QString rxName;
    QString txCountry;
    QString rxCountry;

    void Clear();
    void FromActive(const EngineResult& result, const CalcStation& tx, const CalcStation& rx);
    void FromPassive(const EngineResult& result, const CalcStation& tx, const CalcStation& prx,
                     const CalcStation& ptx, const CalcStation& rx);

    // The workbook export's keys and the row's texts under them (16 each); the report is not
    // exported.
    void XlsxHeader(std::vector<QString>& keys) const;
    void XlsxValues(std::vector<QString>& values) const;
};

// Which file each station of a row came from: the list runs place the names by it.
//   active:  0 Testing Tx against Reference Rx, 1 Reference Tx against Testing Rx;
//   passive: 0 Ref Tx, Test repeater, Ref Rx;   1 Ref Tx, Test repeater, Test Rx;
//            2 Test Tx, Test repeater, Ref Rx;  3 Test Tx, Ref repeater, Ref Rx;
//            4 Ref Tx, Ref repeater, Test Rx;   5 Test Tx, Ref repeater, Test Rx.
// Any other value leaves every name and country empty.
// A list run's row does not keep its report: `path` says where its stations stand in the run's two
// files, and ListRowReport makes the report again from them.
struct ListRowPath {
    enum Kind : std::int8_t { None, Active, Passive };
    Kind kind = None;
    std::int8_t rowType = 0;
    std::int32_t tx = -1, chain = -1, rx = -1; // places in the lists the row type names
};

// Which file each of the Tx, the repeater and the Rx of a row type comes from (true: Testing);
// false for a type that has none.
bool RowSources(ListRowPath::Kind kind, int rowType, bool& txTest, bool& repeaterTest, bool& rxTest);

struct CalcResultRow : CalcOutput {
    int id = 0;
    int uid = 0; // the hash of the Testing station the row is about
    QString txTestName;
    QString prxTestName;
    QString ptxTestName;
    QString rxTestName;
    QString txCountry;
    QString rxCountry;
    QString prCountry;
    QString txRefName;
    QString prxRefName;
    QString ptxRefName;
    QString rxRefName;
    ListRowPath path;

    void Clear();
    // The values, names and report of one path.
    void FromActive(int uid, int rowType, const EngineResult& result, const CalcStation& tx,
                    const CalcStation& rx);
    void FromPassive(int uid, int rowType, const EngineResult& result, const CalcStation& tx,
                     const CalcStation& prx, const CalcStation& ptx, const CalcStation& rx);
    // The same without the report.
    void SetActive(int uid, int rowType, const EngineResult& result, const CalcStation& tx,
                   const CalcStation& rx);
    void SetPassive(int uid, int rowType, const EngineResult& result, const CalcStation& tx,
                    const CalcStation& prx, const CalcStation& ptx, const CalcStation& rx);

    // The same for the workbook of a list (22 keys).
    void XlsxHeader(std::vector<QString>& keys) const;
    void XlsxValues(std::vector<QString>& values) const;
};

struct TriggerResultRow {
    int id = 0;
    QString name;
    double longitude = 0; // degrees, west negative
    double latitude = 0;  // degrees, south negative
    double azimuth = 0;
    int h_asl = 0;     // m
    QString reference; // the station's co-ordinate reference
    QString countries; // the countries within reach, as the engine listed them
    int error = 0;

    TriggerResultRow() = default;
    TriggerResultRow(const CalcStation& station, const QString& countries, int error);

    // The same for the trigger workbook (8 keys; the id is not exported).
    void XlsxHeader(std::vector<QString>& keys) const;
    void XlsxValues(std::vector<QString>& values) const;
};

} // namespace fscalc
