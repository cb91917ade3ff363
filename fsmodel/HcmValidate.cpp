// The field checks and the record validation of HCM data files. The messages are the program's
// own texts and do not go through the translation lookup.
#include "fsmodel/HcmData.h"

#include "base/Pattern.h"
#include "base/Scan.h"
#include "base/Text.h"
#include "fsmodel/CodeLists.h"
#include "fsmodel/ErrorCodes.h"
#include "fsmodel/HcmValidate.h"

#include <QDate>

using namespace base;

namespace HCMFS {

namespace Phrase {
const char* const Missing = " is missing";
const char* const NotADate = " is not a date";
const char* const NotAnInteger = " is not a integer number";
const char* const NotAFloat = " is not a float number";
const char* const Unknown = " is unknown";
const char* const Length = " has incorrect number of characters";
const char* const Mask = " is incorrect";
} // namespace Phrase

QString FieldMessage(const QString& code, const QString& name, const QString& phrase) {
    return QStringLiteral(" [") + code + QStringLiteral("] ") + name + u' ' + phrase;
}

namespace {

bool IsAsciiAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsWordByte(char c) {
    return IsAsciiAlpha(c) || static_cast<unsigned char>(c) >= 128;
}

int MonthFromName(const QByteArray& word) {
    static const char* const names[12] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                          "MAY",       "JUNE",     "JULY",     "AUGUST",
                                          "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
    const QByteArray upper = word.toUpper();
    for (int i = 0; i < 12; ++i) {
        const QByteArray full(names[i]);
        if (upper == full || upper == full.left(3))
            return i + 1;
    }
    return 0;
}

// No value, or only values made of blanks: what the checks treat as "not given".
bool AllBlank(const HcmFld& fld) {
    for (const QString& v : fld.val)
        if (!TrimBoth(v).isEmpty())
            return false;
    return true;
}

// Every value the calculation would read as a number gives one: a value of blanks is no value (the
// missing checks judge it), and the reading stops at the first character after the number, as the
// calculation's does.
bool EveryValueReads(const HcmFld& fld, bool integer) {
    for (const QString& v : fld.val) {
        if (TrimBoth(v).isEmpty())
            continue;
        if (integer ? IsNull(ScanInt(v)) : IsNull(ScanDouble(v)))
            return false;
    }
    return true;
}

} // namespace

bool ScanDayFirstDate(const QString& text, int& day, int& month, int& year, const QDate& today) {
    const QByteArray s = text.toUtf8();
    if (s.isEmpty())
        return false;
    int d = today.day(), m = today.month(), y = today.year();
    const char order[] = {'d', 'm', 'y'};
    qsizetype i = 0;
    for (char part : order) {
        while (i < s.size() && !IsDigit(s[i]) && !IsWordByte(s[i]))
            i++;
        long long n = 0;
        if (i < s.size() && IsDigit(s[i])) {
            while (i < s.size() && IsDigit(s[i])) {
                if (n < 100000000)
                    n = n * 10 + (s[i] - '0');
                i++;
            }
        } else if (i < s.size()) {
            if (part != 'm')
                return false;
            qsizetype start = i;
            while (i < s.size() && IsWordByte(s[i]))
                i++;
            n = MonthFromName(s.mid(start, i - start));
            if (n == 0)
                return false;
        } else {
            break; // the remaining parts come from today's date
        }
        if (part == 'd') {
            if (n < 1 || n > 31)
                return false;
            d = int(n);
        } else if (part == 'm') {
            if (n < 1 || n > 12)
                return false;
            m = int(n);
        } else {
            y = int(n);
            if (y < 35)
                y += 2000;
            else if (y < 100)
                y += 1900;
        }
    }
    if (!QDate::isValid(y, m, d))
        return false;
    day = d;
    month = m;
    year = y;
    return true;
}

int CoRefCheck(const QString& text) {
    // The reference is read by byte position, as its fixed-width layout is defined.
    const QByteArray s = text.toUtf8();
    auto part = [&](int from, int len) { return TrimBoth(s.mid(from, len)); };
    if (!fsmodel::CodeLists::HasCode(QStringLiteral("4B"), QString::fromUtf8(part(0, 3))))
        return 1;
    const int year = ScanInt(part(3, 4));
    if (IsNull(year) || year < 1901 || year > QDate::currentDate().year() + 1)
        return 2;
    if (part(7, 7).size() <= 6)
        return 3;
    if (IsNull(ScanInt(part(14, 2))))
        return 4;
    if (IsNull(ScanInt(part(16, 2))))
        return 5;
    if (IsNull(ScanInt(part(18, 2))))
        return 6;
    return 0;
}

QString CoRefPhrase(int failedPart) {
    switch (failedPart) {
    case 1:
        return QStringLiteral(" code country requesting co-ordination is unknown");
    case 2:
        return QStringLiteral(" year of initial co-ordination is missing or is not a number");
    case 3:
        return QStringLiteral(" process identification is incorrect");
    case 4:
        return QStringLiteral(" frequency order number is not a number");
    case 5:
        return QStringLiteral(" number of the associated records is not a number");
    case 6:
        return QStringLiteral(" order number of the record in the assignment is not a number");
    }
    return QString();
}

bool HcmFld::CheckMissing() {
    // Several values that are all blank are as missing as one blank value.
    if (def().mandat == FldMandat::ON && AllBlank(*this)) {
        SetMsg(FieldMessage(code(), name(), Phrase::Missing));
        return false;
    }
    return true;
}

bool HcmFld::CheckType() {
    switch (def().type) {
    case FldType::STR:
    case FldType::VEC:
        return true;
    case FldType::INT:
    case FldType::FLOAT: {
        const bool integer = def().type == FldType::INT;
        if (EveryValueReads(*this, integer))
            return true;
        SetMsg(FieldMessage(code(), name(), integer ? Phrase::NotAnInteger : Phrase::NotAFloat));
        return false;
    }
    case FldType::DATE: {
        const QString text = GetText();
        int d, m, y;
        if (text.isEmpty() || ScanDayFirstDate(text, d, m, y, QDate::currentDate()))
            return true;
        SetMsg(FieldMessage(code(), name(), Phrase::NotADate));
        return false;
    }
    }
    SetMsg(name() + u' ' + Phrase::Unknown);
    return false;
}

bool HcmFld::CheckList() {
    if (def().lst.isEmpty())
        return true;
    const QString text = GetText().toUpper();
    const fsmodel::CodeList& list = fsmodel::CodeLists::Get(def().lst);
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetCode(i).toUpper() == text)
            return true;
    SetMsg(FieldMessage(code(), name(), Phrase::Unknown));
    return false;
}

