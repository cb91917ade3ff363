#include "base/xlsx/NumberFormat.h"

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace base {

QString XlsxStyles::Code(int style) const {
    const int id = style >= 0 && size_t(style) < xfNumFmt.size() ? xfNumFmt[size_t(style)] : 0;
    auto it = customFormats.constFind(id);
    if (it != customFormats.constEnd())
        return *it;
    return BuiltIn(id);
}
bool XlsxStyles::Bold(int style) const {
    if (style < 0 || size_t(style) >= xfFont.size())
        return false;
    const int font = xfFont[size_t(style)];
    return font >= 0 && size_t(font) < fontBold.size() && fontBold[size_t(font)];
}
QString XlsxStyles::BuiltIn(int id) {
    switch (id) {
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 9:
        return QStringLiteral("0%");
    case 10:
        return QStringLiteral("0.00%");
    case 11:
        return QStringLiteral("0.00E+00");
    case 14:
        return QStringLiteral("mm-dd-yy");
    case 15:
        return QStringLiteral("d-mmm-yy");
    case 16:
        return QStringLiteral("d-mmm");
    case 17:
        return QStringLiteral("mmm-yy");
    case 18:
        return QStringLiteral("h:mm AM/PM");
    case 19:
        return QStringLiteral("h:mm:ss AM/PM");
    case 20:
        return QStringLiteral("h:mm");
    case 21:
        return QStringLiteral("h:mm:ss");
    case 22:
        return QStringLiteral("m/d/yy h:mm");
    case 37:
        return QStringLiteral("#,##0 ;(#,##0)");
    case 38:
        return QStringLiteral("#,##0 ;[Red](#,##0)");
    case 39:
        return QStringLiteral("#,##0.00;(#,##0.00)");
    case 40:
        return QStringLiteral("#,##0.00;[Red](#,##0.00)");
    case 45:
        return QStringLiteral("mm:ss");
    case 46:
        return QStringLiteral("[h]:mm:ss");
    case 47:
        return QStringLiteral("mmss.0");
    case 48:
        return QStringLiteral("##0.0E+0");
    case 49:
        return QStringLiteral("@");
    default:
        return QStringLiteral("General");
    }
}

QString ShortestNumberText(double value) {
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return QStringLiteral("0");
    const double a = std::fabs(value);
    const QLocale& c = QLocale::c();
    if (a >= 1e-7 && a < 1e15)
        return c.toString(value, 'f', QLocale::FloatingPointShortest);
    return c.toString(value, 'g', QLocale::FloatingPointShortest);
}

namespace {

QStringList SplitSections(const QString& code) {
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (ch == u'"')
            quoted = !quoted;
        if (!quoted && ch == u'\\' && i + 1 < code.size()) {
            cur += ch;
            cur += code[++i];
            continue;
        }
        if (!quoted && ch == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += ch;
    }
    out << cur;
    return out;
}

// A format section as a list of pieces: literal text, or format characters.
struct Piece {
    bool literal;
    QString text;
};

std::vector<Piece> Tokenize(const QString& section) {
    std::vector<Piece> out;
    auto addLiteral = [&](const QString& t) {
        if (!out.empty() && out.back().literal)
            out.back().text += t;
        else
            out.push_back({true, t});
    };
    auto addCode = [&](QChar c) {
        if (!out.empty() && !out.back().literal)
            out.back().text += c;
        else
            out.push_back({false, QString(c)});
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar ch = section[i];
        if (ch == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            addLiteral(section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1));
            i = end < 0 ? section.size() : end;
        } else if (ch == u'\\' && i + 1 < section.size()) {
            addLiteral(QString(section[++i]));
        } else if (ch == u'_' && i + 1 < section.size()) {
            addLiteral(QStringLiteral(" "));
            ++i;
        } else if (ch == u'*' && i + 1 < section.size()) {
            ++i; // fill character: no room to fill in a text
        } else if (ch == u'[') {
            const qsizetype end = section.indexOf(u']', i + 1);
            const QString inner = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1).toLower();
            // Elapsed-time fields keep their letters; colours and conditions are dropped.
            if (!inner.isEmpty() && (inner[0] == u'h' || inner[0] == u'm' || inner[0] == u's'))
                for (QChar c : inner)
                    addCode(c);
            i = end < 0 ? section.size() : end;
        } else if (QStringLiteral("0#?.,%Ee+-").contains(ch) || ch.isLetter() || ch == u'/' || ch == u':' ||
                   ch == u'@') {
            addCode(ch);
        } else {
            addLiteral(QString(ch));
        }
    }
    return out;
}

