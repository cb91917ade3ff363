/*
 * Checks the ini-backed settings, from splitting single lines into pairs up to saving and
 * reloading the path, calculation and edit groups. IniCfg holds an ordered list of key and value
 * pairs, and AppCFG moves them to and from typed members through one key table per group. Most
 * tests write a file, load it, change members or pairs and save, then compare the raw bytes or a
 * second object loaded from the same file. The temporary current folder has to exist before the
 * first IniCfg or AppCFG in such a test, because the default file is found relative to it. The
 * CfgPaths tests cover the folder setters and the check of the map folders.
 */
#include "base/Null.h"
#include "base/Program.h"
#include "fsmodel/AppCFG.h"
#include "fsmodel/IniCfg.h"
#include "fsmodel/IniKeys.h"
#include "tests/common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <type_traits>
#include <variant>

using namespace fsmodel;
using namespace base;

namespace {

// The ini file is opened by its bare name: each test works in a current folder of its own.
QString Ini() {
    return IniCfg::DefaultFileName();
}

} // namespace

// The first '=' splits the line, so "key=a=b" gives the value "a=b". Blanks and tabs around key
// and value go, but a blank inside the key, a leading digit or a missing key makes the line no
// pair. An empty value is still a pair, which is why "_k9=" differs from the lines expected to
// give nothing.
TEST(CfgIni, ParsesPairLinesAndSkipsTheRest) {
    struct Case {
        const char* line;
        const char* key; // nullptr: no pair
        const char* value;
    } cases[] = {
        {"topo_path=/a/b", "topo_path", "/a/b"},
        {"  topo_path = /a b/c  ", "topo_path", "/a b/c"},
        {"\ttopo_path\t=\tx\t", "topo_path", "x"},
        {"key=a=b", "key", "a=b"},
        {"key=x ; not a comment", "key", "x ; not a comment"},
        {"_k9=", "_k9", ""},
        {"win=v\r", "win", "v"},
        {"# key=v", nullptr, nullptr},
        {"; key=v", nullptr, nullptr},
        {"9key=v", nullptr, nullptr},
        {"no pair here", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"a b=c", nullptr, nullptr},
        {"=v", nullptr, nullptr},
        {"name=Ж ü", "name", "Ж ü"},
    };
    for (const auto& c : cases) {
        IniCfg::Pairs p = IniCfg::Parse(QByteArray(c.line) + "\n");
        if (!c.key) {
            EXPECT_TRUE(p.isEmpty()) << c.line;
            continue;
        }
        // The test has to stop here on a wrong count, since the next checks index the first pair.
        ASSERT_EQ(p.size(), 1) << c.line;
        EXPECT_EQ(p[0].first, QString::fromUtf8(c.key)) << c.line;
        EXPECT_EQ(p[0].second, QString::fromUtf8(c.value)) << c.line;
    }
}

// Get and Set act on the first of several equal keys: "A" reads as 1 and becomes 9, while the
// lines with 3 and 4 stay. Keys differ by case, so "a" finds nothing. A key not yet in the list is
// added at its end.
TEST(CfgIni, DuplicateAndUnknownKeysSurviveGetSetSave) {
    TempCurrentFolder t;
    // The last pair has no line break after it. It must still be read, and saving ends it with one
    // like the others.
    t.write("x.ini", "A=1\nb=2\nA=3\nTOPO_PATH=/caps\n# comment\nA=4");
    IniCfg ini(QStringLiteral("x.ini"));
    EXPECT_EQ(ini.Get("A"), "1");
    EXPECT_EQ(ini.Get("a"), "");
    ini.Set("A", "9");
    ini.Set("new", "n");
    ASSERT_TRUE(ini.Save());
    // The comment is no pair and goes; every pair is written back in order, the later "A" lines unchanged.
    EXPECT_EQ(t.read("x.ini"), "A=9\nb=2\nA=3\nTOPO_PATH=/caps\nA=4\nnew=n\n");
    EXPECT_EQ(ini.ToString(), "IniCfg:\n A=9\n b=2\n A=3\n TOPO_PATH=/caps\n A=4\n new=n\n");
}

