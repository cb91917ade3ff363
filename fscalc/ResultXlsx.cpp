#include "fscalc/ResultXlsx.h"

#include "base/Format.h"
#include "base/Null.h"
#include "base/SaveFile.h"
#include "base/Tr.h"
#include "base/XlsxWriter.h"

namespace fscalc {

using base::Result;

namespace {

// Rows between two progress steps: often enough to keep the window alive, rarely enough to cost
// nothing.
constexpr int kRowsPerStep = 1024;

// Writes the header and the rows through SetText only: every cell a shared-string text without
// any format. The workbook is held in memory until Save (rows written as they come would be inline
// strings); an empty text writes no cell.
class ResultBook {
public:
    ResultBook(const QString& path, const char* sheet)
        : path_(path), book_(path, QString::fromLatin1(sheet)) {}

    void Row(const std::vector<QString>& texts) {
        for (size_t c = 0; c < texts.size(); ++c)
            book_.SetText(row_, int(c), texts[c]);
        ++row_;
    }
    bool ok() const { return book_.ok(); }

    Result Save() {
        const Result saved = book_.Save();
        if (saved)
            return saved;
        // The writer names the file itself for some faults: the file is named once.
        QString why = saved.Reason();
        for (const QString& named : {QStringLiteral("Cannot write ") + base::SaveTargetPath(path_) + ": ",
                                     QStringLiteral("Cannot write in the folder of ") + path_ + ": "})
            if (why.startsWith(named))
                why.remove(0, named.size());
        return Result::Fail(base::tr_("Cannot write %1: %2").arg(path_, why));
    }

private:
    QString path_;
    base::XlsxWriter book_;
    int row_ = 0;
};

} // namespace

QString XlsxDoubleText(double v) {
    return base::FormatDouble(v);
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
