#pragma once
// What Korvessa decides at start and exit apart from its windows: the version, the window-state
// file, the start window's title, the About text, the log file and the saved dialog states.
#include "fsviews/DlgStateMap.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>

namespace korvessa {

// Shown in the start window's title and in the About text.
inline constexpr const char* ProgramVersion = "2.6.3";

// The window-state file: the executable's title with ".cfg", beside the program.
QString WindowStateFile();

// What the exit save tells the user of a file it could not write: its full path and the reason.
QString WindowStateNotSavedText(const QString& path, const QString& reason);
QString SettingsNotSavedText(const QString& path, const QString& reason);

// A window-state or ini file that is there but is no file to read (a named pipe, a device, one far
// too large): the start leaves it as it is and says so once.
struct RefusedFile {
    QString path;
    QString reason;
};
// The start's one text of them all; empty when there are none.
QString FilesNotReadText(const QList<RefusedFile>& files);

// " <exe title>: Ombrel-FS ver. <version>" through the translation lookup (the leading blank
// belongs to the title).
QString StartWindowTitle(const QString& exeTitle,
                         const QString& version = QString::fromLatin1(ProgramVersion));

// The About dialog's text, plain, with its line breaks.
QString AboutText(const QString& version = QString::fromLatin1(ProgramVersion));

// True for a colour that reads as dark: a dark system paper colour switches the program to
// its light standard look.
bool IsDarkColor(const QColor& color);

// The log file: the executable's title with ".log", beside the program.
QString LogFileName();
inline constexpr qint64 LogSizeLimit = 10485760;
// Starts a new log at `path`: the previous run's log is kept as "<path>.1" when it is within
// `limit` bytes (a larger one is dropped, so the two never exceed twice the limit); false when
// the folder cannot take the file.
bool StartLogFile(const QString& path, qint64 limit = LogSizeLimit);

// The saved states of the child windows' dialogs, by key ("frmEdit_", "frmCalc_"), in the form the
// panels keep their dialogs' states.
using StateTexts = fsviews::DlgStateMap;
using fsviews::LoadStateTexts;
using fsviews::StoreStateTexts;

} // namespace korvessa
