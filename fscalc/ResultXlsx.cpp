#include "fscalc/ResultXlsx.h"

#include "base/Format.h"
#include "base/Null.h"
#include "base/Tr.h"
#include "base/XlsxWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace fscalc {

using base::Result;

namespace {

// Rows between two progress steps: often enough to keep the window alive, rarely enough to cost
// nothing.
constexpr int kRowsPerStep = 4096;

// Writes the header and the rows through SetText only: every cell a shared-string text without
// any format. The workbook is held in memory until Save (rows written as they come would be inline
// strings); an empty text writes no cell.
class ResultBook {
public:
    ResultBook(const QString& path, const char* sheet) : book_(path, QString::fromLatin1(sheet)) {}

    void Row(const std::vector<QString>& texts) {
        for (size_t c = 0; c < texts.size(); ++c)
            book_.SetText(row_, int(c), texts[c]);
        ++row_;
    }
    bool ok() const { return book_.ok(); }

    Result Save() { return book_.Save(); }

private:
    base::XlsxWriter book_;
    int row_ = 0;
};

} // namespace

namespace {

constexpr int kDigits = 15;

// The 15 significant digits of `v` (no sign) and its decimal exponent, rounded as the program's
// default text rounds: to nearest, an exact tie away from zero (to_chars would take the even one).
bool RoundedDigits(double v, char (&digits)[kDigits], int& exp10) {
    char sci[40];
    std::to_chars_result done =
        std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, kDigits - 1);
    if (done.ec != std::errc())
        return false;
    const char* p = sci + (sci[0] == '-');
    digits[0] = p[0];
    std::memcpy(digits + 1, p + 2, kDigits - 1);
    const char* e = p + kDigits + 2; // after "d.dddddddddddddde"
    std::from_chars(e + (*e == '+'), done.ptr, exp10);

    // A tie needs a 16th digit 5 with nothing after it: the shortest text then has 16 digits.
    done = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
    if (done.ec != std::errc())
        return true;
    p = sci + (sci[0] == '-');
    const char* shortEnd = done.ptr;
    const char* mantissaEnd = std::find(p, shortEnd, 'e');
    if (mantissaEnd - p != kDigits + 2 || mantissaEnd[-1] != '5')
        return true;
    char exact[800];
    done = std::to_chars(exact, exact + sizeof exact, std::fabs(v), std::chars_format::scientific, 780);
    if (done.ec != std::errc())
        return true;
    const char* rest = exact + kDigits + 2; // the digits after the 16th
    const char* restEnd = std::find(exact, done.ptr, 'e');
    if (std::find_if(rest, restEnd, [](char c) { return c != '0'; }) != restEnd)
        return true;
    // The tie: the first 15 digits of the exact value, one up in the last.
    digits[0] = p[0];
    std::memcpy(digits + 1, p + 2, kDigits - 1);
    const char* e2 = mantissaEnd + 1;
    std::from_chars(e2 + (*e2 == '+'), shortEnd, exp10);
    int k = kDigits - 1;
    while (k >= 0 && digits[k] == '9')
        digits[k--] = '0';
    if (k >= 0) {
        ++digits[k];
    } else {
        digits[0] = '1';
        ++exp10;
    }
    return true;
}

} // namespace

// The text of base::FormatDouble, made without its three conversions through QString: a list
// export formats six doubles a row.
QString XlsxDoubleText(double v) {
    if (!std::isfinite(v))
        return QString();
    if (v == 0)
        return QStringLiteral("0");
    char digits[kDigits];
    int exp10 = 0;
    if (!RoundedDigits(v, digits, exp10))
        return base::FormatDouble(v);
    const bool negative = v < 0;
    int used = kDigits; // without the trailing zeros
    while (used > 1 && digits[used - 1] == '0')
        --used;

    char out[48];
    char* o = out;
    if (negative)
        *o++ = '-';
    if (exp10 >= -7 && exp10 < 15) {
        if (exp10 < 0) {
            *o++ = '0';
            *o++ = '.';
            for (int z = 0; z < -exp10 - 1; ++z)
                *o++ = '0';
            std::memcpy(o, digits, size_t(used));
            o += used;
        } else {
            const int whole = exp10 + 1;
            std::memcpy(o, digits, size_t(whole));
            o += whole;
            if (used > whole) {
                *o++ = '.';
                std::memcpy(o, digits + whole, size_t(used - whole));
                o += used - whole;
            }
        }
    } else {
        *o++ = digits[0];
        if (used > 1) {
            *o++ = '.';
            std::memcpy(o, digits + 1, size_t(used - 1));
            o += used - 1;
        }
        *o++ = 'e';
        *o++ = exp10 < 0 ? '-' : '+';
        const int e = exp10 < 0 ? -exp10 : exp10;
        if (e < 10)
            *o++ = '0';
        o = std::to_chars(o, out + sizeof out, e).ptr;
    }
    return QString::fromLatin1(out, o - out);
}

QString XlsxTimeText(const QDateTime& t) {
    if (!t.isValid())
        return QString();
    const QDate d = t.date();
    const QTime tm = t.time();
    return base::FormatC("%02d.%02d.%04d %02d:%02d:%02d", d.day(), d.month(), d.year(), tm.hour(),
                         tm.minute(), tm.second());
}

QString XlsxIntText(int v) {
    return base::IsNull(v) ? QString() : QString::number(v);
}

Result WriteSingleXlsx(const QString& path, const SingleCalcResultRow& row) {
    ResultBook book(path, kSingleSheet);
    std::vector<QString> texts;
    row.XlsxHeader(texts);
    book.Row(texts);
    row.XlsxValues(texts);
    book.Row(texts);
    return book.Save();
}

Result WriteListXlsx(const QString& path, const std::vector<CalcResultRow>& rows, base::Progress* progress) {
    ResultBook book(path, kListSheet);
    std::vector<QString> texts;
    if (!rows.empty()) {
        rows.front().XlsxHeader(texts);
        book.Row(texts);
    }
    if (progress)
        progress->SetTotal(int(rows.size()));
    for (size_t k = 0; k < rows.size() && book.ok(); ++k) {
        // The workbook replaces the old file only in Save: stopping here leaves it as it was.
        if (progress && k % kRowsPerStep == 0 && k > 0 && base::StepTo(progress, int(k)))
            return Result::Fail(base::tr_("Cancelled"));
        rows[k].XlsxValues(texts);
        book.Row(texts);
    }
    if (progress)
        progress->SetPos(int(rows.size()));
    return book.Save();
}

Result WriteTriggerXlsx(const QString& path, const std::vector<TriggerResultRow>& rows) {
    ResultBook book(path, kTriggerSheet);
    std::vector<QString> texts;
    TriggerResultRow().XlsxHeader(texts);
    book.Row(texts);
    for (const TriggerResultRow& row : rows) {
        row.XlsxValues(texts);
        book.Row(texts);
    }
    return book.Save();
}

} // namespace fscalc
