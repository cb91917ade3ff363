#pragma once
// Velantra's settings: settings.ini beside the program (five positional lines) and the country
// list with its built-in fallback. Logic only; the Settings window wires these to its controls.
#include "base/Result.h"

#include <QString>
#include <QStringList>

namespace msstation {

struct SettingsData {
    QString topoPath;
    QString morphoPath;
    QString borderPath;
    int maxCalcDistKm = 0;
    QString countriesFile;
    // One entry a line: description, tab, masks.
    QString saveTypes = QStringLiteral("Station Txt format (*.txt)\t*.txt\nStation JSON format(*.json) "
                                       "\t*.json\nStation Excel (*.xlsx)\t*.xlsx");
    QString openTypes = QStringLiteral("Station in TXT, JSON, Excel formats (*.txt; *.json; *.xlsx)\t*.txt; "
                                       "*.json; *.xlsx\n");
    // Start folder of the station-file dialogs: the folder of the file chosen last.
    QString stationFolder;
};

// A file-type list ("description\tmasks" a line, masks separated by ";", "," or blanks) in the
// file dialogs' form: "description (*.a *.b)" entries joined by ";;".
QString FileTypesToFilters(const QString& types);

// The engine input record holds each data folder in a 256-byte field (255 bytes and NUL); a longer
// path would reach the engine cut and name another folder, so the Settings window refuses it.
constexpr int kEngineFolderFieldBytes = 255;

// Limits of the maximum calculation distance.
constexpr int kMinCalcDistKm = 200;
constexpr int kMaxCalcDistKm = 999;

QString SettingsIniPath();
// Fills `s` from settings.ini and the defaults; sets countriesFile to the configured list. Without a
// readable settings.ini the map folders are Maps/Topo/, Maps/Morpho/ and Maps/Border/ beside the
// program, each name matched without regard to letter case (Maps/TOPO/ where that exists).
void LoadSettings(SettingsData& s);
// Writes the five lines, each ending in CR LF; fails with the reason when the file could not be
// written (the old file stays).
base::Result SaveSettings(const SettingsData& s);

// What a failed write of settings.ini shows: the file's path and the system's reason.
QString SettingsNotSavedText(const QString& path, const QString& reason);

enum class SettingsWrite {
    Chosen,          // the settings themselves: at start, after a Browse choice, on OK
    AfterStationFile // the folder of a station file just opened or saved
};

// What the start tells of a settings.ini that is there but is no file to read.
QString SettingsNotReadText(const QString& path, const QString& reason);

// SaveSettings for the main window, which shows what Save returns. Every failure of a Chosen write
// is told; of the writes after a station file only the first of a run, so a folder where
// settings.ini cannot be written does not ask at every open. Each failure is logged. A file that
// holds the very bytes already is not written again, so a read-only install starts without a word.
class SettingsSaver {
public:
    // Before settings.ini is read at start: the text to show once when it is there but is no file to
    // read (a named pipe, a device, a file far too large; LoadSettings then takes the defaults),
    // empty otherwise. Such a file is left as it is: no save of this run writes over it.
    QString CheckFile();
    // The text to show; empty when the file was written, needed no writing, or its failure was told
    // already.
    QString Save(const SettingsData& s, SettingsWrite write);

private:
    bool stationFileFailureTold_ = false;
    bool leaveFileAlone_ = false;
};
// The exact bytes SaveSettings writes.
QByteArray SettingsIniBytes(const SettingsData& s);

// 200..999; the integer null counts as below 200.
int ClampCalcDistKm(int km);

// Appends the folder separator ("/" here) unless the path is shorter than 2 characters or
// already ends in one.
QString AddTrailingBackslash(const QString& path);

// Whether two folder paths name the same folder: both made absolute against the current folder,
// "." and ".." resolved, a trailing separator dropped. Letter case counts, as the file system's does.
bool SameFolderPath(const QString& a, const QString& b);

// The folder a Browse choice stores in `setting`: the chosen path with a trailing separator. Fails,
// with the message to show and `setting` emptied, when the path does not fit the engine's folder
// field.
base::Result FolderChoiceToSetting(const QString& chosen, QString& setting);

// The country list the settings name, and the fallback copy written when that one is missing.
QString ConfiguredCountriesFile();
QString FallbackCountriesFile();
// The 58 built-in country codes, in their order.
const QStringList& BuiltInCountryCodes();
// Writes the built-in codes, each followed by a line feed, creating the folder when missing.
base::Result WriteBuiltInCountryList(const QString& path);
// Makes sure s.countriesFile names a list: when it names no existing file (or one that is no file
// to read: a named pipe, a device, a file far too large), writes the built-in
// list to the fallback file and points countriesFile at it (whether or not the writing worked).
void EnsureCountriesFile(SettingsData& s);

} // namespace msstation
