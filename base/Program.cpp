/*
 * Finds the program's folder and title and joins paths; a value set by the caller wins over Qt's
 * answer, and the /proc link to the running executable serves while no application object exists.
 */
#include "base/Program.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace base {

namespace {
QString& FolderOverride() {
    static QString folder;
    return folder;
}
QString& TitleOverride() {
    static QString title;
    return title;
}
} // namespace

QString ProgramFolder() {
    if (!FolderOverride().isEmpty())
        return FolderOverride();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(u'/', 0, -2);
}

void SetProgramFolder(const QString& folder) {
    QString f = folder;
    // Stops at one character so that the root stays "/", while "/tmp//" becomes "/tmp"; an empty
    // folder ends the override.
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    FolderOverride() = f;
}

QString ExeTitle() {
    if (!TitleOverride().isEmpty())
        return TitleOverride();
    QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    // Cuts at the last dot only: "tool.v2.bin" gives "tool.v2".
    return QFileInfo(path).completeBaseName();
}

void SetExeTitle(const QString& title) {
    TitleOverride() = title;
}

QString AppendFileName(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return name;
    if (name.isEmpty())
        return folder;
    bool a = folder.endsWith(u'/');
    bool b = name.startsWith(u'/');
    // Drops one of the two slashes: "a/" and "/b" give "a/b".
    if (a && b)
        return folder + name.mid(1);
    if (a || b)
        return folder + name;
    return folder + u'/' + name;
}

} // namespace base