TEST(CfgIni, BlankNameMeansTheDefaultFileAndDefaultsFillAnEmptyFile) {
    TempCurrentFolder t;
    IniCfg blank(QStringLiteral("   "));
    EXPECT_EQ(blank.fileName, Ini());
    // The folder is fresh, so the default file does not exist and loading has to report that.
    EXPECT_FALSE(blank.Load());
    // Starting pairs with the same key are merged and the last one wins: "v" and then "w" leave
    // one entry holding "w".
    IniCfg withDefaults(QStringLiteral("d.ini"), {{"k", "v"}, {"k", "w"}});
    EXPECT_EQ(withDefaults.values.size(), 1);
    EXPECT_EQ(withDefaults.Get("k"), "w");
    t.write("e.ini", "k=file\n");
    // A file that exists replaces the starting pairs as a whole. "z" is not in e.ini, so it reads
    // as empty although a starting value of "1" was given.
    IniCfg fromFile(QStringLiteral("e.ini"), {{"k", "v"}, {"z", "1"}});
    EXPECT_EQ(fromFile.Get("k"), "file");
    EXPECT_EQ(fromFile.Get("z"), "");
}

TEST(CfgIni, NoFileGivesDefaultsAndTheFirstSaveCreatesItInTheCurrentFolder) {
    TempCurrentFolder t;
    AppCFG cfg;
    cfg.LoadIni();
    QString home = QDir::homePath();
    // The map folders are expected in the platform's own separator form, so a plain join with "/"
    // would not match everywhere.
    EXPECT_EQ(cfg.paths.topo_path, QDir::toNativeSeparators(home + "/_MAP/TOPO"));
    EXPECT_EQ(cfg.paths.morpho_path, QDir::toNativeSeparators(home + "/_MAP/MORPHO"));
    EXPECT_EQ(cfg.paths.border_path, QDir::toNativeSeparators(home + "/_MAP/BORDER"));
    for (const QString* p : {&cfg.paths.calc_test_dir, &cfg.paths.calc_ref_dir, &cfg.paths.edit_work_dir,
                             &cfg.paths.trig_work_dir})
        EXPECT_EQ(*p, home);
    EXPECT_EQ(cfg.calc.maxDeltaFreqTxRx, 300.0);
    EXPECT_EQ(cfg.calc.maxDistTxRX, 1000.0);
    EXPECT_EQ(cfg.calc.maxDistPtxRX, 2.0);
    EXPECT_EQ(cfg.calc.coMinTD, 0.001);
    EXPECT_TRUE(cfg.edit.isInControl);
    EXPECT_EQ(cfg.edit.Countries, "Countries");
    EXPECT_EQ(cfg.edit.StatusOfCoo, "StatusOfCoo");
    // Loading must leave the disk alone; the file first appears with the save below.
    EXPECT_FALSE(QFile::exists(t.file(Ini())));

    ASSERT_TRUE(cfg.SaveIni());
    // Pins the exact bytes: the order of the tables, whole numbers without decimals, the flag as
    // 1, and empty texts as a bare "name=". Adding, renaming or moving a key means changing this
    // text.
    QByteArray expected = "topo_path=" + cfg.paths.topo_path.toUtf8() +
                          "\nmorpho_path=" + cfg.paths.morpho_path.toUtf8() +
                          "\nborder_path=" + cfg.paths.border_path.toUtf8() +
                          "\ncalc_test_dir=" + home.toUtf8() + "\ncalc_ref_dir=" + home.toUtf8() +
                          "\nedit_work_dir=" + home.toUtf8() + "\ntrig_work_dir=" + home.toUtf8() +
                          "\nmaxDeltaFreqTxRx=300\nmaxDistTxRX=1000\nmaxDistPtxRX=2\ncoMinTD=0.001\n"
                          "fPackTest=\nfPackRef=\nfEditPack=\nisInControl=1\nCountries=Countries\n"
                          "CategoryOfUse=CategoryOfUse\nFreqCategory=FreqCategory\n"
                          "MaxCapacitLink=MaxCapacitLink\nStatusOfCoo=StatusOfCoo\n";
    EXPECT_EQ(t.read(Ini()), expected);
}

