/*
 * Selects files by name mask while walking a folder tree. FindFilesRecursive lists one folder,
 * descends into real sub-folders and tests each file's bare name with MatchesFileMask, which tries
 * the mask's patterns one by one through WildcardMatch. Results gather in the caller's list.
 */
#include "base/FileScan.h"

#include "base/Program.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace base {

namespace {
bool WildcardMatch(const QString& name, const QString& pattern) {
    // Iterative glob with backtracking to the last "*".
    int n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            // The last star takes one more character and matching resumes just behind it. With
            // "*ab" on "abab" the pattern is used up after the first "ab"; the star then grows to
            // cover two characters and the final "ab" matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match the empty run, so "abc*" accepts "abc".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}
} // namespace

// A mask that is empty or holds only separators has no patterns and matches nothing.
bool MatchesFileMask(const QString& name, const QString& mask) {
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    const QStringList patterns = mask.split(separators, Qt::SkipEmptyParts);
    for (const QString& p : patterns) {
        // As an ordinary pattern "*.*" would demand a dot in the name.
        if (p == QLatin1String("*.*") || WildcardMatch(name, p))
            return true;
    }
    return false;
}

void FindFilesRecursive(const QString& folder, const QString& mask, FileScanOrder order, QStringList& out) {
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (!dir.exists())
        return;
    QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    if (order == FileScanOrder::ByName)
        std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
            const int c = QString::compare(a.fileName(), b.fileName(), Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a.fileName() < b.fileName();
        });
    for (const QFileInfo& e : entries) {
        const QString full = AppendFileName(folder, e.fileName());
        if (e.isDir()) {
            if (!e.isSymLink())
                FindFilesRecursive(full, mask, order, out);
        } else if (e.isFile() && MatchesFileMask(e.fileName(), mask)) {
            out.append(full);
        }
    }
}

} // namespace base
