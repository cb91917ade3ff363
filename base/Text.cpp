/*
 * Trims texts and bytes, splits and quotes separated values, and fits UTF-8 to byte widths. Each
 * trim side has one template body, and trimming both sides runs the right one first. QuoteCsvValue
 * doubles inner quotes in the form that SplitCsvLine undoes, and both Utf8Fit functions pad what
 * Utf8CutBytes leaves.
 */
#include "base/Text.h"

namespace base {

bool IsTrimChar(QChar c) {
    return c == u' ' || (c.unicode() >= 9 && c.unicode() <= 13);
}

namespace {
bool IsTrim(QChar c) {
    return IsTrimChar(c);
}
// Bytes of a multi-byte UTF-8 character never match, whether char is signed or not, so trimming
// cannot split one.
bool IsTrim(char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}

// One body for texts and bytes (S is QString or QByteArray).
template <class S> S TrimLeftOf(const S& s) {
    qsizetype i = 0;
    while (i < s.size() && IsTrim(s[i]))
        i++;
    return s.mid(i);
}

template <class S> S TrimRightOf(const S& s) {
    qsizetype n = s.size();
    while (n > 0 && IsTrim(s[n - 1]))
        n--;
    return s.left(n);
}
} // namespace

QString TrimLeft(const QString& s) {
    return TrimLeftOf(s);
}
QString TrimRight(const QString& s) {
    return TrimRightOf(s);
}
QString TrimBoth(const QString& s) {
    return TrimLeftOf(TrimRightOf(s));
}
QByteArray TrimLeft(const QByteArray& s) {
    return TrimLeftOf(s);
}
QByteArray TrimRight(const QByteArray& s) {
    return TrimRightOf(s);
}
QByteArray TrimBoth(const QByteArray& s) {
    return TrimLeftOf(TrimRightOf(s));
}

QStringList SplitCsvLine(const QString& line, QChar sep) {
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); i++) {
        const QChar c = line[i];
        if (c == u'\r')
            continue;
        if (c == u'"') {
            // A pair stands for a quote only inside a quoted stretch: "a""b" gives a"b, while
            // outside one the pair opens and closes the stretch and adds nothing.
            if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                cur += u'"';
                i++;
            } else {
                quoted = !quoted;
            }
        } else if (c == sep && !quoted) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // Quotes leave no trace in `cur`, so a;"" gives just a, the same as a; does.
    if (!cur.isEmpty())
        out << cur;
    return out;
}

QString QuoteCsvValue(const QString& value, QChar sep) {
    if (!value.contains(sep) && !value.contains(u'"'))
        return value;
    QString q = value;
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

int Utf8Width(const QString& s) {
    return int(s.toUtf8().size());
}

QByteArray Utf8CutBytes(const QByteArray& bytes, int maxBytes) {
    if (maxBytes <= 0)
        return QByteArray();
    if (bytes.size() <= maxBytes)
        return bytes;
    // The cut ends after the last whole character before it: a character it would split goes, and so
    // do continuation bytes that belong to no character, however many there are.
    int lead = maxBytes - 1;
    while (lead > 0 && (uchar(bytes[lead]) & 0xC0) == 0x80)
        lead--;
    const uchar first = uchar(bytes[lead]);
    if ((first & 0xC0) == 0x80)
        return QByteArray(); // nothing but continuation bytes
    // The lead byte's high bits tell how many bytes the character takes; any other byte counts as
    // one.
    const int length = (first & 0xE0) == 0xC0   ? 2
                       : (first & 0xF0) == 0xE0 ? 3
                       : (first & 0xF8) == 0xF0 ? 4
                                                : 1;
    // For 61 C3 A9 and a limit of 2, `lead` is 1 and `length` 2; they end at 3, past the limit, so
    // only 61 stays.
    return bytes.left(lead + length <= maxBytes ? lead + length : lead);
}

QByteArray Utf8FitLeft(const QByteArray& bytes, int width) {
    QByteArray b = Utf8CutBytes(bytes, width);
    // Padding can be needed even after a cut: those three bytes at width 2 give 61 and one blank.
    return b + QByteArray(width - int(b.size()), ' ');
}

QByteArray Utf8FitRight(const QByteArray& bytes, int width) {
    QByteArray b = Utf8CutBytes(bytes, width);
    return QByteArray(width - int(b.size()), ' ') + b;
}

} // namespace base