TEST(CfgIni, WrittenConfigurationReadsBackWithForeignKeysKept) {
    TempCurrentFolder t;
    // "plz" and "user_key" belong to no table, and "user_key" occurs twice. "fEditPack" is a known
    // key already in the file, and "Topo_Path" differs from the real key by case alone, so it
    // counts as foreign.
    t.write(Ini(), "plz=2\nuser_key=keep me\nfEditPack=old\nuser_key=second\nTopo_Path=/caps\n");
    {
        AppCFG cfg;
        cfg.LoadIni();
        EXPECT_EQ(cfg.calc.fEditPack, "old");
        cfg.paths.topo_path = "/m/TOPO";
        cfg.paths.morpho_path = "/m/MORPHO Ж";
        cfg.paths.border_path = "/m/BORDER";
        cfg.paths.calc_test_dir = "/t";
        cfg.paths.calc_ref_dir = "/r";
        cfg.paths.edit_work_dir = "/e";
        cfg.paths.trig_work_dir = "/g";
        cfg.calc.maxDeltaFreqTxRx = 2.5;
        // Nine significant digits: a writer that rounds to six would store 123457 and fail the
        // comparison after reloading.
        cfg.calc.maxDistTxRX = 123456.789;
        cfg.calc.maxDistPtxRX = 1e-9;
        // Zero is a real setting here and must come back as zero, not be taken for a missing value
        // and replaced by the default 0.001.
        cfg.calc.coMinTD = 0;
        cfg.calc.fPackTest = "/t/a.txt";
        cfg.calc.fPackRef = "/r/b.json";
        cfg.calc.fEditPack = "/e/c.xlsx";
        cfg.edit.isInControl = false;
        cfg.edit.Countries = "C2";
        cfg.edit.CategoryOfUse = "U2";
        cfg.edit.FreqCategory = "F2";
        cfg.edit.MaxCapacitLink = "M2";
        cfg.edit.StatusOfCoo = "S2";
        ASSERT_TRUE(cfg.SaveIni());
    }
    AppCFG back;
    back.LoadIni();
    EXPECT_EQ(back.paths.topo_path, "/m/TOPO");
    EXPECT_EQ(back.paths.morpho_path, "/m/MORPHO Ж");
    EXPECT_EQ(back.paths.border_path, "/m/BORDER");
    EXPECT_EQ(back.paths.calc_test_dir, "/t");
    EXPECT_EQ(back.paths.calc_ref_dir, "/r");
    EXPECT_EQ(back.paths.edit_work_dir, "/e");
    EXPECT_EQ(back.paths.trig_work_dir, "/g");
    EXPECT_EQ(back.calc.maxDeltaFreqTxRx, 2.5);
    EXPECT_EQ(back.calc.maxDistTxRX, 123456.789);
    EXPECT_EQ(back.calc.maxDistPtxRX, 1e-9);
    EXPECT_EQ(back.calc.coMinTD, 0.0);
    EXPECT_EQ(back.calc.fPackTest, "/t/a.txt");
    EXPECT_EQ(back.calc.fPackRef, "/r/b.json");
    EXPECT_EQ(back.calc.fEditPack, "/e/c.xlsx");
    EXPECT_FALSE(back.edit.isInControl);
    EXPECT_EQ(back.edit.Countries, "C2");
    EXPECT_EQ(back.edit.CategoryOfUse, "U2");
    EXPECT_EQ(back.edit.FreqCategory, "F2");
    EXPECT_EQ(back.edit.MaxCapacitLink, "M2");
    EXPECT_EQ(back.edit.StatusOfCoo, "S2");
    // Foreign pairs stay where they were, both duplicates included; new keys follow them.
    QByteArray text = t.read(Ini());
    // "fEditPack" was already the third line, so its value changes in place. "topo_path" was not
    // there, so it starts the block of new keys after the last old line.
    EXPECT_TRUE(text.startsWith("plz=2\nuser_key=keep me\nfEditPack=/e/c.xlsx\nuser_key=second\n"
                                "Topo_Path=/caps\ntopo_path=/m/TOPO\n"))
        << text.constData();
    EXPECT_TRUE(text.contains("\nmaxDistPtxRX=1e-09\n")) << text.constData();
    EXPECT_EQ(back.paths.topo_path, "/m/TOPO"); // the capitalised key set nothing
}

