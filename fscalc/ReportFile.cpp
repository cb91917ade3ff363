/*
 * Turns a report's text and the path it is about into a saved file: proposes the name, frames the
 * text as bytes and writes them through SaveFileAtomic.
 */
#include "fscalc/ReportFile.h"

#include "base/SaveFile.h"
#include "base/Tr.h"

#include <QDir>

using namespace base;

namespace fscalc {

QString ReportDefaultFileName(const QString& reportName) {
    QString name = QStringLiteral(".txt");
    if (!reportName.isEmpty()) {
        // Starting at -1 keeps a name without separators whole; for C:\data\plan.txt cut ends at
        // 7, which gives Report_plan.txt.
        qsizetype cut = -1;
        for (QChar c : {u'/', u'\\', u':'})
            cut = std::max(cut, reportName.lastIndexOf(c));
        name = reportName.mid(cut + 1);
    }
    return tr_("Report_%s").replace(QStringLiteral("%s"), name);
}

QByteArray ReportFileBytes(const QString& text) {
    return QByteArray("\n") + text.toUtf8() + QByteArray("\r\n");
}

Result SaveReportFile(const QString& path, const QString& text) {
    const Result saved = SaveFileAtomic(path, ReportFileBytes(text));
    if (!saved)
        return Result::Fail(tr_("The report could not be saved to %1:\n%2")
                                .arg(QDir::toNativeSeparators(path), saved.Reason()));
    return Result::Ok();
}

} // namespace fscalc
