#include "fsmodel/HcmXlsx.h"

#include "base/Tr.h"
#include "base/XlsxReader.h"
#include "base/XlsxWriter.h"
#include "fsmodel/CoordPatterns.h"
#include "fsmodel/HcmEntryCells.h"
#include "fsmodel/HcmPack.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace HCMFS {

namespace {

// A cell that holds a JSON array of texts; `values` receives them.
bool ParseValueList(const QString& cell, QStringList* values) {
    if (!cell.startsWith(u'[') || !cell.endsWith(u']'))
        return false;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(cell.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray())
        return false;
    const QJsonArray a = doc.array();
    QStringList out;
    out.reserve(a.size());
    for (const QJsonValue& v : a) {
        if (!v.isString())
            return false;
        out << v.toString();
    }
    if (values)
        *values = out;
    return true;
}

QString ValueListText(const QStringList& values) {
    QJsonArray a;
    for (const QString& v : values)
        a.append(v);
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// Pattern counts are written as the number of pairs that follow, so that a stale count cannot
// shift the cells after it; a count never filled stays empty when no pair follows.
QString PairCount(const HcmFld& size, qsizetype pairs) {
    if (pairs == 0 && size.IsEmpty())
        return QString();
    return QString::number(pairs);
}

void AddCellValues(HcmFld& f, const QString& cell) {
    for (const QString& v : HcmXlsxCellValues(cell))
        f.AddValue(v);
}

class RowBuilder {
public:
    RowBuilder(QStringList& columns) : columns_(columns), building_(columns.isEmpty()) { row.reserve(128); }
    void Put(const QString& text, const QString& code) {
        row << text;
        if (building_)
            columns_ << code;
    }
    bool building() const { return building_; }
    QStringList row;

private:
    QStringList& columns_;
    bool building_;
};

void PutPairs(RowBuilder& b, const HcmFld& an, const HcmFld& at) {
    const qsizetype pairs = std::min(an.val.size(), at.val.size());
    for (qsizetype k = 0; k < pairs; ++k) {
        if (b.building()) {
            const QString index = u'(' + QString::number(k) + u')';
            b.Put(an.val[k], an.code + index);
            b.Put(at.val[k], at.code + index);
        } else {
            b.row << an.val[k] << at.val[k];
        }
    }
}

} // namespace

QString HcmXlsxCellText(const HcmFld& fld) {
    if (fld.val.isEmpty())
        return QString();
    if (fld.val.size() == 1 && !ParseValueList(fld.val.first(), nullptr))
        return fld.val.first();
    return ValueListText(fld.val);
}

QStringList HcmXlsxCellValues(const QString& cell) {
    QStringList values;
    if (ParseValueList(cell, &values))
        return values;
    return {cell};
}

void ReadHcmXlsxRow(HcmEntry& e, const QStringList& row, bool twoCoordinateCells) {
    QStringList v = row;
    // A cell 10 that holds the whole co-ordinate is the one-cell layout, whatever the code row says.
    QString lon, lat;
    const bool wholeInOneCell = v.size() > 10 && !Split4C(v[10], lon, lat).isEmpty();
    if (v.size() > 11 && !wholeInOneCell &&
        (twoCoordinateCells || (MatchPattern(v[10], kLongitudeForm) && MatchPattern(v[11], kLatitudeForm)))) {
        v[10] += v[11];
        v.removeAt(11);
    }
    ReadEntryCells(
        e, v, [](HcmFld& f, int, const QString& cell) { AddCellValues(f, cell); },
        [&v](HcmFld& an, HcmFld& at, qint64 first, qint64 n) {
            QStringList angles, attenuations;
            for (qint64 k = 0; k < n; ++k) {
                angles << v[first + 2 * k];
                attenuations << v[first + 2 * k + 1];
            }
            an.SetValues(angles);
            at.SetValues(attenuations);
        });
}

void HcmEntry::FromXlsxRow(const QStringList& row) {
    ReadHcmXlsxRow(*this, row, false);
}

QStringList HcmEntry::ToXlsxRow(QStringList& columns) const {
    RowBuilder b(columns);
    for (int p = 0; p <= 50; ++p) {
        if (p == EntryFld::F4C) {
            const HcmFld& lon = FieldOrEmpty(*this, EntryFld::F4C1);
            const HcmFld& lat = FieldOrEmpty(*this, EntryFld::F4C2);
            QString lonText = HcmXlsxCellText(lon);
            const QString latText = HcmXlsxCellText(lat);
            // A co-ordinate text that does not split is kept whole in 4C; it goes into the first
            // cell so that it comes back.
            if (lonText.isEmpty() && latText.isEmpty())
                lonText = Get4CText();
            b.Put(lonText, QStringLiteral("4C1"));
            b.Put(latText, QStringLiteral("4C2"));
            continue;
        }
        const HcmFld& f = FieldOrEmpty(*this, p);
        if (p == EntryFld::F9Xcpsize) {
            const qsizetype pairs = std::min(FieldOrEmpty(*this, EntryFld::F9XCPan).val.size(),
                                             FieldOrEmpty(*this, EntryFld::F9XCPat).val.size());
            b.Put(PairCount(f, pairs), f.code);
        } else {
            b.Put(HcmXlsxCellText(f), f.code);
        }
    }
    PutPairs(b, FieldOrEmpty(*this, EntryFld::F9XCPan), FieldOrEmpty(*this, EntryFld::F9XCPat));
    const HcmFld& ptxp = FieldOrEmpty(*this, EntryFld::F9Xptxp);
    b.Put(HcmXlsxCellText(ptxp), ptxp.code);
    const HcmFld& xpsize = FieldOrEmpty(*this, EntryFld::F9Xxpsize);
    const HcmFld& xan = FieldOrEmpty(*this, EntryFld::F9XXPan);
    const HcmFld& xat = FieldOrEmpty(*this, EntryFld::F9XXPat);
    b.Put(PairCount(xpsize, std::min(xan.val.size(), xat.val.size())), xpsize.code);
    PutPairs(b, xan, xat);
    return b.row;
}

} // namespace HCMFS

