/*
 * Checks how the settings are loaded from settings.ini, saved back to it and repaired when lines
 * are missing or unusable, together with the folder, filter and country list helpers around them.
 * Tests that touch the disk first make a TempProgramFolder, because default paths are built below
 * the program folder in force at the time of LoadSettings. The ini is purely positional: terrain,
 * morphology, border and station folders, then the distance, one per line. The country list is
 * settled by a separate EnsureCountriesFile call, which must come after LoadSettings has filled in
 * the path.
 */
#include "msstation/SettingsData.h"

#include "base/Null.h"
#include "base/Program.h"
#include "tests/common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace base;
using namespace msstation;

namespace {
// Ends each line with CR LF, the last one included, so the result can be compared byte for byte
// with what SaveSettings writes.
QByteArray Lines(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}
} // namespace

TEST(SettingsData, ConstructedEmptyWithTheTwoTypeLists) {
    SettingsData s;
    EXPECT_TRUE(s.topoPath.isEmpty());
    EXPECT_EQ(s.maxCalcDistKm, 0);
    EXPECT_EQ(s.saveTypes,
              QStringLiteral("Station Txt format (*.txt)\t*.txt\nStation JSON format(*.json) \t*.json\n"
                             "Station Excel (*.xlsx)\t*.xlsx"));
    // A type entry is a description, a tab and its masks. This list ends in a line feed while
    // saveTypes does not, and FileTypesToFilters has to cope with both.
    EXPECT_EQ(s.openTypes,
              QStringLiteral(
                  "Station in TXT, JSON, Excel formats (*.txt; *.json; *.xlsx)\t*.txt; *.json; *.xlsx\n"));
}

// With no ini at all the map folders get their own defaults ending in a separator, whereas the
// station folder is the bare program folder.
TEST(SettingsData, FirstStartWithoutIniGivesDefaultsAndWritesFiveLines) {
    TempProgramFolder pf;
    SettingsData s;
    LoadSettings(s);
    EXPECT_EQ(s.topoPath, pf.path() + "/Maps/Topo/");
    EXPECT_EQ(s.morphoPath, pf.path() + "/Maps/Morpho/");
    EXPECT_EQ(s.borderPath, pf.path() + "/Maps/Border/");
    EXPECT_EQ(s.stationFolder, pf.path());
    EXPECT_EQ(s.maxCalcDistKm, 200); // the 0 of construction, clamped; not 500
    EXPECT_EQ(s.countriesFile, pf.path() + "/Files/ListOfCountries.txt");

    ASSERT_TRUE(SaveSettings(s));
    // The country list path is set in memory but has no line in the file, so five lines are the
    // whole format.
    EXPECT_EQ(pf.read("settings.ini"), Lines({pf.path() + "/Maps/Topo/", pf.path() + "/Maps/Morpho/",
                                              pf.path() + "/Maps/Border/", pf.path(), "200"}));
}

// An absent or empty fifth line gives 500, while a line with text is converted and then clamped to
// 200..999. Text without a number therefore ends at 200, " 333km" is read as 333, and a number too
// large for an int gives 200 rather than 999.
TEST(SettingsData, DistanceLine) {
    struct Case {
        const char* line5; // nullptr: the file has four lines only
        int expected;
    } cases[] = {{"1500", 999},        {"50", 200},  {"abc", 200},    {"", 500},
                 {nullptr, 500},       {"750", 750}, {" 333km", 333}, {"-400", 200},
                 {"99999999999", 200}, {"999", 999}};
    for (const Case& c : cases) {
        TempProgramFolder pf;
        // The folder lines name an existing folder, so the distance line is the sole difference
        // between the cases.
        QStringList lines = {pf.path(), pf.path(), pf.path(), pf.path()};
        // A null pointer leaves the file with four lines, while "" adds an empty fifth one; they
        // are separate inputs with the same expected 500.
        if (c.line5)
            lines << QString::fromUtf8(c.line5);
        pf.write("settings.ini", Lines(lines));
        SettingsData s;
        LoadSettings(s);
        EXPECT_EQ(s.maxCalcDistKm, c.expected) << (c.line5 ? c.line5 : "(absent)");
    }
}

