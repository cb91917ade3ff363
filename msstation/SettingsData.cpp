/*
 * Reads and writes settings.ini by line position and keeps a usable country list at hand.
 * LoadSettings splits the file, replaces unusable folders and clamps the distance;
 * SettingsIniBytes produces the same five lines again for SaveSettings and SettingsSaver.
 * SettingsSaver::CheckFile has to run before the first Save, because it sets the flag that keeps
 * Save from replacing an odd file. EnsureCountriesFile belongs after LoadSettings, which points
 * countriesFile back at the configured list. The remaining functions check folder choices and
 * build dialog filters.
 */
#include "msstation/SettingsData.h"

#include "base/Log.h"
#include "base/Null.h"
#include "base/Program.h"
#include "base/SaveFile.h"
#include "base/Scan.h"
#include "base/Text.h"
#include "base/Tr.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace base;

namespace msstation {

QString SettingsIniPath() {
    return AppendFileName(ProgramFolder(), QStringLiteral("settings.ini"));
}

QString ConfiguredCountriesFile() {
    return AppendFileName(ProgramFolder(), QStringLiteral("Files/ListOfCountries.txt"));
}

// The folder is "file", not "Files", so writing the fallback does not touch the configured list.
QString FallbackCountriesFile() {
    return AppendFileName(ProgramFolder(), QStringLiteral("file/ListOfCountries.txt"));
}

int ClampCalcDistKm(int km) {
    // The null is tested by itself, so the result does not hang on how it compares with numbers:
    // 150 gives 200 and 1200 gives 999.
    if (IsNull(km) || km < kMinCalcDistKm)
        return kMinCalcDistKm;
    return km > kMaxCalcDistKm ? kMaxCalcDistKm : km;
}

namespace {
// The lines of the file: each ends at a line feed, a carriage return before it is dropped.
QStringList SplitIniLines(const QByteArray& bytes) {
    QList<QByteArray> parts = bytes.split('\n');
    // A final line feed leaves one empty part that is no line: "a\r\nb\r\n" gives two lines, and
    // an empty file gives none. Only one part is dropped, so an empty fifth line keeps its place.
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    QStringList lines;
    for (QByteArray& p : parts) {
        if (p.endsWith('\r'))
            p.chop(1);
        lines << QString::fromUtf8(p);
    }
    return lines;
}

// Used for the folder lines of settings.ini: an empty line, or one naming no existing folder,
// gives the program folder.
QString ExistingFolderOrProgram(const QString& line) {
    if (!line.isEmpty() && QFileInfo(line).isDir())
        return line;
    return ProgramFolder();
}

// The folder below `folder` whose names match `names` one by one without regard to letter case,
// as on the system the defaults were written for: the exact spelling where it exists, else the
// first match in byte order, so the listing order does not choose. Empty when one is missing.
QString FolderByAnyCase(QString folder, const QStringList& names) {
    // Each name is looked up inside the folder found for the one before. With both "MAPS" and
    // "maps" present and "Maps" wanted, "MAPS" is taken, since capitals sort first.
    for (const QString& name : names) {
        const QString exact = AppendFileName(folder, name);
        if (QFileInfo(exact).isDir()) {
            folder = exact;
            continue;
        }
        QString match;
        const QStringList entries = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString& entry : entries)
            if (entry.compare(name, Qt::CaseInsensitive) == 0 && (match.isEmpty() || entry < match))
                match = entry;
        if (match.isEmpty())
            return QString();
        folder = AppendFileName(folder, match);
    }
    return folder;
}

// A map folder's default: Maps/<name>/ beside the program, as spelt there.
QString DefaultMapFolder(const QString& name) {
    const QString found = FolderByAnyCase(ProgramFolder(), {QStringLiteral("Maps"), name});
    // When no spelling exists the plain path is still returned, so the setting shows where the
    // maps are expected. The added separator matches what FolderChoiceToSetting stores.
    return (found.isEmpty() ? AppendFileName(ProgramFolder(), QStringLiteral("Maps/") + name) : found) + u'/';
}
} // namespace