using namespace HCMFS;

bool HcmPack::SaveXlsx(const QString& name, QString* error) {
    // Rows go out in order and are written as they come, so a big pack is never held a second
    // time as workbook cells. The first entry row is built before the code row because it builds
    // the codes when the pack has none.
    XlsxWriter book(name, QString::fromLatin1(kHcmXlsxSheet), true);
    int row = 0;
    for (const HcmFld& f : header.flds) {
        book.SetText(row, 0, f.code);
        book.SetText(row, 1, HcmXlsxCellText(f));
        book.SetText(row, 2, f.name);
        ++row;
    }
    const QStringList firstRow =
        entries.isEmpty() ? QStringList() : entries.valueAt(0).ToXlsxRow(xlsxColumns);
    for (qsizetype c = 0; c < xlsxColumns.size(); ++c)
        book.SetText(row, int(c), xlsxColumns[c]);
    ++row;
    for (qsizetype k = 0; k < entries.size() && book.ok(); ++k) {
        const QStringList cells = k == 0 ? firstRow : entries.valueAt(k).ToXlsxRow(xlsxColumns);
        for (qsizetype c = 0; c < cells.size(); ++c)
            book.SetText(row, int(c), cells[c]);
        ++row;
    }
    QString why;
    if (!book.Save(&why)) {
        if (error)
            *error = tr_("Cannot write %1: %2").arg(name, why);
        return false;
    }
    return true;
}

bool HcmPack::LoadXlsx(const QString& name, QString* error) {
    // Nothing of the pack changes until the workbook has been read: a file that cannot be read
    // must not leave an empty pack that the next save would write over the user's data.
    const QFileInfo info(name);
    if (!info.exists() || info.isDir()) {
        if (error)
            *error = tr_("File not found: %1").arg(name);
        return false;
    }
    XlsxSheet sheet;
    QString why;
    if (!ReadXlsxActiveSheet(name, sheet, &why)) {
        if (error)
            *error = tr_("Cannot read %1: %2").arg(name, why);
        return false;
    }

    HcmHeader newHeader(header);
    newHeader.ClearValues();
    QStringList newColumns;
    HcmEntryMap newEntries;
    const int n = int(newHeader.flds.size());
    const HcmEntry fresh;
    bool twoCoordinateCells = false;
    int number = 0;
    for (int r = 0; r < sheet.RowCount(); ++r) {
        if (r > n && sheet.UsedRowEmpty(r))
            continue; // an empty 0A: the row is dropped
        const QStringList texts = sheet.UsedRowTexts(r);
        if (r < n) {
            if (texts.size() >= 3) {
                if (HcmFld* f = newHeader.FindFld(texts[0])) {
                    f->val.clear();
                    AddCellValues(*f, texts[1]);
                }
            }
        } else if (r == n) {
            newColumns = texts;
            twoCoordinateCells =
                texts.value(10) == QLatin1StringView("4C1") && texts.value(11) == QLatin1StringView("4C2");
        } else {
            HcmEntry e(fresh);
            ReadHcmXlsxRow(e, texts, twoCoordinateCells);
            if (e.type != HcmEntity::None)
                newEntries.insert(number++, std::move(e));
        }
    }

    header = std::move(newHeader);
    xlsxColumns = std::move(newColumns);
    entries = std::move(newEntries);
    fileName = name;
    fileType = HcmFileType::XLSX;
    if (sheet.RowCount() == 0 && error)
        *error = tr_("%1 holds no rows").arg(name);
    return sheet.RowCount() > 0;
}