TEST(SettingsData, FolderLinesNamingNoFolderGiveTheProgramFolder) {
    TempProgramFolder pf;
    QDir().mkpath(pf.file("maps/Morpho"));
    pf.write("settings.ini", "/no/such/folder\n" + pf.file("maps/Morpho").toUtf8() + "\r\n\n");
    SettingsData s;
    LoadSettings(s);
    EXPECT_EQ(s.topoPath, pf.path());
    EXPECT_EQ(s.morphoPath, pf.file("maps/Morpho")); // LF or CR LF alike, case kept
    EXPECT_EQ(s.borderPath, pf.path());              // empty line
    EXPECT_EQ(s.stationFolder, pf.path());           // missing line
    EXPECT_EQ(s.maxCalcDistKm, 500);
}

// Folders come back exactly as stored, with or without the final separator, provided they exist
// when the file is read.
TEST(SettingsData, RoundTripAndNullDistance) {
    TempProgramFolder pf;
    QDir().mkpath(pf.file("T"));
    QDir().mkpath(pf.file("Пути/M")); // UTF-8 folder names
    SettingsData s;
    s.topoPath = pf.file("T/");
    s.morphoPath = pf.file("Пути/M/");
    s.borderPath = pf.file("T");
    s.stationFolder = pf.file("Пути");
    s.maxCalcDistKm = 321;
    ASSERT_TRUE(SaveSettings(s));
    SettingsData r;
    LoadSettings(r);
    EXPECT_EQ(r.topoPath, s.topoPath);
    EXPECT_EQ(r.morphoPath, s.morphoPath);
    EXPECT_EQ(r.borderPath, s.borderPath);
    EXPECT_EQ(r.stationFolder, s.stationFolder);
    EXPECT_EQ(r.maxCalcDistKm, 321);

    // A null distance is written as an empty line, which reads back as 500, so the null itself
    // does not survive a save and load.
    s.maxCalcDistKm = NullInt;
    ASSERT_TRUE(SaveSettings(s));
    // The first CR LF ends the station folder line and the second is the empty distance line.
    // Without it the file would have only four lines.
    EXPECT_TRUE(pf.read("settings.ini").endsWith(s.stationFolder.toUtf8() + "\r\n\r\n"));
    LoadSettings(r);
    EXPECT_EQ(r.maxCalcDistKm, 500);
}

// The null clamps to the lower bound here, unlike an empty ini line, which LoadSettings turns into
// 500.
TEST(SettingsData, ClampCalcDist) {
    EXPECT_EQ(ClampCalcDistKm(NullInt), 200);
    EXPECT_EQ(ClampCalcDistKm(0), 200);
    EXPECT_EQ(ClampCalcDistKm(200), 200);
    EXPECT_EQ(ClampCalcDistKm(640), 640);
    EXPECT_EQ(ClampCalcDistKm(1000), 999);
}

// Text of zero or one character is returned as it is. Adding a separator to "" would turn "no
// folder" into the root folder.
TEST(SettingsData, AddTrailingSeparator) {
    EXPECT_EQ(AddTrailingBackslash(""), "");
    EXPECT_EQ(AddTrailingBackslash("/"), "/");
    EXPECT_EQ(AddTrailingBackslash("a"), "a");
    EXPECT_EQ(AddTrailingBackslash("/maps/Topo"), "/maps/Topo/");
    EXPECT_EQ(AddTrailingBackslash("/maps/Topo/"), "/maps/Topo/");
}

TEST(SettingsData, FolderChoiceKeepsLongPathsWholeAndRefusesWhatTheEngineCannotTake) {
    // The setting a choice gives, with the refusal's text in `problem`.
    QString problem;
    const auto setting = [&problem](const QString& chosen) {
        // Starting from "old" shows that a refusal empties the setting instead of leaving the
        // former value in place.
        QString value = "old";
        problem = FolderChoiceToSetting(chosen, value).Reason();
        return value;
    };
    const QString p200 = "/" + QString(199, u'a');
    EXPECT_EQ(setting(p200), p200 + "/"); // not cut at 163
    EXPECT_TRUE(problem.isEmpty());

    // The slash and 253 letters make 254 bytes, so the added separator brings the path to 255, the
    // longest that is accepted.
    const QString p254 = "/" + QString(253, u'b');
    EXPECT_EQ(setting(p254), p254 + "/"); // 255 bytes with the separator
    EXPECT_TRUE(problem.isEmpty());

    // One more letter gives 255 bytes before the separator and 256 with it, which is refused.
    EXPECT_TRUE(setting(p254 + "c").isEmpty());
    EXPECT_TRUE(problem.contains("too long"));

    // Bytes of UTF-8 count, not characters: 128 two-byte letters are 256 bytes.
    problem.clear();
    // The slash and 127 letters of two bytes are 255 bytes, 256 with the separator, although the
    // path has only 129 characters.
    EXPECT_TRUE(setting("/" + QString(127, QChar(0x0436))).isEmpty());
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_EQ(setting("/"), "/");
}