// A number is read from the start of the text and whatever follows is ignored, so "150km" gives
// 150 while "km150" gives nothing. A comma serves as the decimal point too: "1,5" is 1.5.
TEST(CfgIni, NumbersAndFlagsThatDoNotReadKeepTheirDefaults) {
    struct Case {
        const char* text;
        double dist;
    } numbers[] = {
        {"1,5", 1.5},  {"1.5", 1.5},  {"150km", 150}, {"  -7", -7},
        {"2e3", 2000}, {"abc", 1000}, {"", 1000},     {"km150", 1000},
    };
    TempCurrentFolder t;
    for (const auto& c : numbers) {
        // The same text goes to two keys with different defaults, 1000 and 2, which shows that
        // each falls back to its own.
        t.write(Ini(), QByteArray("maxDistTxRX=") + c.text + "\nmaxDistPtxRX=" + c.text + "\n");
        AppCFG cfg;
        cfg.calc.maxDistTxRX = 77; // reading starts from the defaults, not from what is in memory
        cfg.LoadIni();
        EXPECT_EQ(cfg.calc.maxDistTxRX, c.dist) << c.text;
        // A distance of 1000 marks the texts that cannot be read, as no readable text in the table
        // gives that number. The second key then has to show its default of 2.
        EXPECT_EQ(cfg.calc.maxDistPtxRX, c.dist == 1000 ? 2.0 : c.dist) << c.text;
    }
    // Flags are read as whole numbers, with zero as off and other numbers as on, so "-3" is on and
    // "0x" is off because its leading 0 is read. "abc" and the empty text hold no number and keep
    // the default, which is on.
    struct Flag {
        const char* text;
        bool on;
    } flags[] = {{"0", false}, {" 0", false}, {"-0", false}, {"1", true},  {"2", true},
                 {"-3", true}, {"abc", true}, {"", true},    {"0x", false}};
    for (const auto& f : flags) {
        t.write(Ini(), QByteArray("isInControl=") + f.text + "\n");
        AppCFG cfg;
        cfg.LoadIni();
        EXPECT_EQ(cfg.edit.isInControl, f.on) << f.text;
    }
}

// A number too large to hold reads as infinite; like NaN and words it keeps the key's default, and
// the save writes that default back instead of an empty value.
TEST(CfgIni, NumbersThatReadAsInfiniteKeepTheKeysDefault) {
    TempCurrentFolder t;
    // A double ends near 1.8e308, so the forms with exponents 999 and 400 overflow whatever their
    // sign, leading blanks or trailing unit.
    for (const char* text : {"1e999", "-1e999", "1e999km", "  +1E400", "nan", "inf", "words"}) {
        SCOPED_TRACE(text);
        QByteArray file;
        // The member pointer's type in the variant tells which keys are numbers. Text and flag
        // keys are left out of the file, so they play no part here.
        for (const auto& k : CalcCfg::Keys())
            if (std::holds_alternative<double CalcCfg::*>(k.member))
                file += QByteArray(k.name) + '=' + text + '\n';
        t.write(Ini(), file);
        AppCFG cfg;
        cfg.LoadIni();
        const CalcCfg defaults;
        int numbers = 0;
        for (const auto& k : CalcCfg::Keys()) {
            if (const auto* member = std::get_if<double CalcCfg::*>(&k.member)) {
                ++numbers;
                // In ".**member" the first star belongs to the ".*" operator and the second one
                // dereferences the pointer from get_if. The two checks together also require the
                // default in the key table to equal the one a new CalcCfg starts with.
                EXPECT_EQ(cfg.calc.**member, std::get<double>(k.def)) << k.name;
                EXPECT_EQ(cfg.calc.**member, defaults.**member) << k.name;
            }
        }
        // Keeps the loops from passing without testing anything if the variant check stops
        // matching. A new number key in the calculation table changes this count.
        EXPECT_EQ(numbers, 4);
        ASSERT_TRUE(cfg.SaveIni());
        const QByteArray saved = t.read(Ini());
        EXPECT_TRUE(saved.contains("\nmaxDistTxRX=1000\n")) << saved.constData();
        EXPECT_TRUE(saved.contains("\ncoMinTD=0.001\n")) << saved.constData();
    }
}

