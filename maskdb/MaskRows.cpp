#include "maskdb/MaskRows.h"

#include "base/Null.h"
#include "base/Scan.h"
#include "base/Text.h"

#include <cstdint>

using namespace base;

namespace maskdb {

namespace {

// The fields of one line; a field the line lacks leaves the row's value as it is.
class Fields {
public:
    explicit Fields(const QString& line) : f_(SplitCsvLine(line)) {}
    void Int(int i, int& out) const {
        if (i < f_.size())
            out = ScanInt(f_[i]);
    }
    void Real(int i, double& out) const {
        if (i < f_.size())
            out = ScanDouble(f_[i]);
    }
    void Text(int i, QString& out) const {
        if (i < f_.size())
            out = f_[i];
    }
    bool Has(int i) const { return i < f_.size(); }

private:
    QStringList f_;
};

// Spacing 0 of the files is spacing 1 of the database.
int SpacingId(int id, bool parseOption) {
    return parseOption && id == 0 ? 1 : id;
}

// Class numbers of the files count from 0, class keys from 1. Computed in 64 bits so the largest
// number does not wrap round; the null number stays one above the null, as it always read.
int ClassId(int number, bool parseOption) {
    if (!parseOption)
        return number;
    const std::int64_t id = std::int64_t(number) + 1;
    return id > INT32_MAX ? NullInt : int(id);
}

// The rows of an id and a name.
void ParseIdName(int& id, QString& name, const QString& line) {
    Fields f(line);
    f.Int(0, id);
    f.Text(1, name);
}

} // namespace

void ParseRow(MaskGroupRow& row, const QString& line, bool) {
    row = {};
    ParseIdName(row.MG_ID, row.MG_NAME, line);
}

void ParseRow(BandRow& row, const QString& line, bool) {
    row = {};
    ParseIdName(row.BND_ID, row.BND_NAME, line);
}

void ParseRow(ChSpacingRow& row, const QString& line, bool parseOption) {
    row = {};
    Fields f(line);
    if (f.Has(0)) {
        f.Int(0, row.CSP_ID);
        row.CSP_ID = SpacingId(row.CSP_ID, parseOption);
    }
    f.Real(1, row.CSP_MHZ);
}

void ParseRow(BitrateRow& row, const QString& line, bool) {
    row = {};
    ParseIdName(row.BTR_ID, row.BTR_BITRARE, line);
}

void ParseRow(ClassRow& row, const QString& line, bool parseOption) {
    row = {};
    if (!parseOption) {
        ParseIdName(row.CLA_ID, row.CLA_NAME, line);
        return;
    }
    Fields f(line);
    if (f.Has(1)) {
        f.Int(1, row.CLA_ID);
        row.CLA_ID = ClassId(row.CLA_ID, true);
    }
    f.Text(2, row.CLA_NAME);
}

void ParseRow(MgBndRow& row, const QString& line, bool) {
    row = {};
    Fields f(line);
    f.Int(0, row.MGB_ID);
    f.Int(1, row.MG_ID);
    f.Int(2, row.BND_ID);
}

void ParseRow(MgBndCspRow& row, const QString& line, bool parseOption) {
    row = {};
    Fields f(line);
    f.Int(0, row.MBC_ID);
    f.Int(1, row.MGB_ID);
    if (f.Has(2)) {
        f.Int(2, row.CSP_ID);
        row.CSP_ID = SpacingId(row.CSP_ID, parseOption);
    }
}

void ParseRow(MaskRow& row, const QString& line, bool parseOption) {
    row = {};
    Fields f(line);
    f.Int(0, row.MSK_ID);
    f.Int(1, row.MBC_ID);
    f.Int(2, row.BTR_ID);
    if (f.Has(3)) {
        f.Int(3, row.CLA_ID);
        row.CLA_ID = ClassId(row.CLA_ID, parseOption);
    }
    f.Text(4, row.MSK_REMARK);
}

void ParseRow(MPointRow& row, const QString& line, bool) {
    row = {};
    Fields f(line);
    f.Int(0, row.MP_ID);
    f.Int(1, row.MSK_ID);
    f.Real(2, row.MP_FREQ);
    f.Real(3, row.MP_ATTEN);
}

} // namespace maskdb
