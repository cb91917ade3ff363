/*
 * Supplies the file names and user texts for the program's start and exit, tells dark colours from
 * light ones and starts a fresh log. Nothing is kept between calls: paths are worked out anew from
 * the program folder and the executable's title, and the texts go through the translation lookup.
 * Only StartLogFile changes files.
 */
#include "fsapp/KorvessaStart.h"

#include "base/Program.h"
#include "base/Tr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

using namespace base;

namespace korvessa {

namespace {

// Fills the "%s" places of a translated format in order; a translation may move them but
// not drop them.
QString FillS(QString format, const QStringList& args) {
    qsizetype from = 0;
    for (const QString& a : args) {
        const qsizetype at = format.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        format.replace(at, 2, a);
        // Going on behind the inserted text keeps a "%s" inside an argument from being filled by
        // the next one.
        from = at + a.size();
    }
    return format;
}

} // namespace

QString WindowStateFile() {
    return AppendFileName(ProgramFolder(), ExeTitle() + QStringLiteral(".cfg"));
}

QString WindowStateNotSavedText(const QString& path, const QString& reason) {
    // The two-argument arg() fills both places in one pass, so a path containing "%2" stays as it
    // is.
    return tr_("The window layout could not be saved to \"%1\":\n%2").arg(path, reason);
}

QString SettingsNotSavedText(const QString& path, const QString& reason) {
    return tr_("The settings could not be saved to \"%1\":\n%2").arg(path, reason);
}

QString FilesNotReadText(const QList<RefusedFile>& files) {
    if (files.isEmpty())
        return QString();
    QString text;
    for (const RefusedFile& f : files)
        text += tr_("\"%1\" could not be read:\n%2").arg(f.path, f.reason) + QStringLiteral("\n\n");
    return text + tr_("The program starts with its built window layout and default settings and leaves "
                      "these files as they are: nothing is saved to them.");
}

QString StartWindowTitle(const QString& exeTitle, const QString& version) {
    return FillS(tr_(" %s: Ombrel-FS ver. %s"), {exeTitle, version});
}

QString AboutText(const QString& version) {
    return tr_("HCM software is used for co-ordination of fixed service stations according to "
               "Ombrel-Agreement") +
           tr_("\n\nVersion: ") + version;
}

bool IsDarkColor(const QColor& color) {
    // Perceived brightness (ITU-R BT.601 weights) below the middle grey.
    const int r = color.red(), g = color.green(), b = color.blue();
    // The weights total 1000, which keeps the result within 0 to 255: pure blue gives 29 and is
    // dark, pure green gives 149 and is light.
    return (r * 299 + g * 587 + b * 114) / 1000 < 128;
}

QString LogFileName() {
    return AppendFileName(ProgramFolder(), ExeTitle() + QStringLiteral(".log"));
}

bool StartLogFile(const QString& path, qint64 limit) {
    const QString previous = path + QStringLiteral(".1");
    QFileInfo info(path);
    if (info.exists()) {
        // QFile::rename does not overwrite, so the older copy must go first.
        QFile::remove(previous);
        if (info.size() <= limit)
            QFile::rename(path, previous);
        else
            QFile::remove(path);
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

} // namespace korvessa