QString InsertThousands(const QString& digits) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        out += digits[i];
        const qsizetype left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            out += u',';
    }
    return out;
}

bool IsPlaceholder(QChar c) {
    return c == u'0' || c == u'#' || c == u'?';
}

// A whole number's digits padded to its placeholders: zeros for "0", blanks for "?", none for "#".
QString PadDigits(const QString& digits, const QString& placeholders, bool left) {
    const qsizetype width = placeholders.size() - placeholders.count(u'#');
    if (digits.size() >= width)
        return digits;
    if (!left)
        return digits.leftJustified(width, u' ');
    return digits.rightJustified(width, placeholders.contains(u'0') ? u'0' : u' ');
}

// The fraction nearest to `x` whose denominator is at most `maxDen` (continued fractions).
void NearestFraction(double x, double maxDen, double& num, double& den) {
    double h0 = 0, k0 = 1, h1 = 1, k1 = 0; // the convergent before, and the last
    double r = x;
    for (int i = 0; i < 64; ++i) {
        const double a = std::floor(r);
        const double h2 = a * h1 + h0, k2 = a * k1 + k0;
        if (k2 > maxDen) {
            // The best between the last convergent and the largest step towards the next one.
            const double t = std::floor((maxDen - k0) / k1);
            const double hs = t * h1 + h0, ks = t * k1 + k0;
            if (ks > 0 && std::fabs(x - hs / ks) < std::fabs(x - h1 / k1)) {
                h1 = hs;
                k1 = ks;
            }
            break;
        }
        h0 = h1;
        k0 = k1;
        h1 = h2;
        k1 = k2;
        const double rest = r - a;
        if (rest <= 0)
            break;
        r = 1 / rest;
        if (!std::isfinite(r))
            break;
    }
    num = h1;
    den = k1;
}

// A section with a fraction ("# ?/?", "?/8", "# ??/100"): false when the section has none. `zero`
// tells a fraction that shows nought, which takes no sign.
bool RenderFraction(double x, const std::vector<Piece>& pieces, QString& out, bool& zero) {
    struct Item {
        QChar ch;
        bool literal;
    };
    std::vector<Item> items;
    for (const Piece& p : pieces)
        for (QChar c : p.text)
            items.push_back({c, p.literal});
    const qsizetype n = qsizetype(items.size());
    qsizetype slash = 0;
    while (slash < n && (items[size_t(slash)].literal || items[size_t(slash)].ch != u'/'))
        ++slash;
    auto code = [&](qsizetype i, bool placeholderOnly) {
        const Item& it = items[size_t(i)];
        return !it.literal && (IsPlaceholder(it.ch) || (!placeholderOnly && it.ch == u','));
    };
    qsizetype numStart = slash;
    while (numStart > 0 && numStart <= n && code(numStart - 1, true))
        --numStart;
    if (slash >= n || numStart == slash)
        return false;
    // The denominator: placeholders, or the digits of a fixed one (a digit other than 0 is literal).
    qsizetype denEnd = slash + 1;
    QString denPat;
    const bool fixed = denEnd < n && items[size_t(denEnd)].ch >= u'1' && items[size_t(denEnd)].ch <= u'9';
    while (denEnd < n &&
           (fixed ? items[size_t(denEnd)].ch.isDigit() && items[size_t(denEnd)].ch.unicode() < 0x80
                  : code(denEnd, true)))
        denPat += items[size_t(denEnd++)].ch;
    if (denPat.isEmpty())
        return false;
    // The whole part: placeholders before the numerator, past the literal text between them.
    qsizetype intEnd = numStart;
    while (intEnd > 0 && items[size_t(intEnd - 1)].literal)
        --intEnd;
    qsizetype intStart = intEnd;
    while (intStart > 0 && code(intStart - 1, false))
        --intStart;
    if (intStart == intEnd)
        intStart = intEnd = numStart;
    auto text = [&](qsizetype from, qsizetype to) {
        QString t;
        for (qsizetype i = from; i < to; ++i)
            t += items[size_t(i)].ch;
        return t;
    };
    const QString intPat = text(intStart, intEnd), numPat = text(numStart, slash);

    double whole = 0, frac = x, num = 0, den = 1;
    if (!intPat.isEmpty()) {
        whole = std::floor(x);
        frac = x - whole;
    }
    if (fixed) {
        den = std::min(denPat.toDouble(), 1e15);
        num = std::round(frac * den);
        if (!std::isfinite(num)) {
            // No fraction of this denominator reaches so far: the number instead.
            out = ShortestNumberText(x);
            zero = false;
            return true;
        }
    } else {
        NearestFraction(frac, std::pow(10.0, double(std::min<qsizetype>(denPat.size(), 15))) - 1, num, den);
    }
    if (!intPat.isEmpty() && num >= den) {
        whole += 1;
        num = 0;
    }
    zero = whole == 0 && num == 0;
    const QLocale& c = QLocale::c();
    QString wholeText;
    if (!intPat.isEmpty() && (whole != 0 || intPat.contains(u'0'))) {
        wholeText = c.toString(whole, 'f', 0);
        if (intPat.contains(u','))
            wholeText = InsertThousands(wholeText);
    }
    out = text(0, intStart);
    if (!intPat.isEmpty() && num == 0) {
        out += wholeText.isEmpty() ? QStringLiteral("0") : wholeText;
    } else {
        if (!wholeText.isEmpty())
            out += wholeText + text(intEnd, numStart);
        out += PadDigits(c.toString(num, 'f', 0), numPat, true) + u'/' +
               (fixed ? denPat : PadDigits(c.toString(den, 'f', 0), denPat, false));
    }
    out += text(denEnd, n);
    return true;
}

