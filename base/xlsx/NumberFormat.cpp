#include "base/xlsx/NumberFormat.h"

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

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

QString RenderNumber(double v, const QString& pattern) {
    // pattern: the format characters between the first and the last digit placeholder.
    QString pat = pattern;
    int percent = int(pat.count(u'%'));
    pat.remove(u'%');
    for (int i = 0; i < percent; ++i)
        v *= 100;
    const qsizetype ePos = pat.indexOf(u'E', 0, Qt::CaseInsensitive);
    QString mant = ePos >= 0 ? pat.left(ePos) : pat;
    const QString expPat = ePos >= 0 ? pat.mid(ePos + 1) : QString();
    // Commas right of the last placeholder scale by a thousand each.
    while (mant.endsWith(u',')) {
        mant.chop(1);
        v /= 1000;
    }
    const qsizetype dot = mant.indexOf(u'.');
    const QString intPat = dot >= 0 ? mant.left(dot) : mant;
    const QString fracPat = dot >= 0 ? mant.mid(dot + 1) : QString();
    const bool thousands = intPat.contains(u',');
    const int minInt = int(intPat.count(u'0'));
    int maxDec = 0, minDec = 0;
    for (QChar c : fracPat) {
        if (c == u'0' || c == u'#' || c == u'?')
            ++maxDec;
        if (c == u'0')
            minDec = maxDec;
    }
    const QLocale& c = QLocale::c();
    QString expText;
    double a = std::fabs(v);
    if (ePos >= 0) {
        int e = a == 0 ? 0 : int(std::floor(std::log10(a)));
        double m = a / std::pow(10.0, e);
        if (std::round(m * std::pow(10.0, maxDec)) >= 10 * std::pow(10.0, maxDec)) {
            ++e;
            m /= 10;
        }
        a = m;
        const int expDigits = std::max(1, int(expPat.count(u'0')));
        QString ed = QString::number(std::abs(e)).rightJustified(expDigits, u'0');
        expText =
            QStringLiteral("E") +
            (e < 0 ? QStringLiteral("-") : (expPat.startsWith(u'+') ? QStringLiteral("+") : QString())) + ed;
    }
    QString s = c.toString(a, 'f', maxDec);
    QString intPart = s, frac;
    if (const qsizetype d = s.indexOf(u'.'); d >= 0) {
        intPart = s.left(d);
        frac = s.mid(d + 1);
    }
    while (frac.size() > minDec && frac.endsWith(u'0'))
        frac.chop(1);
    if (intPart == QStringLiteral("0") && minInt == 0)
        intPart.clear();
    while (intPart.size() < minInt)
        intPart.prepend(u'0');
    if (thousands)
        intPart = InsertThousands(intPart);
    QString out = intPart;
    if (dot >= 0)
        out += u'.' + frac;
    return out + expText;
}

QString RenderDate(double serial, const std::vector<Piece>& pieces) {
    double whole = std::floor(serial);
    double seconds = std::round((serial - whole) * 86400.0);
    if (seconds >= 86400) {
        whole += 1;
        seconds -= 86400;
    }
    // Serial 60 is the 29 February 1900 that never was; earlier serials count from 31 December 1899.
    QDate date = whole < 61 ? QDate(1899, 12, 31).addDays(qint64(whole) - 1)
                            : QDate(1899, 12, 30).addDays(qint64(whole));
    const int h = int(seconds) / 3600, mi = (int(seconds) / 60) % 60, se = int(seconds) % 60;
    const QLocale& c = QLocale::c();
    bool ampm = false;
    for (const Piece& p : pieces)
        if (!p.literal && (p.text.contains(QStringLiteral("AM/PM"), Qt::CaseInsensitive) ||
                           p.text.contains(QStringLiteral("A/P"), Qt::CaseInsensitive)))
            ampm = true;
    QString out;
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
                out += n <= 2 ? QString::number(date.year() % 100).rightJustified(2, u'0')
                              : QString::number(date.year());
            } else if (ch == u'd') {
                out += n == 1   ? QString::number(date.day())
                       : n == 2 ? QString::number(date.day()).rightJustified(2, u'0')
                       : n == 3 ? c.dayName(date.dayOfWeek(), QLocale::ShortFormat)
                                : c.dayName(date.dayOfWeek(), QLocale::LongFormat);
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
                    out += n == 1   ? QString::number(date.month())
                           : n == 2 ? QString::number(date.month()).rightJustified(2, u'0')
                           : n == 3 ? c.monthName(date.month(), QLocale::ShortFormat)
                           : n == 4 ? c.monthName(date.month(), QLocale::LongFormat)
                                    : c.monthName(date.month(), QLocale::ShortFormat).left(1);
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
    return out;
}

} // namespace

QString FormatXlsxNumber(double value, const QString& formatCode) {
    if (!std::isfinite(value))
        return QString();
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
    if (!digits && dateish)
        return RenderDate(value, pieces);
    if (!digits)
        return ShortestNumberText(value);

    // Literal text before and after the number, the number itself in place of its pattern.
    QString prefix, pattern, suffix;
    bool inNumber = false, done = false;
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
    QString number = RenderNumber(value, pattern);
    // The percent sign inside the digits pattern shows after the number.
    if (pattern.contains(u'%') && !suffix.contains(u'%') && !prefix.contains(u'%'))
        suffix.prepend(u'%');
    const bool negative = value < 0 && !ownSign;
    bool allZero = true;
    for (QChar c : number)
        if (c.isDigit() && c != u'0')
            allZero = false;
    return (negative && !allZero ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

} // namespace base
