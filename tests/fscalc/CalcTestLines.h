#pragma once
// Entry lines of the HCM text form for the calculation tests: a complete, valid line of each kind
// that a test changes cell by cell, read back through the data layer.
#include "fscalc/CalcStation.h"
#include "fsmodel/HcmData.h"

#include <QString>
#include <QStringList>

class EntryLine {
public:
    // A line that reads without fault as any kind of entry.
    explicit EntryLine(const QString& kind) {
        cells = {kind, "7.5", "G", "A", "FX", "CO", "P", "01022024", "Sljeme", "HRV", "015E302045N3015",
                 "310", "28M0D7W", "Maker", "Type-1", "STM-1",
                 // mask: (0, 0), (20, 45), then four empty pairs
                 "0", "0", "20", "45", "", "", "", "", "", "", "", "", "2", "", "28", "10.5", "", "123.4",
                 "-1.5", "V", "-140", "2.5", "25", "", "", "", "", "HRV2024Z000001001001", "AntCo", "ANT-1",
                 "7.1", "8.5", "38.5"};
        cp = {"", ""};
        xp = {"", ""};
    }

    // Assignments "code=value" separated by "|". A code of the entry table up to 9X1 sets its
    // cell; "cp" and "xp" set the cells of a pattern (name, count, angle/attenuation pairs),
    // separated by ",".
    EntryLine& Set(const QString& assignments) {
        for (const QString& a : assignments.split(u'|', Qt::SkipEmptyParts)) {
            const qsizetype eq = a.indexOf(u'=');
            const QString code = a.left(eq), value = a.mid(eq + 1);
            if (code == u"cp")
                cp = value.split(u',');
            else if (code == u"xp")
                xp = value.split(u',');
            else
                cells[CellOf(code)] = value;
        }
        return *this;
    }

    QString Text() const { return (cells + cp + xp).join(u';') + u';'; }

    HCMFS::HcmEntry Entry() const {
        HCMFS::HcmEntry e;
        e.FromTxt(Text());
        return e;
    }

    static qsizetype CellOf(const QString& code) {
        const HCMFS::HcmEntry table;
        for (qsizetype i = 0; i <= HCMFS::EntryFld::F9X1; i++)
            if (table.flds.valueAt(i).code() == code)
                return i;
        qFatal("no cell for %s", qPrintable(code));
    }

    QStringList cells, cp, xp;
};