// Moves the point of a decimal text `places` to the right ("0.0125", 2 -> "1.25").
QString ShiftPointRight(const QString& s, qsizetype places) {
    const qsizetype dot = s.indexOf(u'.');
    if (dot < 0)
        return s + QString(places, u'0');
    QString whole = s.left(dot) + s.mid(dot + 1, places);
    const QString frac = s.mid(dot + 1 + places);
    whole += QString(std::max<qsizetype>(0, places - (s.size() - dot - 1)), u'0');
    qsizetype zeros = 0;
    while (zeros + 1 < whole.size() && whole[zeros] == u'0')
        ++zeros;
    whole.remove(0, zeros);
    return frac.isEmpty() ? whole : whole + u'.' + frac;
}

QString RenderNumber(double v, const QString& pattern) {
    // pattern: the format characters between the first and the last digit placeholder.
    QString pat = pattern;
    const qsizetype percent = pat.count(u'%');
    pat.remove(u'%');
    const qsizetype ePos = pat.indexOf(u'E', 0, Qt::CaseInsensitive);
    QString mant = ePos >= 0 ? pat.left(ePos) : pat;
    const QString expPat = ePos >= 0 ? pat.mid(ePos + 1) : QString();
    // Commas right of the last placeholder scale by a thousand each.
    qsizetype thousandths = 0;
    while (mant.endsWith(u',')) {
        mant.chop(1);
        ++thousandths;
    }
    const qsizetype dot = mant.indexOf(u'.');
    const QString intPat = dot >= 0 ? mant.left(dot) : mant;
    const QString fracPat = dot >= 0 ? mant.mid(dot + 1) : QString();
    const bool thousands = intPat.contains(u',');
    const qsizetype minInt = intPat.count(u'0');
    qsizetype maxDec = 0, minDec = 0;
    for (QChar c : fracPat) {
        if (c == u'0' || c == u'#' || c == u'?')
            ++maxDec;
        if (c == u'0')
            minDec = maxDec;
    }
    // Each percent sign moves the point two places right and each scaling comma three left. That is
    // done on the decimal text where a product could leave the range of a double (1e307 under "0%").
    const qint64 shift = 2 * qint64(percent) - 3 * qint64(thousandths);
    // Far beyond any real code; keeps the digit counts in an int.
    auto digitsFor = [](qint64 n) {
        return int(std::clamp<qint64>(n, 0, std::numeric_limits<int>::max() / 4));
    };
    const QLocale& c = QLocale::c();
    const double a = std::fabs(v);
    QString s, expText;
    if (ePos >= 0) {
        // The mantissa rounded to its decimals, carried into the exponent ("9.996" -> "1.00e+01").
        qint64 e = 0;
        if (a == 0) {
            s = c.toString(0.0, 'f', digitsFor(maxDec));
        } else {
            const QString sci = c.toString(a, 'e', digitsFor(maxDec));
            const qsizetype ep = sci.lastIndexOf(u'e');
            s = sci.left(ep);
            e = sci.mid(ep + 1).toLongLong() + shift;
        }
        const int expDigits = std::max(1, int(std::min<qsizetype>(expPat.count(u'0'), 1 << 20)));
        const QString ed = QString::number(e < 0 ? -e : e).rightJustified(expDigits, u'0');
        expText =
            QStringLiteral("E") +
            (e < 0 ? QStringLiteral("-") : (expPat.startsWith(u'+') ? QStringLiteral("+") : QString())) + ed;
    } else if (shift > 0) {
        s = ShiftPointRight(c.toString(a, 'f', digitsFor(maxDec + shift)), shift);
    } else {
        double scaled = a;
        for (qsizetype i = 0; i < thousandths && scaled != 0; ++i)
            scaled /= 1000;
        for (qsizetype i = 0; i < percent; ++i)
            scaled *= 100;
        s = c.toString(scaled, 'f', digitsFor(maxDec));
    }
    QString intPart = s, frac;
    if (const qsizetype d = s.indexOf(u'.'); d >= 0) {
        intPart = s.left(d);
        frac = s.mid(d + 1);
    }
    while (frac.size() > minDec && frac.endsWith(u'0'))
        frac.chop(1);
    if (intPart == QStringLiteral("0") && minInt == 0)
        intPart.clear();
    if (intPart.size() < minInt)
        intPart = intPart.rightJustified(minInt, u'0');
    if (thousands)
        intPart = InsertThousands(intPart);
    QString out = intPart;
    if (dot >= 0)
        out += u'.' + frac;
    return out + expText;
}