bool HcmFld::CheckLength() {
    // Optional fields are held to their length too, as the cell editors hold them.
    if (def().length <= 0)
        return true;
    if (Utf8Width(TrimBoth(GetText())) > def().length) {
        SetMsg(FieldMessage(code(), name(), Phrase::Length));
        return false;
    }
    return true;
}

bool HcmFld::CheckMask() {
    if (def().mask.isEmpty())
        return true;
    // The masks describe the whole value: text around a match would later be read as part of the
    // co-ordinate. An empty value never matches, so an empty optional 4C is reported too.
    const QString text = GetText();
    if (MatchPattern(text, def().mask) && MatchWhole(text, def().mask))
        return true;
    SetMsg(FieldMessage(code(), name(), Phrase::Mask));
    return false;
}

bool HcmFld::Check() {
    return CheckMissing() && CheckType() && CheckList() && CheckLength() && CheckMask();
}

void HcmData::Validate(QString& out) {
    for (HcmFld& fld : flds) {
        // A field reports what this run found, not a message left from an earlier one.
        fld.SetMsg(QString());
        if (!fld.Check())
            out += fld.msg() + u'\n';
    }
}

bool HcmEntry::CheckMandatoryByKind(HcmFld& fld) const {
    const bool concerned = (fld.def().mandat == FldMandat::TX && type == HcmEntity::TX) ||
                           (fld.def().mandat == FldMandat::RX && type == HcmEntity::RX);
    if (!concerned || !AllBlank(fld))
        return true;
    fld.SetMsg(fld.msg() + FieldMessage(fld.code(), fld.name(), Phrase::Missing));
    return false;
}

