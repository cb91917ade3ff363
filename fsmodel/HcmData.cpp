/*
 * Builds the header and entry records from static field tables and gives access to their fields by
 * number or code. A constructor takes a copy of a field map that is built once per table and
 * rebuilt when the translated names change, so making many records stays cheap. Lookups by code
 * walk the map in table order, and the setters, the text dump and the station hash are built on
 * them or on the same walk. The two cached maps are the state shared between records, each guarded
 * by its own mutex.
 */
#include "fsmodel/HcmData.h"

#include "base/Scan.h"
#include "base/Text.h"
#include "base/Tr.h"
#include "fsmodel/HcmHash.h"

#include <QMutex>
#include <algorithm>
#include <vector>

using namespace base;

namespace HCMFS {

// ---- field tables

namespace {

// One row of a field table, kept as plain constants so that the tables need no construction at
// start-up. TableFields turns the rows into HcmFld objects.
struct FldRow {
    int number;
    const char* code;
    const char* name;
    FldType type;
    FldMandat mandat;
    FldEditType edit;
    // A regular expression for the text, set only for 4C, 4C1 and 4C2.
    const char* mask;
    // The code of another field, as H04 names 4B; the entry table leaves it empty throughout.
    const char* lst;
    int length;
    // The upper bound stands before the lower one: the row of H01 ends in 99, 1 and so allows 1 to
    // 99. Rows without a range carry 0 in both places.
    double max;
    double min;
};

using T = FldType;
using M = FldMandat;
using E = FldEditType;

const FldRow kHeaderTable[] = {
    {0, "H01", "File number", T::INT, M::ON, E::INT, "", "", 0, 99, 1},
    {1, "H02", "File contents", T::STR, M::ON, E::STR, "", "", 80, 0, 0},
    {2, "H03", "File contents code", T::STR, M::ON, E::STR, "", "", 1, 0, 0},
    {3, "H04", "Country", T::STR, M::ON, E::LIST, "", "4B", 0, 0, 0},
    {4, "H05", "Name of the responsible person", T::STR, M::OFF, E::STR, "", "", 40, 0, 0},
    {5, "H06", "Phone", T::STR, M::OFF, E::STR, "", "", 20, 0, 0},
    {6, "H07", "Telefax", T::STR, M::OFF, E::STR, "", "", 20, 0, 0},
    {7, "H08", "E-mail", T::STR, M::OFF, E::STR, "", "", 40, 0, 0},
    {8, "H09", "Number of records", T::STR, M::OFF, E::INT, "", "", 0, 999999, 1},
    {9, "H10", "Writing date", T::DATE, M::ON, E::DATE, "", "", 0, 0, 0},
};

// For the rows up to 56 the number equals the position, which lets a caller walk the fields from 0
// upwards. The two halves of 4C stand last under 1110 and 1111, outside that run. The numbers must
// agree with the EntryFld constants, and the row order is the order in which records list their
// fields.
const FldRow kEntryTable[] = {
    {0, "0A", "Type of entry", T::STR, M::ON, E::LIST, "", "", 0, 0, 0},
    {1, "1A", "Frequency", T::FLOAT, M::ON, E::FLOAT, "", "", 0, 99999, 0},
    {2, "1A1", "Frequency unit", T::STR, M::ON, E::LIST, "", "", 0, 0, 0},
    {3, "1Z", "Frequency category", T::STR, M::ON, E::LIST, "", "", 0, 0, 0},
    {4, "6A", "Class of station", T::STR, M::OFF, E::LIST, "", "", 0, 0, 0},
    {5, "6B", "Nature of service", T::STR, M::OFF, E::LIST, "", "", 0, 0, 0},
    {6, "6Z", "Category of use", T::STR, M::OFF, E::LIST, "", "", 0, 0, 0},
    {7, "2C", "Date of bringing into use", T::DATE, M::OFF, E::DATE, "", "", 0, 0, 0},
    {8, "4A", "Name of station", T::STR, M::OFF, E::STR, "", "", 40, 0, 0},
    {9, "4B", "Country", T::STR, M::ON, E::LIST, "", "", 0, 0, 0},
    {10, "4C", "Geographical co-ordinates", T::STR, M::OFF, E::STR, "[0-9]{3}[EeWw][0-9]{6}[NnSs][0-9]{4}",
     "", 0, 0, 0},
    {11, "4Z", "Height of the station site above sea level", T::INT, M::ON, E::INT, "", "", 0, 9999, -9999},
    {12, "7A", "Designation of emission", T::STR, M::OFF, E::STR, "", "", 9, 0, 0},
    {13, "7H", "Equipment manufacturer name", T::STR, M::OFF, E::STR, "", "", 20, 0, 0},
    {14, "7I", "Equipment type", T::STR, M::OFF, E::STR, "", "", 20, 0, 0},
    {15, "7K", "Max. capacity of the link", T::STR, M::OFF, E::LIST, "", "", 0, 0, 0},
    {16, "7Gf1", "Tx/Rx mask. Point 1: frequency, MHz", T::FLOAT, M::OFF, E::FLOAT, "", "", 0, 999999, 0},
    {17, "7Ga1", "Tx/Rx mask. Point 1: attenuation, dBW", T::FLOAT, M::OFF, E::FLOAT, "", "", 0, 99, 0},
    {18, "7Gf2", "Tx/Rx mask. Point 2: frequency, MHz", T::FLOAT, M::OFF, E::FLOAT, "", "", 0, 999999, 0},
    {19, "7Ga2", "Tx/Rx mask. Point 2: attenuation, dBW", T::FLOAT, M::OFF, E::FLOAT, "", "", 0, 99, 0},
    {20, "7Gf3", "Tx/Rx mask. Point 3: frequency, MHz", T::FLOAT, M::OFF, E::FLOAT, "", "", 0, 999999, 0},
    {21, "7Ga3", "Tx/Rx mask. Point 3: attenuation, dBW", T::FLOAT, M::OFF, E::FLOAT, "", "", 0, 99, 0},
    {22, "7Gf4", "Tx/Rx mask. Point 4: frequency, MHz", T::FLOAT, M::OFF, E::FLOAT, "", "", 0, 999999, 0},
    {23, "7Ga4", "Tx/Rx mask. Point 4: attenuation, dBW", T::FLOAT, M::OFF, E::FLOAT, "", "", 0, 99, 0},
    {24, "7Gf5", "Tx/Rx mask. Point 5: frequency, MHz", T::FLOAT, M::OFF, E::FLOAT, "", "", 0, 999999, 0},
    {25, "7Ga5", "Tx/Rx mask. Point 5: attenuation, dBW", T::FLOAT, M::OFF, E::FLOAT, "", "", 0, 99, 0},
    {26, "7Gf6", "Tx/Rx mask. Point 6: frequency, MHz", T::FLOAT, M::OFF, E::FLOAT, "", "", 0, 999999, 0},
    {27, "7Ga6", "Tx/Rx mask. Point 6: attenuation, dBW", T::FLOAT, M::OFF, E::FLOAT, "", "", 0, 99, 0},
    {28, "7G1", "Equipment class", T::STR, M::OFF, E::STR, "", "", 3, 0, 0},
    {29, "7G2", "NFD 2", T::FLOAT, M::OFF, E::FLOAT, "", "", 0, 0, 0},
    {30, "7G3", "Channel spacing, MHz", T::FLOAT, M::ON, E::FLOAT, "", "", 0, 9999, 0},
    {31, "8B", "Maximum permitted transmitter power, dBW", T::FLOAT, M::TX, E::FLOAT, "", "", 0, 999.9,
     -999.9},
    {32, "8B3", "ATPC, dB", T::FLOAT, M::OFF, E::FLOAT, "", "", 0, 99, 0},
    {33, "9A", "Azimuth", T::FLOAT, M::ON, E::FLOAT, "", "", 0, 360, 0},
    {34, "9B", "Elevation", T::FLOAT, M::ON, E::FLOAT, "", "", 0, 360, -360},
    {35, "9D", "Polarization", T::STR, M::ON, E::LIST, "", "", 0, 0, 0},
    {36, "9H", "Receiver noise power level, dBW", T::FLOAT, M::RX, E::FLOAT, "", "", 0, 999, -999},
    {37, "9L", "Branches and line losses, dB", T::FLOAT, M::OFF, E::FLOAT, "", "", 0, 99.9, 0},
    {38, "9Y", "Height of antenna above ground, m", T::INT, M::ON, E::INT, "", "", 0, 9999, -999},
    {39, "13Z", "Remarks", T::STR, M::OFF, E::STR, "", "", 50, 0, 0},
    {40, "13Y", "Status of co-ordination", T::STR, M::OFF, E::LIST, "", "", 0, 0, 0},
    {41, "2W", "Date of co-ordination request", T::DATE, M::OFF, E::DATE, "", "", 0, 0, 0},
    {42, "2Z", "Final date of achieving co-ordination", T::DATE, M::OFF, E::DATE, "", "", 0, 0, 0},
    {43, "13X", "Co-ordination reference", T::STR, M::OFF, E::STR, "", "", 20, 0, 0},
    {44, "9XM", "Antenna manufacturer name", T::STR, M::IF, E::STR, "", "", 20, 0, 0},
    {45, "9XT", "Antenna type", T::STR, M::IF, E::STR, "", "", 20, 0, 0},
    {46, "9XFL", "Lower antenna frequency, GHz", T::FLOAT, M::OFF, E::FLOAT, "", "", 0, 999.9, 0},
    {47, "9XFU", "Upper antenna frequency, GHz", T::FLOAT, M::OFF, E::FLOAT, "", "", 0, 999.9, 0},
    {48, "9X1", "Antenna gain, dB", T::FLOAT, M::ON, E::FLOAT, "", "", 0, 99.9, 0},
    {49, "9Xptcp", "Copolar radiation pattern", T::STR, M::OFF, E::LIST, "", "", 0, 0, 0},
    {50, "9Xcpsize", "Number of CP antenna mask data", T::INT, M::OFF, E::INT, "", "", 0, 999, 0},
    {51, "9XCPan", "Antenna CP angle", T::FLOAT, M::OFF, E::FLOAT, "", "", 0, 999.9, 0},
    {52, "9XCPat", "Antenna CP attenuation", T::FLOAT, M::OFF, E::FLOAT, "", "", 0, 999.9, 0},
    {53, "9Xptxp", "Cross-polar radiation pattern", T::STR, M::OFF, E::LIST, "", "", 0, 0, 0},
    {54, "9Xxpsize", "Number of XP antenna mask data", T::INT, M::OFF, E::INT, "", "", 0, 999, 0},
    {55, "9XXPan", "Antenna XP angle", T::FLOAT, M::OFF, E::BTN, "", "", 0, 0, 0},
    {56, "9XXPat", "Antenna XP attenuation", T::FLOAT, M::OFF, E::BTN, "", "", 0, 0, 0},
    {1110, "4C1", "Longitude", T::STR, M::ON, E::STR, "[0-9]{3}[EeWw][0-9]{4}", "", 0, 0, 0},
    {1111, "4C2", "Latitude", T::STR, M::ON, E::STR, "[0-9]{2}[NnSs][0-9]{4}", "", 0, 0, 0},
};

// The built fields of one table under the names of the translation in force when it was built;
// a record constructed after a change of language gets a table built anew.
struct BuiltTable {
    // Guards names and fields together; they must change as a pair, since the names tell whether
    // the fields are still current.
    QMutex mutex;
    QStringList names;
    HcmFldMap fields;
};

// Returns the field map of one table in the present language. The names are translated on every
// call and compared with those of the cached map; only a difference, or an empty cache, causes a
// rebuild. Records constructed earlier keep the names they were built with.
template <size_t N> HcmFldMap TableFields(const FldRow (&rows)[N], BuiltTable& built) {
    QStringList names;
    names.reserve(qsizetype(N));
    for (const FldRow& r : rows)
        names << tr_(r.name);
    // Taken after the translation, so that the lock covers just the comparison, a possible rebuild
    // and the copy that is returned.
    QMutexLocker lock(&built.mutex);
    if (built.fields.isEmpty() || names != built.names) {
        HcmFldMap fields;
        fields.reserve(qsizetype(N));
        for (size_t i = 0; i < N; i++) {
            const FldRow& r = rows[i];
            FldDef def(r.type, r.mandat, r.edit, QString::fromLatin1(r.mask), QString::fromLatin1(r.lst),
                       r.length, r.max, r.min);
            const QString code = QString::fromLatin1(r.code);
            // The last argument is true for 4C alone, the field that holds the combined
            // co-ordinates.
            fields.insert(r.number, HcmFld(InternFldInfo(code, names[qsizetype(i)], def), code == u"4C"));
        }
        // The map is completed in a local variable and moved in whole, together with its names.
        built.fields = std::move(fields);
        built.names = names;
    }
    return built.fields; // copies share the key index
}

// Allocated on first use and never deleted, so that records constructed while static objects are
// being destroyed still find the table and its mutex. The initialisation of a local static is
// thread-safe.
BuiltTable& HeaderBuilt() {
    static BuiltTable* t = new BuiltTable;
    return *t;
}
BuiltTable& EntryBuilt() {
    static BuiltTable* t = new BuiltTable;
    return *t;
}

} // namespace

HcmHeader::HcmHeader() {
    type = HcmEntity::HEADER;
    flds = TableFields(kHeaderTable, HeaderBuilt());
}

// The kind stays None here; whoever fills the entry sets it. GetHashValue depends on it, so a hash
// taken before that differs in its inputs from one taken afterwards for a transmitter or a passive
// entry.
HcmEntry::HcmEntry() {
    type = HcmEntity::None;
    flds = TableFields(kEntryTable, EntryBuilt());
}

// ---- record operations

HcmFld HcmData::GetFld(int number) const {
    const HcmFld* f = flds.find(number);
    return f ? HcmFld(*f) : HcmFld();
}

HcmFld HcmData::GetFld(const QString& code) const {
    const HcmFld* f = FindFld(code);
    return f ? HcmFld(*f) : HcmFld();
}

// A linear search with a case-sensitive comparison. The pointer leads into this record's own map,
// so it must not be kept once the map is replaced or the record is gone.
HcmFld* HcmData::FindFld(const QString& code) {
    for (HcmFld& f : flds)
        if (f.code() == code)
            return &f;
    return nullptr;
}

const HcmFld* HcmData::FindFld(const QString& code) const {
    for (const HcmFld& f : flds)
        if (f.code() == code)
            return &f;
    return nullptr;
}

// Changes this one field only: storing 4C1 or 4C2 this way leaves 4C as it was. An editor that
// needs them in step calls SetEditedValue.
bool HcmData::SetValue(const QString& code, const QString& text) {
    HcmFld* f = FindFld(code);
    if (!f)
        return false;
    f->SetValue(text);
    return true;
}

bool HcmData::SetValues(const QString& code, const QStringList& values) {
    HcmFld* f = FindFld(code);
    if (!f)
        return false;
    f->SetValues(values);
    return true;
}

// Stores the text first and then joins the halves from the record, so the half that was not edited
// keeps its part: 4C1 "010E3015" with 4C2 "47N1530" makes 4C "010E301547N1530". While one half is
// still empty, 4C holds just the other.
bool HcmData::SetEditedValue(const QString& code, const QString& text) {
    if (!SetValue(code, text))
        return false;
    if (code == u"4C1" || code == u"4C2") {
        const HcmFld* lon = FindFld(QStringLiteral("4C1"));
        const HcmFld* lat = FindFld(QStringLiteral("4C2"));
        // All three fields must exist. A record without them, such as a header, has 4C left out,
        // and the call still reports whether the edited field itself was stored.
        if (HcmFld* whole = FindFld(QStringLiteral("4C")); whole && lon && lat)
            whole->SetValue(lon->GetTxt() + lat->GetTxt());
    }
    return true;
}

void HcmData::ClearValues() {
    for (HcmFld& f : flds) {
        f.val.clear();
        f.SetMsg(QString());
    }
}

// A field with several values shows them joined by ", " inside one pair of brackets; a field
// without values shows empty brackets.
QString HcmData::ToString() const {
    QString out = QStringLiteral("HcmData:\n");
    for (qsizetype i = 0; i < flds.size(); i++) {
        const HcmFld& f = flds.valueAt(i);
        out += QString::number(flds.keyAt(i)) + QStringLiteral(":\t[") + f.code() + QStringLiteral("]:\t\t") +
               f.name() + QStringLiteral(":\t[") + f.val.join(QStringLiteral(", ")) + QStringLiteral("]\n");
    }
    return out;
}

// Gathers the inputs of the station hash from the fields. The calculation side must arrive at the
// same inputs for the same station, so a change to the trimming, scaling or splitting here breaks
// the match between the two. A receiver, like an entry whose kind is not set, passes both flags as
// false.
std::uint32_t HcmData::GetHashValue() const {
    const bool isTx = type == HcmEntity::TX;
    const bool isPassive = type == HcmEntity::PRX || type == HcmEntity::PTX;
    double frequency = 0;
    // The frequency counts only when the field holds exactly one value; with none or several it
    // stays 0.
    if (const HcmFld* f = FindFld(QStringLiteral("1A")); f && f->val.size() == 1)
        frequency = ScanDouble(f->val.first());
    // The unit and the co-ordinate texts as the calculation station reads them, or a calculated
    // station would not find its entry: the unit trimmed, and a 4C kept whole because it does not
    // split (longitude degrees above 180) taken by its halves.
    const QString unit = TrimBoth(GetFld(QStringLiteral("1A1")).GetText()).toUpper();
    // Scales to GHz: 7125000 with K and 7125 with M both give 7.125. Another unit, or none, leaves
    // the number as it is. The comparison ignores case because the unit was put in upper case
    // above.
    if (unit == u"K")
        frequency /= 1000000;
    else if (unit == u"M")
        frequency /= 1000;
    QString longitude = GetFld(QStringLiteral("4C1")).GetText();
    QString latitude = GetFld(QStringLiteral("4C2")).GetText();
    // Used only when both halves are empty; a single filled half is taken as it stands, with the
    // other one empty.
    if (longitude.isEmpty() && latitude.isEmpty()) {
        const QString whole = GetFld(QStringLiteral("4C")).GetText();
        // The longitude is the first 8 characters and the latitude the 7 after them, read only
        // when the length is exactly 15: "190E301547N1530" gives "190E3015" and "47N1530". A text
        // of another length still gives its first 8 characters as longitude and leaves the
        // latitude empty.
        longitude = whole.left(8);
        if (whole.size() == 15)
            latitude = whole.mid(8, 7);
    }
    return fsmodel::HcmStationHash(isTx, isPassive, frequency, GetFld(QStringLiteral("4A")).GetText(),
                                   GetFld(QStringLiteral("4B")).GetText(), longitude, latitude);
}

void LetGoTogether(std::span<HcmEntry> entries) noexcept {
    // Declared outside the loop so that it spans all the entries and can meet the same list again
    // in the next one.
    HcmValues::ReleaseBatch batch;
    for (HcmEntry& e : entries) {
        // Starts again at 0 for each entry, so that a place stands for the same field in entries
        // built from the same table. That is how equal lists in neighbouring entries come to lie
        // in a row.
        size_t place = 0;
        for (HcmFld& f : e.flds)
            batch.Release(place++, f.val);
        // Must follow the loop over the fields, since the batch works on the values while the
        // fields still exist.
        e.flds = HcmFldMap(); // the room of the fields, and the arena with the last of them
    }
}

} // namespace HCMFS