// The days a serial counts, as the format defines them: 1 is 1 January 1900 and 60 the 29 February
// 1900 that never was, so later serials count from 30 December 1899; 0 shows as 0 January 1900, the
// date part of a bare time. 2958465 is 31 December 9999, the last day a date shows.
constexpr double kLastDaySerial = 2958465;

struct Day {
    int year, month, day, weekday;
};

Day DayOfSerial(qint64 serial) {
    // 60 has the weekday of the day before it.
    const QDate d = QDate(1899, 12, 31).addDays(serial <= 59 ? serial : serial - 1);
    if (serial == 0)
        return {1900, 1, 0, d.dayOfWeek()};
    if (serial == 60)
        return {1900, 2, 29, d.dayOfWeek()};
    return {d.year(), d.month(), d.day(), d.dayOfWeek()};
}

// False when no date shows the serial: before 0 January 1900 or after 31 December 9999.
bool RenderDate(double serial, const std::vector<Piece>& pieces, QString& out) {
    if (!(serial >= 0 && serial < kLastDaySerial + 1))
        return false;
    double whole = std::floor(serial);
    double seconds = std::round((serial - whole) * 86400.0);
    if (seconds >= 86400) {
        whole += 1;
        seconds -= 86400;
    }
    if (whole > kLastDaySerial)
        return false;
    const Day date = DayOfSerial(qint64(whole));
    const int h = int(seconds) / 3600, mi = (int(seconds) / 60) % 60, se = int(seconds) % 60;
    const QLocale& c = QLocale::c();
    bool ampm = false;
    for (const Piece& p : pieces)
        if (!p.literal && (p.text.contains(QStringLiteral("AM/PM"), Qt::CaseInsensitive) ||
                           p.text.contains(QStringLiteral("A/P"), Qt::CaseInsensitive)))
            ampm = true;
    out.clear();
    bool lastWasHour = false;
    for (const Piece& p : pieces) {
        if (p.literal) {
            out += p.text;
            continue;
        }
        const QString t = p.text;
        for (qsizetype i = 0; i < t.size();) {
            const QChar ch = t[i].toLower();
            qsizetype n = 1;
            while (i + n < t.size() && t[i + n].toLower() == ch)
                ++n;
            if (t.mid(i, 5).compare(QStringLiteral("AM/PM"), Qt::CaseInsensitive) == 0) {
                out += h < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
                i += 5;
                continue;
            }
            if (t.mid(i, 3).compare(QStringLiteral("A/P"), Qt::CaseInsensitive) == 0) {
                out += h < 12 ? QStringLiteral("A") : QStringLiteral("P");
                i += 3;
                continue;
            }
            if (ch == u'y') {
                out += n <= 2 ? QString::number(date.year % 100).rightJustified(2, u'0')
                              : QString::number(date.year);
            } else if (ch == u'd') {
                out += n == 1   ? QString::number(date.day)
                       : n == 2 ? QString::number(date.day).rightJustified(2, u'0')
                       : n == 3 ? c.dayName(date.weekday, QLocale::ShortFormat)
                                : c.dayName(date.weekday, QLocale::LongFormat);
            } else if (ch == u'm') {
                // Minutes right after hours or right before seconds; months otherwise.
                QString rest = t.mid(i + n);
                bool beforeSeconds = false;
                for (QChar r : rest) {
                    if (r.toLower() == u's') {
                        beforeSeconds = true;
                        break;
                    }
                    if (r.isLetter())
                        break;
                }
                if ((lastWasHour || beforeSeconds) && n <= 2) {
                    out += n == 1 ? QString::number(mi) : QString::number(mi).rightJustified(2, u'0');
                } else {
                    out += n == 1   ? QString::number(date.month)
                           : n == 2 ? QString::number(date.month).rightJustified(2, u'0')
                           : n == 3 ? c.monthName(date.month, QLocale::ShortFormat)
                           : n == 4 ? c.monthName(date.month, QLocale::LongFormat)
                                    : c.monthName(date.month, QLocale::ShortFormat).left(1);
                }
            } else if (ch == u'h') {
                int hh = ampm ? (h % 12 == 0 ? 12 : h % 12) : h;
                out += n == 1 ? QString::number(hh) : QString::number(hh).rightJustified(2, u'0');
            } else if (ch == u's') {
                out += n == 1 ? QString::number(se) : QString::number(se).rightJustified(2, u'0');
            } else {
                out += t.mid(i, n);
            }
            if (ch.isLetter())
                lastWasHour = ch == u'h';
            i += n;
        }
    }
    return true;
}

} // namespace

