#pragma once
// One coded field of an HCM record: its definition, code, name, last check message and values.
#include "base/Date.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace HCMFS {

enum class FldType : std::int32_t { STR = 0, INT = 1, FLOAT = 2, DATE = 3, VEC = 4 };
enum class FldMandat : std::int32_t { OFF = 0, ON = 1, TX = 2, RX = 3, IF = 4 };
enum class FldEditType : std::int32_t { NONE = 0, STR = 1, INT = 2, FLOAT = 3, DATE = 4, LIST = 5, BTN = 6 };
enum class HcmEntity : std::int32_t { None = 0, HEADER = 1, TX = 2, PRX = 3, PTX = 4, RX = 5 };

// "None", "HEADER", "TX", "PRX", "PTX", "RX"; the number for a value outside the enumeration.
QString HcmEntityName(HcmEntity kind);

// Upper-cased whole-text comparison; anything else (blanks included) is None.
HcmEntity ParseHcmEntity(const QString& text);

struct FldDef {
    FldType type = FldType::STR;
    FldMandat mandat = FldMandat::OFF;
    FldEditType fldEditType = FldEditType::NONE;
    QString mask;
    QString lst;
    std::int32_t length = 0;
    double max = 0;
    double min = 0;

    FldDef() = default;
    FldDef(FldType type_, FldMandat mandat_, FldEditType editType, const QString& mask_, const QString& lst_,
           std::int32_t length_, double max_, double min_)
        : type(type_), mandat(mandat_), fldEditType(editType), mask(mask_), lst(lst_), length(length_),
          max(max_), min(min_) {}

    QString GetLst() const { return lst; }
    bool operator==(const FldDef&) const = default;
};

// A date read from the 8-character DDMMYYYY or the 10-character DD?MM?YYYY form; false ("no
// date") for any other length. Parts are read positionally without a range check.
bool DateFromHcmText(const QString& text, base::Date& out);
// What a DATE field stores for a text: the date as FormatDateDMY writes it (07.03.2024), "" when
// the text is no date, and a text of blanks only (an empty date) as it is.
QString HcmDateValue(const QString& text);

// The unchanging part of a field (definition, code, name). Thousands of records carry the same
// few dozen fields, so each distinct part is kept once for the life of the program and every field
// refers to it.
struct FldInfo {
    FldDef def;
    QString code;
    QString name;
};
const FldInfo* InternFldInfo(const QString& code, const QString& name, const FldDef& def);

class HcmFld {
public:
    bool flag = false;
    // Set by the constructors only; a field never changes its definition, code or name.
    const FldDef& def;
    const QString& code;
    const QString& name;
    QString msg;
    QStringList val;

    HcmFld();
    HcmFld(const QString& code, const QString& name, const FldDef& def);
    HcmFld(const QString& code, const QString& name, bool flag, const FldDef& def);
    HcmFld(const FldInfo* info, bool flag);

    // A copy never carries the check message; a move keeps it (the record is the same, only moved).
    HcmFld(const HcmFld& other);
    HcmFld(HcmFld&& other) noexcept;
    HcmFld& operator=(const HcmFld& other);
    HcmFld& operator=(HcmFld&& other) noexcept;
    ~HcmFld() = default;

    // DATE fields store a date read from DDMMYYYY or DD?MM?YYYY as DD.MM.YYYY (empty when it is
    // neither); a text of blanks only is kept as it is, an empty date.
    void SetValue(const QString& text);
    void AddValue(const QString& text);
    void SetValues(const QStringList& values);

    // "" / the value / "[a, b, c]".
    QString GetText() const;
    // Text form: "" / the value (DATE: without its dots) / the values joined by ";".
    QString GetTxt() const;
    QStringList GetValues() const { return val; }
    QString GetCode() const { return code; }
    QString GetName() const { return name; }
    // No value, or every value the empty text (a blank is a value).
    bool IsEmpty() const;

    // Field checks; they set `msg` on failure and return false. Defined with the validation rules.
    bool CheckMissing();
    bool CheckType();
    bool CheckList();
    bool CheckLength();
    bool CheckMask();
    bool Check();

private:
    QString ConvertValue(const QString& text) const;
};

// Inline: a record is made by copying its table's fields, dozens for each line of a file.
inline HcmFld::HcmFld(const HcmFld& o) : flag(o.flag), def(o.def), code(o.code), name(o.name), val(o.val) {}

} // namespace HCMFS