// Paths are compared after "." and ".." parts and a final separator are resolved. Letter case
// counts, and an empty path stands for the current folder.
TEST(SettingsData, SameFolderPath) {
    EXPECT_TRUE(SameFolderPath("/maps/Topo/", "/maps/Topo"));
    EXPECT_TRUE(SameFolderPath("/maps/x/../Topo/./", "/maps/Topo"));
    EXPECT_FALSE(SameFolderPath("/maps/topo", "/maps/Topo")); // another folder here
    EXPECT_TRUE(SameFolderPath("", QDir::currentPath()));
    EXPECT_TRUE(SameFolderPath("", "."));
    EXPECT_FALSE(SameFolderPath("", "/maps"));
}

// Each "description, tab, masks" line becomes one Qt filter, joined by ";;". Masks separated by ";
// " are separated by blanks afterwards, and the final line feed of openTypes adds no empty filter.
TEST(SettingsData, FileTypesToFilters) {
    SettingsData s;
    EXPECT_EQ(FileTypesToFilters(s.saveTypes),
              "Station Txt format (*.txt);;Station JSON format (*.json);;Station Excel (*.xlsx)");
    EXPECT_EQ(FileTypesToFilters(s.openTypes), "Station in TXT, JSON, Excel formats (*.txt *.json *.xlsx)");
}

TEST(SettingsData, MissingCountryListIsWrittenFromTheBuiltInCodes) {
    TempProgramFolder pf;
    SettingsData s;
    LoadSettings(s);
    EnsureCountriesFile(s);
    // The configured list lives below "Files", the written copy below "file". EnsureCountriesFile
    // switches the path to the copy, so code reading the list must take countriesFile after this
    // call.
    EXPECT_EQ(s.countriesFile, pf.path() + "/file/ListOfCountries.txt");
    const QByteArray bytes = pf.read("file/ListOfCountries.txt");
    // There are 58 codes and 58 line feeds, so the last code is terminated too. Line ends are
    // plain LF, unlike the CR LF of settings.ini.
    EXPECT_EQ(bytes.count('\n'), 58);
    EXPECT_FALSE(bytes.contains('\r'));
    EXPECT_EQ(bytes, "AFS\nZA1\nAGL\nAO1\nALG\nBDI\nBEN\nBFA\nBOT\nCAF\nCME\nCOD\nCOG\nCOM\nCPV\nCTI\nDJI\n"
                     "EGY\nERI\nETH\nGAB\nGHA\nGMB\nGNB\nGNE\nGQ1\nGUI\nKEN\nLBR\nLBY\nLSO\nMAU\nMDG\n"
                     "MLI\nMOZ\nMRC\nMTN\nMWI\nNGR\nNIG\nNMB\nRRW\nSDN\nSEN\nSEY\nSOM\nSRL\nSSD\nSTP\n"
                     "SWZ\nTCD\nTGO\nTUN\nTZA\nTZ1\nUGA\nZMB\nZWE\n");
    EXPECT_EQ(BuiltInCountryCodes().size(), 58);

    // The copy is written anew while the configured list is missing, overwriting changes.
    pf.write("file/ListOfCountries.txt", "XXX\n");
    // The first call left the path on the copy, which exists. Without this reset the second call
    // would not see a missing list and the overwrite would go untested.
    s.countriesFile = ConfiguredCountriesFile();
    EnsureCountriesFile(s);
    EXPECT_EQ(pf.read("file/ListOfCountries.txt"), bytes);
}

// With the configured list in place the path stays as loaded and no copy is made.
TEST(SettingsData, PresentCountryListIsKept) {
    TempProgramFolder pf;
    pf.write("Files/ListOfCountries.txt", "KEN\nTZA\n");
    SettingsData s;
    LoadSettings(s);
    EnsureCountriesFile(s);
    EXPECT_EQ(s.countriesFile, pf.path() + "/Files/ListOfCountries.txt");
    EXPECT_FALSE(QFileInfo::exists(pf.file("file/ListOfCountries.txt")));
}

