#pragma once
// The cells of an entry as the text and XLSX forms both lay them out: the fields 0A to 9X1 (4C as
// one combined text), then the co-polar pattern name, its count and that many angle/attenuation
// pairs, then the same for the cross-polar pattern. Used by HcmTxt.cpp and HcmXlsx.cpp only.
#include "base/Scan.h"
#include "fsmodel/HcmData.h"

#include <QLatin1String>
#include <QStringView>

namespace HCMFS {

// The record's field with that number, or an empty field.
inline const HcmFld& FieldOrEmpty(const HcmData& rec, int number) {
    static const HcmFld empty;
    const HcmFld* f = rec.flds.find(number);
    return f ? *f : empty;
}

inline QString OneValueText(const HcmFld& f) {
    return f.val.size() == 1 ? f.val.first() : QString();
}

// A cell's characters: a text, or the bytes of a plain ASCII line, which are their own Latin-1.
inline QStringView CellChars(QStringView s) {
    return s;
}
inline QLatin1String CellChars(QLatin1String s) {
    return s;
}
inline QString CellString(QStringView s) {
    return s.toString();
}
inline QString CellString(QLatin1String s) {
    return QString(s);
}

// Sets 4C and, from it, 4C1 and 4C2 (HcmEntry::Set4CText).
struct Set4CFromCell {
    template <class Cell> void operator()(HcmEntry& e, const Cell& cell) const {
        e.Set4CText(CellString(CellChars(cell)));
    }
};

// The 4C, 4C1 and 4C2 values made from one 4C text.
struct CoordValues {
    HcmValues whole, lon, lat;
};

// Sets 4C and, from it, 4C1 and 4C2 as Set4CText does, sharing the three values between entries
// with the same 4C text: a site holds many stations. `Table` keeps the values by text (Find,
// Insert, size, clear); a file whose co-ordinates hardly repeat stops looking them up.
template <class Table> class CoordShare {
public:
    CoordShare(qsizetype maxLength, size_t maxItems) : maxLength_(maxLength), maxItems_(maxItems) {}

    template <class Text> void Set(HcmEntry& e, const Text& text) {
        HcmFld* whole = e.FindFld(EntryFld::F4C);
        HcmFld* lon = e.FindFld(EntryFld::F4C1);
        HcmFld* lat = e.FindFld(EntryFld::F4C2);
        if (!enabled_ || !whole || !lon || !lat || text.size() > maxLength_) {
            e.Set4CText(AsString(text));
            return;
        }
        lookups_++;
        if (const CoordValues* hit = table_.Find(text)) {
            hits_++;
            whole->val = hit->whole;
            lon->val = hit->lon;
            lat->val = hit->lat;
            return;
        }
        e.Set4CText(AsString(text));
        if (lookups_ >= 512 && hits_ * 4 < lookups_) {
            enabled_ = false;
            table_.clear();
        } else if (size_t(table_.size()) < maxItems_) {
            table_.Insert(text, CoordValues{whole->val, lon->val, lat->val});
        }
    }

private:
    static const QString& AsString(const QString& s) { return s; }
    template <class View> static QString AsString(const View& v) { return CellString(v); }

    Table table_;
    const qsizetype maxLength_;
    const size_t maxItems_;
    size_t lookups_ = 0, hits_ = 0;
    bool enabled_ = true;
};

// Reads the cells `v` (a list of texts or of views) into a new entry. `set(field, number, text)`
// stores one text in a field, a pattern count as the number read; `pairs(an, at, first, n)` stores
// the n pairs that start at cell `first`. A count places the cells after it; pairs are taken only
// when the row holds all of them (the co-polar ones also need the cell after them).
// `set4C(entry, cell)` stores the 4C cell as Set4CText does.
template <class Cells, class Set, class Pairs, class Set4C = Set4CFromCell>
void ReadEntryCells(HcmEntry& e, const Cells& v, Set set, Pairs pairs, Set4C set4C = {}) {
    const qint64 count = qint64(v.size());
    // A reference, or a view made on the spot (cells kept as positions).
    auto cell = [&](qint64 i) -> decltype(auto) { return v[typename Cells::size_type(i)]; };
    auto readCount = [&](qint64 i) {
        const auto text = CellChars(cell(i));
        if (text.size() > 32)
            return base::ScanInt(CellString(text).toLatin1());
        char latin1[32]; // a count is a short text: no allocation for it
        for (qsizetype k = 0; k < text.size(); k++) {
            const char16_t u = text[k].unicode();
            latin1[k] = u < 0x100 ? char(u) : '?';
        }
        return base::ScanInt(latin1, int(text.size()));
    };

    // A count is stored as the number it reads as; a cell already in that form is stored as it
    // stands, which spares formatting the number again.
    auto setCount = [&](HcmFld& f, int number, qint64 i, int c) {
        const auto text = CellChars(cell(i));
        bool canonical =
            text.size() > 0 && text.size() <= 9 && (text.size() == 1 || text[0].unicode() != u'0');
        for (qsizetype k = 0; canonical && k < text.size(); k++)
            canonical = text[k].unicode() >= u'0' && text[k].unicode() <= u'9';
        if (canonical)
            set(f, number, cell(i));
        else
            set(f, number, QString::number(c));
    };

    // Fields whose numbers are their places (those of a fresh entry) are reached without a look-up.
    auto numbered = [&e] { return e.flds.NumberedRun() > 48 ? &e.flds.valueAt(0) : nullptr; };
    HcmFld* direct = numbered();
    for (int p = 0; p <= 48 && p < count; p++) {
        if (p == EntryFld::F4C) {
            set4C(e, cell(p));
            direct = numbered(); // the fields may have moved
        } else if (HcmFld* f = direct ? direct + p : e.FindFld(p)) {
            set(*f, p, cell(p));
        }
    }
    e.type = ParseHcmEntity(OneValueText(FieldOrEmpty(e, EntryFld::F0A)));

    qint64 n = 0;
    if (count >= 50)
        set(*e.FindFld(EntryFld::F9Xptcp), EntryFld::F9Xptcp, cell(49));
    if (count >= 51) {
        const int c = readCount(50);
        if (!base::IsNull(c)) {
            setCount(*e.FindFld(EntryFld::F9Xcpsize), EntryFld::F9Xcpsize, 50, c);
            n = c > 0 ? c : 0;
        }
    }
    const qint64 ptxp = 51 + 2 * n;
    if (n > 0 && count > ptxp)
        pairs(*e.FindFld(EntryFld::F9XCPan), *e.FindFld(EntryFld::F9XCPat), qint64(51), n);
    if (count > ptxp)
        set(*e.FindFld(EntryFld::F9Xptxp), EntryFld::F9Xptxp, cell(ptxp));
    qint64 m = 0;
    if (count > ptxp + 1) {
        const int c = readCount(ptxp + 1);
        if (!base::IsNull(c)) {
            setCount(*e.FindFld(EntryFld::F9Xxpsize), EntryFld::F9Xxpsize, ptxp + 1, c);
            m = c > 0 ? c : 0;
        }
    }
    if (m > 0 && count >= ptxp + 2 + 2 * m)
        pairs(*e.FindFld(EntryFld::F9XXPan), *e.FindFld(EntryFld::F9XXPat), ptxp + 2, m);
}

} // namespace HCMFS