bool HcmEntry::Check7A(HcmFld& fld) const {
    if (fld.code() != QLatin1String("7A"))
        return true;
    const HcmEntity kind = flds.isEmpty() ? HcmEntity::None : ParseHcmEntity(flds.valueAt(0).GetText());
    const QString text = TrimBoth(fld.GetText());
    if (text.isEmpty()) {
        if (kind == HcmEntity::PRX || kind == HcmEntity::PTX || fld.def().mandat != FldMandat::ON)
            return true;
        fld.SetMsg(fld.msg() + FieldMessage(fld.code(), fld.name(), Phrase::Missing));
        return false;
    }
    const int bytes = Utf8Width(text);
    if (bytes >= 7 && bytes <= 9)
        return true;
    fld.SetMsg(fld.msg() + FieldMessage(fld.code(), fld.name(), Phrase::Length));
    return false;
}

bool HcmEntry::Check13X(HcmFld& fld) const {
    if (fld.code() != QLatin1String("13X"))
        return true;
    // Only a reference without any text is absent; one of blanks is read part by part.
    if (fld.IsEmpty() && fld.def().mandat != FldMandat::ON)
        return true;
    const int failed = CoRefCheck(fld.GetText());
    if (failed == 0)
        return true;
    fld.SetMsg(fld.msg() + FieldMessage(fld.code(), fld.name(), CoRefPhrase(failed)));
    return false;
}

bool HcmEntry::CheckPatternPoints(HcmFld& fld) const {
    const bool cp = fld.code() == QLatin1String("9XCPan");
    if (!cp && fld.code() != QLatin1String("9XXPan"))
        return true;
    // An empty pattern name takes the standard pattern, which needs no points.
    const HcmFld* name = FindFld(QLatin1String(cp ? "9Xptcp" : "9Xptxp"));
    if (!name || name->IsEmpty())
        return true;
    const HcmFld* attenuations = FindFld(QLatin1String(cp ? "9XCPat" : "9XXPat"));
    const qsizetype angles = fld.val.size();
    if (angles > 0 && attenuations && attenuations->val.size() == angles)
        return true;
    // The kind as the calculation reads it, from the type of entry.
    int code = 0;
    switch (flds.isEmpty() ? HcmEntity::None : ParseHcmEntity(flds.valueAt(0).GetText())) {
    case HcmEntity::TX:
        code = cp ? 1205 : 1208;
        break;
    case HcmEntity::RX:
        code = cp ? 1211 : 1214;
        break;
    case HcmEntity::PTX:
        code = cp ? 1223 : 1229;
        break;
    case HcmEntity::PRX:
        code = cp ? 1224 : 1230;
        break;
    default:
        return true;
    }
    fld.SetMsg(fld.msg() +
               FieldMessage(fld.code(), fld.name(), u' ' + fsmodel::GetHcmError(code).ToString()));
    return false;
}

void HcmEntry::Validate(QString& out) {
    for (HcmFld& fld : flds) {
        // Without this the entry checks would add to a message left from an earlier run.
        fld.SetMsg(QString());
        if (!fld.Check() || !CheckMandatoryByKind(fld) || !Check7A(fld) || !Check13X(fld) ||
            !CheckPatternPoints(fld))
            out += fld.msg() + u'\n';
    }
}

} // namespace HCMFS