// A null number is written as an empty value, and an empty value reads as the key's default. A
// null limit therefore does not survive the round trip: maxDistTxRX comes back as 1000.
TEST(CfgIni, NumberFormsAndANonFiniteLimit) {
    EXPECT_EQ(IniNumberText(1000.0), "1000");
    EXPECT_EQ(IniNumberText(2.5), "2.5");
    EXPECT_EQ(IniNumberText(0.001), "0.001");
    EXPECT_EQ(IniNumberText(NullDouble), "");
    TempCurrentFolder t;
    {
        AppCFG cfg;
        cfg.calc.maxDistTxRX = NullDouble;
        ASSERT_TRUE(cfg.SaveIni());
    }
    EXPECT_TRUE(t.read(Ini()).contains("\nmaxDistTxRX=\n"));
    AppCFG back;
    back.LoadIni();
    EXPECT_EQ(back.calc.maxDistTxRX, 1000.0);
}

// Texts behave unlike numbers here: an empty one keeps what the member held before loading, so
// "/kept" stays, whereas an unreadable number goes back to the default even over a value set in
// memory.
TEST(CfgIni, TextKeysThatAreAbsentOrEmptyKeepTheField) {
    TempCurrentFolder t;
    t.write(Ini(), "topo_path=\nCountries=\nmorpho_path=  /x/MORPHO  \n");
    AppCFG cfg;
    cfg.paths.topo_path = "/kept";
    cfg.LoadIni();
    EXPECT_EQ(cfg.paths.topo_path, "/kept");
    EXPECT_EQ(cfg.paths.morpho_path, "/x/MORPHO");
    EXPECT_EQ(cfg.edit.Countries, "Countries");
}

TEST(CfgIni, SaveRereadsTheFileSoTheOtherWritersKeysKeepTheirValues) {
    TempCurrentFolder t;
    AppCFG cfg;
    cfg.LoadIni();
    ASSERT_TRUE(cfg.SaveIni());
    // Another writer on the same file saves its keys meanwhile.
    IniCfg other;
    other.Set("plz", "2");
    other.Set("temp", "21.5");
    ASSERT_TRUE(other.Save());
    cfg.calc.coMinTD = 0.5;
    // cfg last loaded before "plz" and "temp" existed. Writing from what it read then would drop
    // both, so saving has to start from the file as it is now.
    ASSERT_TRUE(cfg.SaveIni());
    IniCfg check;
    EXPECT_EQ(check.Get("plz"), "2");
    EXPECT_EQ(check.Get("temp"), "21.5");
    EXPECT_EQ(check.Get("coMinTD"), "0.5");
    // The 20 keys of the three tables plus the two of the other writer.
    EXPECT_EQ(check.values.size(), 22);
}

TEST(CfgIni, AFailedSaveIsReportedAndLeavesTheOldFile) {
    TempCurrentFolder t;
    // Saving does not create missing parent folders; it fails and leaves a message.
    IniCfg missingFolder(t.file("no/such/folder/x.ini"));
    missingFolder.Set("a", "1");
    EXPECT_FALSE(missingFolder.Save());
    EXPECT_FALSE(missingFolder.LastError().isEmpty());

    // A folder in the file's place cannot be replaced.
    QDir(t.path()).mkdir(Ini());
    AppCFG cfg;
    EXPECT_FALSE(cfg.SaveIni());
    EXPECT_FALSE(cfg.IniError().isEmpty());
    EXPECT_TRUE(QFileInfo(t.file(Ini())).isDir());
}