TEST(SettingsData, UnwritableFallbackLeavesNoList) {
    TempProgramFolder pf;
    // A program "folder" below a plain file: nothing can be created there.
    pf.write("plain", "x");
    // The parent of the new program folder is a plain file, so creating folders below it fails
    // even for a user with full rights.
    SetProgramFolder(pf.file("plain/prog"));
    SettingsData s;
    LoadSettings(s);
    EnsureCountriesFile(s);
    // The path moves to the copy even though writing it failed. A set countriesFile is therefore
    // no proof that the file exists.
    EXPECT_EQ(s.countriesFile, pf.file("plain/prog/file/ListOfCountries.txt"));
    EXPECT_FALSE(QFileInfo(s.countriesFile).isFile());
    EXPECT_FALSE(SaveSettings(s));
}

// Each folder is looked up on its own: the exact spelling wins, then the first match ignoring case
// in byte order, then the default spelling if nothing matches. Capitals sort before small letters,
// so MAPS/TOPO comes before MAPS/topo and maps/Topo. A plain file or a longer name such as
// Topography is no match. Cases with two spellings side by side need a file system that tells
// letter case apart.
TEST(SettingsData, DefaultMapFoldersAreFoundWhateverTheirLetterCase) {
    struct Case {
        const char* what;
        const char* made;  // below the program folder, separated by blanks; "=" at the end: a plain file
        const char* found; // the terrain, morphology and border folders
    } cases[] = {
        {"the shipped layout", "Maps/TOPO Maps/MORPHO Maps/BORDER", "Maps/TOPO/ Maps/MORPHO/ Maps/BORDER/"},
        {"small letters", "maps/topo maps/morpho maps/border", "maps/topo/ maps/morpho/ maps/border/"},
        {"the exact spelling first", "Maps/TOPO Maps/Topo Maps/border",
         "Maps/Topo/ Maps/Morpho/ Maps/border/"},
        {"the first match in byte order", "maps/Topo MAPS/topo MAPS/TOPO",
         "MAPS/TOPO/ Maps/Morpho/ Maps/Border/"},
        {"none there", "Maps/Topography Maps/MORPHO= Other/Border", "Maps/Topo/ Maps/Morpho/ Maps/Border/"},
        {"no Maps folder", "", "Maps/Topo/ Maps/Morpho/ Maps/Border/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempProgramFolder pf;
        // Skipping empty parts makes the "" case create nothing, where a plain split would yield
        // one empty name.
        for (const QString& made : QString::fromLatin1(c.made).split(u' ', Qt::SkipEmptyParts))
            if (made.endsWith(u'='))
                pf.write(made.chopped(1), "not a folder");
            else
                ASSERT_TRUE(QDir().mkpath(pf.file(made)));
        SettingsData s;
        LoadSettings(s);
        QStringList found;
        for (const QString& f : QString::fromLatin1(c.found).split(u' '))
            found << pf.file(f);
        EXPECT_EQ(QStringList({s.topoPath, s.morphoPath, s.borderPath}), found);
    }
}

// A failed save the user asked for is reported each time, but one that follows a station file is
// reported once per saver, so repeated work on stations does not repeat the message.
TEST(SettingsData, SaverTellsEveryChosenWriteThatFailsAndOnceTheWritesAfterStationFiles) {
    TempProgramFolder tmp;
    for (const FailingSave& f : FailingSaves(tmp, "settings.ini")) {
        SCOPED_TRACE(f.what);
        // The program folder is set to the parent of the failing path, which makes settings.ini
        // resolve to that path.
        SetProgramFolder(QFileInfo(f.path).path());
        const QString told = "The settings could not be saved to \"" + f.path + "\":\n" + f.reason;
        // The saver remembers that it has reported, so each case needs a new one.
        SettingsSaver saver;
        SettingsData s;
        EXPECT_EQ(saver.Save(s, SettingsWrite::AfterStationFile), told);
        EXPECT_EQ(saver.Save(s, SettingsWrite::AfterStationFile), "");
        EXPECT_EQ(saver.Save(s, SettingsWrite::Chosen), told);
        EXPECT_EQ(saver.Save(s, SettingsWrite::Chosen), told);
        // Reports of chosen saves in between do not rearm the quiet kind.
        EXPECT_EQ(saver.Save(s, SettingsWrite::AfterStationFile), "");
    }
    // Back in a writable folder, both kinds of save return an empty text, which stands for
    // success.
    SetProgramFolder(tmp.path());
    SettingsSaver saver;
    SettingsData s;
    s.stationFolder = tmp.path();
    EXPECT_EQ(saver.Save(s, SettingsWrite::AfterStationFile), "");
    EXPECT_EQ(saver.Save(s, SettingsWrite::Chosen), "");
    EXPECT_EQ(tmp.read("settings.ini"), SettingsIniBytes(s));
}
