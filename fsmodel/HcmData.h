#pragma once
// The records of an HCM data file: the header and the entries (station records), each a set of
// coded fields keyed by field number in the order of its field table.
#include "fsmodel/HcmFld.h"
#include "fsmodel/HcmOrderedMap.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>

namespace fsmodel {

class HcmJsonIn;

} // namespace fsmodel

namespace HCMFS {

struct FldCNV;
using HcmFldMap = fsmodel::HcmOrderedMap<HcmFld>;

class HcmData {
public:
    HcmEntity type = HcmEntity::None;
    HcmFldMap flds;

    // Copies of the field; an empty field when the record has none.
    HcmFld GetFld(int number) const;
    HcmFld GetFld(const QString& code) const;
    // The record's own field (for callers that change values or messages in place); nullptr when
    // the record has none. Lookup by code takes the first field with exactly that code.
    HcmFld* FindFld(int number) { return flds.find(number); }
    const HcmFld* FindFld(int number) const { return flds.find(number); }
    HcmFld* FindFld(const QString& code);
    const HcmFld* FindFld(const QString& code) const;

    // False, and nothing changes, when the record has no field with that code.
    bool SetValue(const QString& code, const QString& text);
    bool SetValues(const QString& code, const QStringList& values);
    // An editor's store of one field's text, as SetValue. A new longitude or latitude (4C1, 4C2)
    // also makes 4C their combined text, which the JSON form, the map and the runs read.
    bool SetEditedValue(const QString& code, const QString& text);
    // Every field loses its values and its message; fields and kind stay.
    void ClearValues();

    // "HcmData:\n" and one "%d:\t[%s]:\t\t%s:\t%s\n" line per field.
    QString ToString() const;
    // Identity of the station: kind, frequency in GHz, name, country, longitude and latitude texts.
    std::uint32_t GetHashValue() const;

    // The checks of every field in map order; the failing fields' messages are appended to `out`,
    // one a line. Defined with the validation rules.
    void Validate(QString& out);

    // One FldCNV per field of `record`, in field-table order: the header rows of a workbook.
    static QList<FldCNV> ToCnvList(const HcmData& record);

    // The JSON form of the record, {"Data":[...]}: one {"code":..,"val":[..]} object per field in
    // table order. Reading takes a record object (null or a missing "Data" reads nothing); each
    // field object's values replace those of the first field with exactly that code, unknown
    // codes are skipped, a missing "val" or null gives no values and a null value the empty text.
    // False when the text is not JSON or not of that shape. Defined with the JSON form.
    void Jsonize(QByteArray& out) const;
    bool Jsonize(fsmodel::HcmJsonIn& in);
};

class HcmHeader : public HcmData {
public:
    // Kind HEADER, the fields H01..H10 under the numbers 0..9, without values.
    HcmHeader();

    // The text form: one ";"-separated line.
    void FromTxt(const QString& line);
    QString ToTxt() const;
    static QString ToTxt(const HcmHeader& header) { return header.ToTxt(); }
};

class HcmEntry : public HcmData {
public:
    // Kind None and the 59 fields of the entry table, without values.
    HcmEntry();

    // The text form: one ";"-separated line (without line end).
    void FromTxt(const QString& line);
    QString ToTxt() const;
    static QString ToTxt(const HcmEntry& entry) { return entry.ToTxt(); }

    // The co-ordinates as every file form reads them: the combined text is split into 4C1 and 4C2
    // and 4C holds the normalised whole. A text that does not split is kept as read in 4C (with
    // 4C1 and 4C2 empty), so that writing the entry gives it back unchanged.
    void Set4CText(const QString& text);
    // The combined text the file forms write: 4C1 followed by 4C2, or the unsplit text kept in 4C
    // when both are empty.
    QString Get4CText() const;

    // The XLSX row of the entry (fields, 4C1 and 4C2, pattern pairs); `columns` is filled with the
    // column codes while it is empty. Defined with the XLSX form.
    QStringList ToXlsxRow(QStringList& columns) const;
    void FromXlsxRow(const QStringList& row);

    // The entry's JSON form: written as any record; after reading, the kind is taken from 0A and
    // the co-ordinates from 4C (Set4CText), whatever 4C1 and 4C2 held in the text.
    void Jsonize(QByteArray& out) const;
    bool Jsonize(fsmodel::HcmJsonIn& in);

    // The entry's checks in map order; defined with the validation rules.
    void Validate(QString& out);
    bool CheckMandatoryByKind(HcmFld& fld) const;
    bool Check7A(HcmFld& fld) const;
    bool Check13X(HcmFld& fld) const;
    // The points of a named co-polar (9XCPan) or cross-polar (9XXPan) pattern: as many angles as
    // attenuations, at least one, or the calculation's message for the pattern's data by kind.
    bool CheckPatternPoints(HcmFld& fld) const;
};

// Lets go of what many entries hold at once, as a map of entries does before it goes: the entries
// are left without fields. Lists held in a row count down once (see HcmValues::ReleaseBatch), on
// the calling thread.
void LetGoTogether(std::span<HcmEntry> entries) noexcept;

// The field numbers of the entry table that the program reads by number.
namespace EntryFld {
enum : int {
    F0A = 0,
    F1A = 1,
    F1A1 = 2,
    F1Z = 3,
    F6A = 4,
    F6B = 5,
    F6Z = 6,
    F2C = 7,
    F4A = 8,
    F4B = 9,
    F4C = 10,
    F4Z = 11,
    F7A = 12,
    F7H = 13,
    F7I = 14,
    F7K = 15,
    F7Gf1 = 16,
    F7G1 = 28,
    F7G2 = 29,
    F7G3 = 30,
    F8B = 31,
    F8B3 = 32,
    F9A = 33,
    F9B = 34,
    F9D = 35,
    F9H = 36,
    F9L = 37,
    F9Y = 38,
    F13Z = 39,
    F13Y = 40,
    F2W = 41,
    F2Z = 42,
    F13X = 43,
    F9XM = 44,
    F9XT = 45,
    F9XFL = 46,
    F9XFU = 47,
    F9X1 = 48,
    F9Xptcp = 49,
    F9Xcpsize = 50,
    F9XCPan = 51,
    F9XCPat = 52,
    F9Xptxp = 53,
    F9Xxpsize = 54,
    F9XXPan = 55,
    F9XXPat = 56,
    F4C1 = 1110,
    F4C2 = 1111
};
}

} // namespace HCMFS