QString FormatXlsxNumber(double value, const QString& formatCode) {
    if (!std::isfinite(value))
        return QString();
    const double stored = value;
    QStringList sections = SplitSections(formatCode);
    QString section = sections.value(0);
    bool ownSign = false;
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
        section = sections[1];
        value = -value;
        ownSign = true;
    } else if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty()) {
        section = sections[2];
    }
    if (section.compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0 || section.isEmpty() ||
        section == QStringLiteral("@"))
        return ShortestNumberText(value);

    const std::vector<Piece> pieces = Tokenize(section);
    bool digits = false, dateish = false;
    for (const Piece& p : pieces) {
        if (p.literal)
            continue;
        for (QChar c : p.text) {
            if (c == u'0' || c == u'#' || c == u'?')
                digits = true;
            const QChar l = c.toLower();
            if (l == u'y' || l == u'm' || l == u'd' || l == u'h' || l == u's')
                dateish = true;
        }
    }
    if (!digits && dateish) {
        // A section of its own for negative numbers does not make them dates.
        QString date;
        return stored >= 0 && RenderDate(value, pieces, date) ? date : ShortestNumberText(stored);
    }
    if (!digits)
        return ShortestNumberText(value);
    const bool negative = value < 0 && !ownSign;
    QString fraction;
    if (bool zero = true; RenderFraction(std::fabs(value), pieces, fraction, zero))
        return (negative && !zero ? QStringLiteral("-") : QString()) + fraction;

    // Literal text before and after the number, the number itself in place of its pattern.
    QString prefix, pattern, suffix;
    bool inNumber = false, done = false;
    qsizetype innerPercent = 0; // percent signs inside the digits, shown after the number
    for (const Piece& p : pieces) {
        if (p.literal) {
            (inNumber || done ? suffix : prefix) += p.text;
            if (inNumber) {
                inNumber = false;
                done = true;
            }
            continue;
        }
        for (QChar c : p.text) {
            const bool numeric = QStringLiteral("0#?.,%Ee+-").contains(c);
            if (!done && numeric && (inNumber || c == u'0' || c == u'#' || c == u'?' || c == u'.')) {
                inNumber = true;
                pattern += c;
                innerPercent += c == u'%';
            } else if (c == u'%') {
                pattern += c; // a percent sign outside the digits still scales and shows
                (inNumber || done ? suffix : prefix) += c;
            } else {
                if (inNumber) {
                    inNumber = false;
                    done = true;
                }
                (done ? suffix : prefix) += c;
            }
        }
    }
    const QString number = RenderNumber(value, pattern);
    suffix.prepend(QString(innerPercent, u'%'));
    bool allZero = true;
    for (QChar c : number)
        if (c.isDigit() && c != u'0')
            allZero = false;
    return (negative && !allZero ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

} // namespace base
