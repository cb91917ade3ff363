/*
 * Turns fixed lists of field codes into table columns and reads a record's text by code. Both
 * column lists are built the same way, from codes in display order and an empty record of the
 * matching kind.
 */
#include "fsviews/RecordColumns.h"

using namespace fsmodel;

namespace fsviews {

namespace {

// Each column starts with its code alone, and loading the empty record supplies the rest. That
// record has to be of the kind the codes belong to.
void BuildColumns(OneCveList& list, const QStringList& codes, const HCMFS::HcmData& empty) {
    list.clear();
    for (const QString& code : codes)
        list.append(HCMFS::FldCVE(code));
    list.Load(empty);
}

} // namespace

const QStringList& HeaderViewCodes() {
    static const QStringList codes{"H01", "H02", "H03", "H04", "H05", "H06", "H07", "H08", "H09", "H10"};
    return codes;
}

// The order here is the order of the columns on screen.
const QStringList& EntryViewCodes() {
    static const QStringList codes{
        "0A",     "1A",       "1A1",    "1Z",     "6A",     "6B",       "6Z",     "2C",    "4A",   "4B",
        "4C1",    "4C2",      "4Z",     "7A",     "7H",     "7I",       "7K",     "7Gf1",  "7Ga1", "7Gf2",
        "7Ga2",   "7Gf3",     "7Ga3",   "7Gf4",   "7Ga4",   "7Gf5",     "7Ga5",   "7Gf6",  "7Ga6", "7G1",
        "7G2",    "7G3",      "8B",     "8B3",    "9A",     "9B",       "9D",     "9H",    "9L",   "9Y",
        "13Z",    "13Y",      "2W",     "2Z",     "13X",    "9XM",      "9XT",    "9XFL",  "9XFU", "9X1",
        "9Xptcp", "9Xcpsize", "9XCPan", "9XCPat", "9Xptxp", "9Xxpsize", "9XXPan", "9XXPat"};
    return codes;
}

void HeaderViewColumns(OneCveList& list) {
    BuildColumns(list, HeaderViewCodes(), HCMFS::HcmHeader());
}

void EntryViewColumns(OneCveList& list) {
    BuildColumns(list, EntryViewCodes(), HCMFS::HcmEntry());
}

// A missing field gives the same empty text as a field without a value.
QString RecordCellText(const HCMFS::HcmData& record, const QString& code) {
    const HCMFS::HcmFld* f = record.FindFld(code);
    return f ? f->GetText() : QString();
}

} // namespace fsviews