void LoadSettings(SettingsData& s) {
    QByteArray bytes;
    if (ReadWholeFile(SettingsIniPath(), bytes, kSettingsFileLimit)) {
        const QStringList lines = SplitIniLines(bytes);
        // Lines beyond the end read as empty, so a short file still loads: its missing folders
        // become the program folder and its distance 500.
        auto line = [&](int i) { return i < lines.size() ? lines[i] : QString(); };
        s.topoPath = ExistingFolderOrProgram(line(0));
        s.morphoPath = ExistingFolderOrProgram(line(1));
        s.borderPath = ExistingFolderOrProgram(line(2));
        s.stationFolder = ExistingFolderOrProgram(line(3));
        QString dist = line(4);
        if (dist.isEmpty())
            dist = QStringLiteral("500");
        s.maxCalcDistKm = ScanInt(dist);
    }
    // Only reached without a readable settings.ini: the folders above are never left empty. The
    // map folders then default to a Maps folder beside the program.
    if (s.topoPath.isEmpty())
        s.topoPath = DefaultMapFolder(QStringLiteral("Topo"));
    if (s.morphoPath.isEmpty())
        s.morphoPath = DefaultMapFolder(QStringLiteral("Morpho"));
    if (s.borderPath.isEmpty())
        s.borderPath = DefaultMapFolder(QStringLiteral("Border"));
    if (s.stationFolder.isEmpty())
        s.stationFolder = ProgramFolder();
    // The number from the file is checked only here, so "1500" ends as 999. Without a readable
    // file a fresh SettingsData still holds 0, which becomes 200.
    s.maxCalcDistKm = ClampCalcDistKm(s.maxCalcDistKm);
    s.countriesFile = ConfiguredCountriesFile();
}

QByteArray SettingsIniBytes(const SettingsData& s) {
    QByteArray out;
    // The order must match the line numbers LoadSettings reads, as the lines carry no keys.
    for (const QString& line : {s.topoPath, s.morphoPath, s.borderPath, s.stationFolder})
        out += line.toUtf8() + "\r\n";
    // A null distance leaves the fifth line empty, which LoadSettings reads as 500.
    if (!IsNull(s.maxCalcDistKm))
        out += QByteArray::number(s.maxCalcDistKm);
    out += "\r\n";
    return out;
}

Result SaveSettings(const SettingsData& s) {
    return SaveFileAtomic(SettingsIniPath(), SettingsIniBytes(s));
}

QString SettingsNotSavedText(const QString& path, const QString& reason) {
    // Both values go into one arg call, so a "%2" within the path is not taken for a placeholder.
    return tr_("The settings could not be saved to \"%1\":\n%2").arg(path, reason);
}

QString SettingsNotReadText(const QString& path, const QString& reason) {
    return tr_("The settings could not be read from \"%1\":\n%2\nThe program starts with the default "
               "settings and leaves the file as it is: settings changed now are not saved.")
        .arg(path, reason);
}

QString SettingsSaver::CheckFile() {
    const QString reason = OddFileReason(SettingsIniPath(), kSettingsFileLimit);
    if (reason.isEmpty())
        return QString();
    // Nothing resets this flag, so it holds as long as the saver lives.
    leaveFileAlone_ = true;
    LogLine(QStringLiteral("Settings not read from %1: %2").arg(SettingsIniPath(), reason));
    return SettingsNotReadText(SettingsIniPath(), reason);
}

QString SettingsSaver::Save(const SettingsData& s, SettingsWrite write) {
    if (leaveFileAlone_)
        return QString();
    const QByteArray bytes = SettingsIniBytes(s);
    // A missing or unreadable file fails this test and goes on to the write.
    if (QByteArray held; ReadWholeFile(SettingsIniPath(), held, kSettingsFileLimit) && held == bytes)
        return QString();
    const Result saved = SaveFileAtomic(SettingsIniPath(), bytes);
    if (saved)
        return QString();
    // Logged before the check below, so a failure that is not shown still leaves a trace.
    LogLine(QStringLiteral("Settings not saved to %1: %2").arg(SettingsIniPath(), saved.Reason()));
    // A failed Chosen write does not set the flag, so it does not use up the one message for
    // station files.
    if (write == SettingsWrite::AfterStationFile) {
        if (stationFileFailureTold_)
            return QString();
        stationFileFailureTold_ = true;
    }
    return SettingsNotSavedText(SettingsIniPath(), saved.Reason());
}