TEST(CfgPaths, SettersTakeOnlyExistingFolders) {
    TempCurrentFolder t;
    QDir(t.path()).mkdir("work");
    t.write("file.txt", "x");
    using Setter = void (PathCfg::*)(const QString&);
    // Pairs each setter with the member it should fill. A setter wired to another member would
    // leave this one at "before" and fail the last check of the loop.
    struct Member {
        Setter set;
        QString PathCfg::*field;
    } members[] = {
        {&PathCfg::SetTopoPath, &PathCfg::topo_path},
        {&PathCfg::SetMorphoPath, &PathCfg::morpho_path},
        {&PathCfg::SetBorderPath, &PathCfg::border_path},
        {&PathCfg::SetCalcTestDir, &PathCfg::calc_test_dir},
        {&PathCfg::SetCalcRefDir, &PathCfg::calc_ref_dir},
        {&PathCfg::SetEditWorkDir, &PathCfg::edit_work_dir},
        {&PathCfg::SetTrigWorkDir, &PathCfg::trig_work_dir},
    };
    for (const auto& m : members) {
        PathCfg p;
        // A known old value makes a refusal visible: a blank name, a plain file and a missing
        // folder must each leave it untouched before the existing folder replaces it.
        p.*m.field = "before";
        (p.*m.set)("   ");
        EXPECT_EQ(p.*m.field, "before");
        (p.*m.set)(t.file("file.txt"));
        EXPECT_EQ(p.*m.field, "before");
        (p.*m.set)(t.file("missing"));
        EXPECT_EQ(p.*m.field, "before");
        (p.*m.set)(t.file("work"));
        EXPECT_EQ(p.*m.field, t.file("work"));
    }
}

TEST(CfgPaths, CheckMapDirsWantsExistingFoldersNamedInCapitals) {
    QTemporaryDir d;
    QDir root(d.path());
    for (const char* sub : {"TOPOGRAPHY", "MORPHO", "BORDER", "Topo", "MY_TOPO/x", "other"})
        root.mkpath(sub);
    // Both conditions count. "Topo" exists but lacks the capitals, and "TOPO" has them but was
    // never created. "MY_TOPO/x" passes since the word may stand in a parent folder's name.
    struct Case {
        const char* topo;
        const char* morpho;
        const char* border;
        bool ok;
    } cases[] = {
        {"TOPOGRAPHY", "MORPHO", "BORDER", true}, {"MY_TOPO/x", "MORPHO", "BORDER", true},
        {"Topo", "MORPHO", "BORDER", false},      {"TOPO", "MORPHO", "BORDER", false}, // does not exist
        {"other", "MORPHO", "BORDER", false},     {"TOPOGRAPHY", "other", "BORDER", false},
        {"TOPOGRAPHY", "MORPHO", "other", false},
    };
    for (const auto& c : cases) {
        PathCfg p;
        // The members are set directly because the setters would refuse the missing folder and the
        // case could not be built.
        p.topo_path = d.path() + "/" + c.topo;
        p.morpho_path = d.path() + "/" + c.morpho;
        p.border_path = d.path() + "/" + c.border;
        EXPECT_EQ(p.CheckMapDirs(), c.ok) << c.topo << " " << c.morpho << " " << c.border;
    }
}

TEST(CfgApp, TheSingletonUsesTheProgramsTitle) {
    EXPECT_EQ(GetAppCFG().ini.fileName, ExeTitle() + ".ini");
    // Both calls must return the same object, so that a setting changed through one reference is
    // seen through the other.
    EXPECT_EQ(&GetAppCFG(), &GetAppCFG());
}

// Left in place, the three mark bytes would stick to the first key, and "topo_path" would not be
// found. The carriage returns before the line feeds must not end up in the values either.
TEST(CfgIni, AByteOrderMarkDoesNotHideTheFirstKey) {
    IniCfg::Pairs p = IniCfg::Parse("\xEF\xBB\xBFtopo_path=/x\r\nb=2\r\n");
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].first, "topo_path");
    EXPECT_EQ(p[0].second, "/x");
    EXPECT_EQ(p[1].second, "2");
}

TEST(CfgIni, AValueWithALineBreakIsRefusedAndTheFileKept) {
    TempCurrentFolder t;
    t.write("x.ini", "a=1\n");
    IniCfg ini(QStringLiteral("x.ini"));
    // Written as it is, this value would come back as two lines, and the second would be a pair
    // that sets "plz" to 5. The save is refused before the old file is touched, and the message
    // names the key.
    ini.Set("topo_path", "/folder\nplz=5");
    EXPECT_FALSE(ini.Save());
    EXPECT_EQ(ini.LastError(), "the value of \"topo_path\" holds a line break");
    EXPECT_EQ(t.read("x.ini"), "a=1\n");
}

