#include "fscalc/AnswerStatus.h"

#include "base/Date.h"

#include <cmath>
#include <unordered_map>

using namespace fsmodel;

namespace fscalc {

namespace {

// What the rows of a run say of one entry: no row, or rows calculated without reaching minTD
// (agreed); only rows with an error code (never calculated: kept as read); rows at or above minTD.
struct AnswerMatch {
    enum Kind { None, ErrorOnly, Interference };
    Kind kind = None;
    double maxTD = 0;
};

struct UidRows {
    bool reached = false;    // a row at or above minTD
    bool calculated = false; // a row without an error code
    double maxTD = 0;
};

// One pass over the rows: what the rows of each uid say.
std::unordered_map<int, UidRows> IndexRows(const std::vector<CalcResultRow>& rows, double minTD) {
    std::unordered_map<int, UidRows> index;
    index.reserve(rows.size());
    for (const CalcResultRow& row : rows) {
        UidRows& u = index[row.uid];
        if (row.error == 0)
            u.calculated = true;
        // A TD that is not a number compares false and so never reaches minTD.
        if (row.td >= minTD && (!u.reached || row.td > u.maxTD)) {
            u.reached = true;
            u.maxTD = row.td;
        }
    }
    return index;
}

AnswerMatch MatchOf(const std::unordered_map<int, UidRows>& index, int uid) {
    const auto found = index.find(uid);
    if (found == index.end())
        return {};
    const UidRows& u = found->second;
    if (u.reached)
        return {AnswerMatch::Interference, u.maxTD};
    return {u.calculated ? AnswerMatch::None : AnswerMatch::ErrorOnly, 0};
}

// By the entry table's number: a lookup by code would scan the fields.
void SetField(HCMFS::HcmEntry& entry, int number, const QString& text) {
    if (HCMFS::HcmFld* f = entry.FindFld(number))
        f->SetValue(text);
}

} // namespace

QString ReceiverRemark(double td) {
    return QString::asprintf("Interference from recognized Tx. Max TD = %.1f, dB", td);
}

QString TransmitterRemark(double td) {
    return QString::asprintf("Interference to protected Rx. Max TD = %.1f, dB", td);
}

void MarkAnswer(HcmPack& pack, const std::vector<CalcResultRow>& rows, const CalcParams& params,
                const CodeList& list13Y, const QDate& today) {
    const auto index = IndexRows(rows, params.minTD);
    const QString agreed = list13Y.GetName(QStringLiteral("C"));
    const QString risk = list13Y.GetName(QStringLiteral("G"));
    const QString refused = list13Y.GetName(QStringLiteral("Z"));
    const QString date = base::FormatDateDMY(base::Date{today.year(), today.month(), today.day()});

    for (HCMFS::HcmEntry& entry : pack.entries) {
        const AnswerMatch match = MatchOf(index, int(entry.GetHashValue()));
        if (match.kind == AnswerMatch::ErrorOnly)
            continue;
        SetField(entry, HCMFS::EntryFld::F13Y, agreed);
        SetField(entry, HCMFS::EntryFld::F2Z, date);
        if (match.kind != AnswerMatch::Interference)
            continue;
        switch (entry.type) {
        case HCMFS::HcmEntity::RX:
        case HCMFS::HcmEntity::PRX:
            SetField(entry, HCMFS::EntryFld::F13Y, risk);
            SetField(entry, HCMFS::EntryFld::F13Z, ReceiverRemark(match.maxTD));
            break;
        case HCMFS::HcmEntity::TX:
        case HCMFS::HcmEntity::PTX:
            SetField(entry, HCMFS::EntryFld::F13Y, refused);
            SetField(entry, HCMFS::EntryFld::F13Z, TransmitterRemark(match.maxTD));
            break;
        default:
            break;
        }
    }
}

} // namespace fscalc