QString AddTrailingBackslash(const QString& path) {
    // The length test keeps an empty path empty instead of turning it into the root "/"; "/a"
    // becomes "/a/".
    if (path.size() < 2 || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

bool SameFolderPath(const QString& a, const QString& b) {
    auto norm = [](const QString& p) {
        // An empty path stands for the current folder. The work is on the text alone, so neither
        // folder has to exist and symbolic links are not followed: "/data/x/../maps/" equals
        // "/data/maps".
        QString c = QDir::cleanPath(QDir::current().absoluteFilePath(p.isEmpty() ? QStringLiteral(".") : p));
        // The root keeps its only slash.
        while (c.size() > 1 && c.endsWith(u'/'))
            c.chop(1);
        return c;
    };
    return norm(a) == norm(b);
}

Result FolderChoiceToSetting(const QString& chosen, QString& setting) {
    const QString folder = AddTrailingBackslash(chosen);
    setting.clear();
    // The width is in UTF-8 bytes and includes the separator just added: a path of 254 bytes
    // without it just fits, one of 255 is refused. In the message the folder is filled in last, so
    // percent signs in its name stay as they are.
    if (Utf8Width(folder) > kEngineFolderFieldBytes)
        return Result::Fail(
            QStringLiteral("The folder path is too long (%1 bytes); the calculation accepts at most %2 "
                           "bytes. Choose a folder with a shorter path.\n%3")
                .arg(Utf8Width(folder))
                .arg(kEngineFolderFieldBytes)
                .arg(folder));
    setting = folder;
    return Result::Ok();
}

QString FileTypesToFilters(const QString& types) {
    static const QRegularExpression maskSeparators(QStringLiteral("[;,\\s]+"));
    static const QRegularExpression trailingMasks(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList filters;
    // The text after the tab supplies the masks: "Station Txt format (*.txt)", tab, "*.txt" gives
    // "Station Txt format (*.txt)". A line without a tab has no masks and is left out, as is the
    // empty line after a closing line feed.
    for (const QString& line : types.split(u'\n', Qt::SkipEmptyParts)) {
        const int tab = line.indexOf(u'\t');
        QString description = TrimBoth(tab < 0 ? line : line.left(tab));
        const QStringList masks =
            (tab < 0 ? QString() : line.mid(tab + 1)).split(maskSeparators, Qt::SkipEmptyParts);
        if (masks.isEmpty())
            continue;
        // The descriptions name their masks already; the dialog shows the masks once.
        description.remove(trailingMasks);
        filters << description + QStringLiteral(" (") + masks.join(u' ') + u')';
    }
    return filters.join(QStringLiteral(";;"));
}

const QStringList& BuiltInCountryCodes() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const QStringList codes = {"AFS", "ZA1", "AGL", "AO1", "ALG", "BDI", "BEN", "BFA", "BOT", "CAF",
                                      "CME", "COD", "COG", "COM", "CPV", "CTI", "DJI", "EGY", "ERI", "ETH",
                                      "GAB", "GHA", "GMB", "GNB", "GNE", "GQ1", "GUI", "KEN", "LBR", "LBY",
                                      "LSO", "MAU", "MDG", "MLI", "MOZ", "MRC", "MTN", "MWI", "NGR", "NIG",
                                      "NMB", "RRW", "SDN", "SEN", "SEY", "SOM", "SRL", "SSD", "STP", "SWZ",
                                      "TCD", "TGO", "TUN", "TZA", "TZ1", "UGA", "ZMB", "ZWE"};
    return codes;
}

Result WriteBuiltInCountryList(const QString& path) {
    // The result is not looked at: if the folder cannot be made, the write below fails and gives
    // the reason.
    QDir().mkpath(QFileInfo(path).path());
    QByteArray out;
    for (const QString& code : BuiltInCountryCodes())
        out += code.toLatin1() + '\n';
    return SaveFileAtomic(path, out);
}

void EnsureCountriesFile(SettingsData& s) {
    // A list that is no file to read (a pipe, a device, one far too large) counts as missing.
    if (QFileInfo(s.countriesFile).isFile() && OddFileReason(s.countriesFile, kListFileLimit).isEmpty())
        return;
    const QString fallback = FallbackCountriesFile();
    // Only logged when the copy cannot be written: the caller's existence check tells.
    if (const Result written = WriteBuiltInCountryList(fallback); !written)
        LogLine(QStringLiteral("Country list not written to %1: %2").arg(fallback, written.Reason()));
    // Set even after a failed write. After a successful one, a second call finds this file and
    // returns early.
    s.countriesFile = fallback;
}

} // namespace msstation