// A line ends at the line feed alone. The carriage return between "a" and "b" is therefore part of
// the value, while the one at the end of the line is trimmed away.
TEST(CfgIni, ACarriageReturnInsideAValueDoesNotBlockSaving) {
    TempCurrentFolder t;
    t.write(Ini(), "user_key=a\rb\r\n");
    AppCFG cfg;
    ASSERT_TRUE(cfg.SaveIni()) << cfg.IniError().toStdString();
    IniCfg back;
    EXPECT_EQ(back.Get("user_key"), "a\rb");
    EXPECT_TRUE(t.read(Ini()).startsWith("user_key=a\rb\ntopo_path="));
}

namespace {

// A value of the member's kind unlike any default, different for each key.
template <class S> void SetOther(const IniKey<S>& k, S& s, int n) {
    // The visitor is compiled once for each member type, and "if constexpr" keeps the assignment
    // that fits it. Adding 0.125 gives values such as 7.125 that binary holds exactly, so rounding
    // cannot blur the comparison. A flag has just two values, so it is flipped and must still hold
    // its default on entry.
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(s.*member)>;
            if constexpr (std::is_same_v<T, double>)
                s.*member = 0.125 + n;
            else if constexpr (std::is_same_v<T, int>)
                s.*member = -7 - n;
            else if constexpr (std::is_same_v<T, bool>)
                s.*member = !(s.*member);
            else
                s.*member = QStringLiteral("/other ü/%1").arg(n);
        },
        k.member);
}

// Turns one member into its ini text, so that values of different types can be compared as
// strings. The scratch IniCfg may start with pairs from the current file, but writing the key
// replaces its value, and nothing is saved.
template <class S> QString ValueText(const IniKey<S>& k, const S& s) {
    IniCfg one;
    IniWriteKeys(IniKeys<S>(&k, 1), s, one);
    return one.Get(QString::fromLatin1(k.name));
}

} // namespace

TEST(CfgIni, EveryKeyOfEveryTableRoundTripsAndNoKeyIsShared) {
    TempCurrentFolder t;
    AppCFG cfg;
    cfg.LoadIni();
    // The counter runs on through all three tables, so no two number or text keys get the same
    // value and a mix-up between members shows.
    int n = 0;
    for (const auto& k : PathCfg::Keys())
        SetOther(k, cfg.paths, n++);
    for (const auto& k : CalcCfg::Keys())
        SetOther(k, cfg.calc, n++);
    for (const auto& k : EditCfg::Keys())
        SetOther(k, cfg.edit, n++);
    ASSERT_TRUE(cfg.SaveIni());

    AppCFG back;
    back.LoadIni();
    QStringList names;
    auto check = [&](const auto& keys, const auto& written, const auto& read, const auto& fresh) {
        for (const auto& k : keys) {
            names << QString::fromLatin1(k.name);
            EXPECT_EQ(ValueText(k, read), ValueText(k, written)) << k.name;
            EXPECT_NE(ValueText(k, read), ValueText(k, fresh)) << k.name; // the default did not win
        }
    };
    // LoadIni must not be called on this one: it would then hold the saved values, and the check
    // against the defaults would fail for each key.
    AppCFG defaults;
    check(PathCfg::Keys(), cfg.paths, back.paths, defaults.paths);
    check(CalcCfg::Keys(), cfg.calc, back.calc, defaults.calc);
    check(EditCfg::Keys(), cfg.edit, back.edit, defaults.edit);
    // One file holds every table: a name used twice would make two members share a value.
    EXPECT_EQ(names.size(), 20);
    // The set drops repeated names, so its size matches the list only if all 20 differ.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    // The file holds the keys in table order, and nothing else.
    IniCfg file;
    // Equal sizes rule out extra pairs and keep the index below within the list.
    ASSERT_EQ(file.values.size(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(file.values[i].first, names[i]);
}
