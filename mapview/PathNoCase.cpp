/*
 * Walks the path from its first part, takes for each the spelling found on disk, and gives the
 * input back unchanged as soon as one part has no match.
 */
#include "mapview/PathNoCase.h"

#include "base/Program.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

QString ResolvePathNoCase(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const bool absolute = path.startsWith(u'/');
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        const QString exact = AppendFileName(current, part);
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        // Nothing resolved yet means a relative path, so the search starts in the current folder.
        QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
        // Sorted, so that among several spellings the choice does not depend on the disk's order.
        QStringList names =
            dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        QString match;
        for (const QString& n : names) {
            if (n.compare(part, Qt::CaseInsensitive) == 0) {
                match = n;
                break;
            }
        }
        if (match.isEmpty())
            return path;
        current = AppendFileName(current, match);
    }
    return current;
}
