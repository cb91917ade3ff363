/*
 * Checks what validation says about headers and entries, down to the exact text. A table test
 * builds a record that passes, replaces the field under test, runs Validate and compares the whole
 * output string, so a line from another field fails the case too. Two tests first send their
 * records through SaveTxt and LoadTxt and validate what was read back. The country list is static
 * state behind CodeLists, which the fixture fills before a test and clears after it. The date
 * reader needs no list and is tested outside the fixture, with the current day passed in.
 */
#include "fsmodel/CodeLists.h"
#include "fsmodel/HcmData.h"
#include "fsmodel/HcmPack.h"
#include "fsmodel/HcmValidate.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace HCMFS;
using namespace fsmodel;

namespace {

// The list "4B" answers for more than the field of that name: the header's H04 and the first three
// letters of 13X are looked up against it as well. Only HRV, SVN and AUT are known here, so XYZ,
// XXX and ZZZ in the tables count as unknown countries. SetUp clears before it adds, so a list
// left by an earlier test cannot mix in.
struct ValidFixture : ::testing::Test {
    void SetUp() override {
        CodeLists::Clear();
        CodeLists::Add(CodeList("4B", QStringList{"HRV", "SVN", "AUT"}));
    }
    void TearDown() override { CodeLists::Clear(); }
};

// Length limits are tried with these letters because their character count and byte count differ:
// Cyr(40) is 40 characters but 80 bytes in UTF-8. H02 takes 40 of them and refuses 41, 4A takes 20
// and refuses 21.
QString Cyr(int letters) {
    return QString(letters, QChar(0x0416));
} // Ж: two bytes in UTF-8

// The upper bound for the year in 13X moves with the calendar, so the test years are worked out at
// run time. ThisYear(1) is still accepted and ThisYear(2) is refused; fixed years would stop
// marking that edge after a while.
QString ThisYear(int add) {
    return QString::number(QDate::currentDate().year() + add);
}

// Fills just the five fields that an empty header reports as missing. H04 holds HRV, so this
// header passes only while the fixture's country list is loaded.
HcmHeader GoodHeader() {
    HcmHeader h;
    const char* values[][2] = {
        {"H01", "1"}, {"H02", "Fixed links"}, {"H03", "A"}, {"H04", "HRV"}, {"H10", "01.02.2024"}};
    for (auto& v : values)
        h.SetValues(v[0], {v[1]});
    return h;
}

// A transmitter entry that passes every check.
HcmEntry GoodEntry(const char* kind = "TX") {
    HcmEntry e;
    // One set of values serves all four kinds, so it holds both 8B, which TX must have, and 9H,
    // which RX must have. 4C is the longitude of 4C1 and the latitude of 4C2 written together:
    // 015E3000 and 45N3000 give 015E300045N3000. Change the three together.
    const char* values[][2] = {
        {"1A", "10.5"},      {"1A1", "G"},       {"1Z", "X"},    {"4B", "HRV"}, {"4C", "015E300045N3000"},
        {"4Z", "100"},       {"7A", "28M0D7W"},  {"7G3", "28"},  {"8B", "10"},  {"9A", "45"},
        {"9B", "0"},         {"9D", "H"},        {"9H", "-140"}, {"9Y", "30"},  {"9X1", "40"},
        {"4C1", "015E3000"}, {"4C2", "45N3000"},
    };
    // The kind is kept twice, as text in field 0A and as the type member, and both are set from
    // the same argument so that they agree.
    e.SetValues("0A", {kind});
    e.type = ParseHcmEntity(kind);
    for (auto& v : values)
        e.SetValues(v[0], {v[1]});
    return e;
}

// Takes the entry by value because Validate also stores a message in the fields it refuses. Those
// messages stay in the copy and the caller's entry is left as it was; a test that wants to read
// msg() has to call Validate on its own entry.
QString Validated(HcmEntry e) {
    QString out;
    e.Validate(out);
    return out;
}

} // namespace

// The baseline for the tables below. They compare the complete output, so if one default value
// stopped passing, its line would turn up in case after case.
TEST_F(ValidFixture, GoodRecordsGiveNoLines) {
    QString out;
    HcmHeader h = GoodHeader();
    h.Validate(out);
    for (const char* kind : {"TX", "RX", "PTX", "PRX"})
        GoodEntry(kind).Validate(out);
    EXPECT_EQ(out, "");
}

TEST_F(ValidFixture, HeaderFieldsGiveTheirLines) {
    // The rows show which checks forgive blanks. " B " passes the length check of H03, but " HRV"
    // is not found in the country list, although "hrv" is. Several values count as missing only
    // when none holds text: {"", ""} is missing, {"a", ""} is not. A date may lack its year, as in
    // 15.03, but the day has to exist, so 29.02 passes for 2024 and fails for 2023.
    struct Case {
        const char* code;
        QStringList values;
        QString line; // "" when the field passes
    } cases[] = {
        {"H04", {"hrv"}, ""},
        {"H04", {" HRV"}, " [H04] Country  is unknown"},
        {"H04", {"XYZ"}, " [H04] Country  is unknown"},
        {"H03", {"AB"}, " [H03] File contents code  has incorrect number of characters"},
        {"H03", {" B "}, ""},
        {"H02", {Cyr(41)}, " [H02] File contents  has incorrect number of characters"},
        {"H02", {Cyr(40)}, ""},
        {"H02", {"   "}, " [H02] File contents  is missing"},
        {"H02", {"", ""}, " [H02] File contents  is missing"},
        {"H02", {"a", ""}, ""},
        {"H10", {"31.02.2024"}, " [H10] Writing date  is not a date"},
        {"H10", {"29.02.2024"}, ""},
        {"H10", {"29.02.2023"}, " [H10] Writing date  is not a date"},
        {"H10", {"1 Jan 2020"}, ""},
        {"H10", {"15-MARCH-99"}, ""},
        {"H10", {"5.13.2020"}, " [H10] Writing date  is not a date"},
        {"H10", {"15.03"}, ""},
        {"H10", {"Monday"}, " [H10] Writing date  is not a date"},
        {"H10", {""}, " [H10] Writing date  is missing"},
        {"H05",
         {QString(41, u'x')},
         " [H05] Name of the responsible person  has incorrect number of characters"},
        {"H06", {QString(20, u'1')}, ""},
    };
    for (const auto& c : cases) {
        HcmHeader h = GoodHeader();
        // Stops the test if the value is not taken, since the case would then judge a header that
        // lacks the value it is about.
        ASSERT_TRUE(h.SetValues(c.code, c.values)) << c.code;
        QString out;
        h.Validate(out);
        // Validate ends a line with a newline, which the table leaves out. It is added only where
        // a line is expected, as a passing record gives an entirely empty text.
        EXPECT_EQ(out, c.line.isEmpty() ? QString() : c.line + "\n")
            << c.code << " " << c.values.join('|').toStdString();
    }
}

TEST_F(ValidFixture, AnEmptyHeaderReportsItsMandatoryFieldsInOrder) {
    HcmHeader h;
    QString out;
    h.Validate(out);
    // The lines follow the order of the fields. H05 and H06 are empty too but optional, so they
    // give none. The two blanks before "is missing" belong to the text.
    EXPECT_EQ(out, " [H01] File number  is missing\n"
                   " [H02] File contents  is missing\n"
                   " [H03] File contents code  is missing\n"
                   " [H04] Country  is missing\n"
                   " [H10] Writing date  is missing\n");
}

TEST_F(ValidFixture, EntryFieldsGiveTheirLines) {
    const QString next = ThisYear(1), after = ThisYear(2);
    // A 13X value is cut by position: HRV2020ABCDEFG010203 is country HRV, year 2020, process
    // ABCDEFG, then 01, 02 and 03 for frequency order, associated records and record order, 20
    // characters in all. The parts are checked from left to right and the first bad one gives the
    // only line, so XXX19 reports its country and not its year. Years pass from 1901 up to next
    // year. A blank inside the process part is accepted, one at its end is not.
    struct Case {
        const char* kind;
        const char* code;
        QStringList values;
        QString line;
    } cases[] = {
        {"TX", "8B", {}, " [8B] Maximum permitted transmitter power, dBW  is missing"},
        {"TX", "8B", {" "}, " [8B] Maximum permitted transmitter power, dBW  is missing"},
        {"RX", "8B", {}, ""},
        {"PTX", "8B", {}, ""},
        {"PRX", "8B", {}, ""},
        {"RX", "9H", {}, " [9H] Receiver noise power level, dBW  is missing"},
        {"TX", "9H", {}, ""},
        {"TX", "7A", {"ABC"}, " [7A] Designation of emission  has incorrect number of characters"},
        {"PTX", "7A", {"ABC"}, " [7A] Designation of emission  has incorrect number of characters"},
        {"TX", "7A", {"1234567890"}, " [7A] Designation of emission  has incorrect number of characters"},
        {"TX", "7A", {" 28M0D7W "}, ""},
        {"TX", "7A", {"28M0D7WXX"}, ""},
        {"PTX", "7A", {""}, ""},
        {"TX", "7A", {""}, ""},
        {"TX", "4C1", {"123E4567"}, ""},
        {"TX", "4C1", {"123e4567"}, ""},
        {"TX", "4C1", {"1234E5678"}, " [4C1] Longitude  is incorrect"},
        {"TX", "4C1", {""}, " [4C1] Longitude  is missing"},
        {"TX", "4C2", {"45X3000"}, " [4C2] Latitude  is incorrect"},
        {"TX", "4C1", {" 123E4567 "}, ""},
        {"TX", "4C1", {"x 123E4567"}, " [4C1] Longitude  is incorrect"},
        {"TX", "4C2", {"45N3000 N"}, " [4C2] Latitude  is incorrect"},
        {"TX", "4C", {""}, " [4C] Geographical co-ordinates  is incorrect"},
        {"TX", "4C", {}, " [4C] Geographical co-ordinates  is incorrect"},
        {"TX", "4C", {"bad"}, " [4C] Geographical co-ordinates  is incorrect"},
        {"TX", "4C", {"015E300045N3000 015E3000"}, " [4C] Geographical co-ordinates  is incorrect"},
        {"TX", "4Z", {"   "}, " [4Z] Height of the station site above sea level  is missing"},
        {"TX", "9X1", {"", ""}, " [9X1] Antenna gain, dB  is missing"},
        {"TX", "2C", {"31.02.2024"}, " [2C] Date of bringing into use  is not a date"},
        {"TX", "2C", {""}, ""},
        {"TX", "4A", {Cyr(21)}, " [4A] Name of station  has incorrect number of characters"},
        {"TX", "4A", {Cyr(20)}, ""},
        {"TX", "13X", {"HRV2020ABCDEFG010203"}, ""},
        {"TX", "13X", {"HRV2020ABC DEF010203"}, ""},
        {"TX",
         "13X",
         {" HRV2020ABCDEFG010203"},
         " [13X] Co-ordination reference  code country requesting co-ordination is unknown"},
        {"TX",
         "13X",
         {"XXX2020ABCDEFG010203"},
         " [13X] Co-ordination reference  code country requesting co-ordination is unknown"},
        {"TX",
         "13X",
         {"hrv2020ABCDEFG010203"},
         " [13X] Co-ordination reference  code country requesting co-ordination is unknown"},
        {"TX",
         "13X",
         {"XXX19"},
         " [13X] Co-ordination reference  code country requesting co-ordination is unknown"},
        {"TX",
         "13X",
         {"HRV1900ABCDEFG010203"},
         " [13X] Co-ordination reference  year of initial co-ordination is missing or is not a number"},
        {"TX", "13X", {"HRV1901ABCDEFG010203"}, ""},
        {"TX", "13X", {"HRV" + next + "ABCDEFG010203"}, ""},
        {"TX",
         "13X",
         {"HRV" + after + "ABCDEFG010203"},
         " [13X] Co-ordination reference  year of initial co-ordination is missing or is not a number"},
        {"TX",
         "13X",
         {"HRVYEARABCDEFG010203"},
         " [13X] Co-ordination reference  year of initial co-ordination is missing or is not a number"},
        {"TX",
         "13X",
         {"HRV2020ABCDEF 010203"},
         " [13X] Co-ordination reference  process identification is incorrect"},
        {"TX",
         "13X",
         {"HRV2020ABCDEFG"},
         " [13X] Co-ordination reference  frequency order number is not a number"},
        {"TX",
         "13X",
         {"HRV2020ABCDEFGxx0203"},
         " [13X] Co-ordination reference  frequency order number is not a number"},
        {"TX",
         "13X",
         {"HRV2020ABCDEFG01"},
         " [13X] Co-ordination reference  number of the associated records is not a number"},
        {"TX",
         "13X",
         {"HRV2020ABCDEFG0102"},
         " [13X] Co-ordination reference  order number of the record in the assignment is not a number"},
        {"TX",
         "13X",
         {"HRV2020ABCDEFG010203X"},
         " [13X] Co-ordination reference  has incorrect number of characters"},
        {"TX",
         "13X",
         {"   "},
         " [13X] Co-ordination reference  code country requesting co-ordination is unknown"},
        {"TX", "13X", {}, ""},
    };
    for (const auto& c : cases) {
        // A new entry for each row, so that a value set by one case cannot reach the next. An
        // empty list in the table takes away the good value that GoodEntry had set.
        HcmEntry e = GoodEntry(c.kind);
        ASSERT_TRUE(e.SetValues(c.code, c.values)) << c.code;
        EXPECT_EQ(Validated(e), c.line.isEmpty() ? QString() : c.line + "\n")
            << c.kind << " " << c.code << " " << c.values.join('|').toStdString();
    }
}

TEST_F(ValidFixture, NumberFieldsRefuseTextsThatHoldNoNumber) {
    // These labels end in a blank and the message texts begin with one, which gives the two blanks
    // found in the full lines.
    const QString height = " [4Z] Height of the station site above sea level ";
    const QString cpSize = " [9Xcpsize] Number of CP antenna mask data ";
    const QString azimuth = " [9A] Azimuth ";
    const QString atpc = " [8B3] ATPC, dB ";
    const QString notInt = " is not a integer number", notFloat = " is not a float number";
    // The rows agree with a reading that takes a number from the start of the text and ignores
    // what follows: 120.5 passes as INT and 1,5,6 as FLOAT, while x12 and e3 fail. Leading blanks
    // and a tab are skipped. INT needs a digit first, so .5 fails there but passes as FLOAT, where
    // a comma also serves as the decimal sign. 99999999999 is refused because it exceeds the
    // 32-bit maximum of 2147483647. Blank text is an error only if the field is mandatory for that
    // kind.
    struct Case {
        const char* kind;
        const char* code;
        QStringList values;
        QString line;
    } cases[] = {
        // INT, mandatory (4Z) and not (9Xcpsize)
        {"TX", "4Z", {"120"}, ""},
        {"TX", "4Z", {"-12"}, ""},
        {"TX", "4Z", {" 120 "}, ""},
        {"TX", "4Z", {"\t120"}, ""},
        {"TX", "4Z", {"120.5"}, ""},
        {"TX", "4Z", {"1e3"}, ""},
        {"TX", "4Z", {"abc"}, height + notInt},
        {"TX", "4Z", {"x12"}, height + notInt},
        {"TX", "4Z", {"+"}, height + notInt},
        {"TX", "4Z", {".5"}, height + notInt},
        {"TX", "4Z", {"99999999999"}, height + notInt},
        {"TX", "4Z", {""}, height + " is missing"},
        {"TX", "9Xcpsize", {""}, ""},
        {"TX", "9Xcpsize", {"  "}, ""},
        {"TX", "9Xcpsize", {}, ""},
        {"TX", "9Xcpsize", {"three"}, cpSize + notInt},
        // FLOAT, mandatory (9A), not (8B3), mandatory for transmitters (8B)
        {"TX", "9A", {"45"}, ""},
        {"TX", "9A", {"45.5"}, ""},
        {"TX", "9A", {"45,5"}, ""},
        {"TX", "9A", {" 45,5 "}, ""},
        {"TX", "9A", {".5"}, ""},
        {"TX", "9A", {"1e3"}, ""},
        {"TX", "9A", {"1,5,6"}, ""},
        {"TX", "9A", {"abc"}, azimuth + notFloat},
        {"TX", "9A", {"x1.5"}, azimuth + notFloat},
        {"TX", "9A", {","}, azimuth + notFloat},
        {"TX", "9A", {"e3"}, azimuth + notFloat},
        {"TX", "9A", {""}, azimuth + " is missing"},
        {"TX", "8B3", {""}, ""},
        {"TX", "8B3", {"n/a"}, atpc + notFloat},
        {"RX", "8B", {""}, ""},
        {"TX", "8B", {""}, " [8B] Maximum permitted transmitter power, dBW  is missing"},
        {"RX", "8B", {"high"}, " [8B] Maximum permitted transmitter power, dBW  is not a float number"},
        // A pattern's points are read one by one.
        {"TX", "9XCPan", {"0", "-10,5", " 20 "}, ""},
        {"TX", "9XCPan", {"0", "ten"}, " [9XCPan] Antenna CP angle  is not a float number"},
    };
    for (const auto& c : cases) {
        HcmEntry e = GoodEntry(c.kind);
        ASSERT_TRUE(e.SetValues(c.code, c.values)) << c.code;
        EXPECT_EQ(Validated(e), c.line.isEmpty() ? QString() : c.line + "\n")
            << c.kind << " " << c.code << " " << c.values.join('|').toStdString();
    }
    // The header's INT field (H01) is held to the same rule.
    HcmHeader h = GoodHeader();
    h.SetValues("H01", {"first"});
    QString out;
    h.Validate(out);
    EXPECT_EQ(out, " [H01] File number  is not a integer number\n");
}

TEST_F(ValidFixture, ANamedPatternWithoutPointsGetsTheCalculationsMessage) {
    const QString cp = " [9XCPan] Antenna CP angle  ", xp = " [9XXPan] Antenna XP angle  ";
    // The line is attached to the angle field, 9XCPan or 9XXPan, even if the attenuations are what
    // is lacking. Its message number depends on both the kind and the polarisation, hence a row
    // for each of the eight pairs.
    struct Case {
        const char* kind;
        const char* name; // 9Xptcp or 9Xptxp
        QStringList angles, attenuations;
        QString line;
    } cases[] = {
        {"TX", "9Xptcp", {}, {}, cp + "1205: Invalid or missing Tx copolar antenna data (part of 9X)"},
        {"RX", "9Xptcp", {}, {}, cp + "1211: Invalid or missing Rx copolar antenna data (part of 9X)"},
        {"PTX", "9Xptcp", {}, {}, cp + "1223: Invalid or missing PTx copolar antenna data (part of 9X)"},
        {"PRX", "9Xptcp", {}, {}, cp + "1224: Invalid or missing PRx copolar antenna data (part of 9X)"},
        {"TX", "9Xptxp", {}, {}, xp + "1208: Invalid or missing Tx crosspolar antenna data (part of 9X)"},
        {"RX", "9Xptxp", {}, {}, xp + "1214: Invalid or missing Rx crosspolar antenna data (part of 9X)"},
        {"PTX", "9Xptxp", {}, {}, xp + "1229: Invalid or missing PTx crosspolar antenna data (part of 9X)"},
        {"PRX", "9Xptxp", {}, {}, xp + "1230: Invalid or missing PRx crosspolar antenna data (part of 9X)"},
        {"TX",
         "9Xptcp",
         {"0", "10"},
         {"0"},
         cp + "1205: Invalid or missing Tx copolar antenna data (part of 9X)"},
        {"TX", "9Xptcp", {"0", "10"}, {"0", "3"}, ""},
        {"TX", "9Xptxp", {"0"}, {"25"}, ""},
    };
    // The row picks the pattern, copolar first and crosspolar second; the column picks angles or
    // attenuations.
    const char* points[2][2] = {{"9XCPan", "9XCPat"}, {"9XXPan", "9XXPat"}};
    for (const auto& c : cases) {
        HcmEntry e = GoodEntry(c.kind);
        // Wrapped in QByteArray so that the characters are compared; == on two plain char pointers
        // would compare addresses.
        const bool isCp = QByteArray(c.name) == "9Xptcp";
        ASSERT_TRUE(e.SetValues(c.name, {isCp ? "CP" : "XP"}));
        // The size is taken from the angles. In the row with angles 0 and 10 and the single
        // attenuation 0, the size therefore says 2 and matches the angles, and the short
        // attenuation list alone makes the pattern invalid.
        ASSERT_TRUE(e.SetValues(isCp ? "9Xcpsize" : "9Xxpsize", {QString::number(c.angles.size())}));
        ASSERT_TRUE(e.SetValues(points[isCp ? 0 : 1][0], c.angles));
        ASSERT_TRUE(e.SetValues(points[isCp ? 0 : 1][1], c.attenuations));
        EXPECT_EQ(Validated(e), c.line.isEmpty() ? QString() : c.line + "\n")
            << c.kind << " " << c.name << " " << c.angles.join('|').toStdString();
    }
    // Without a name the standard pattern is used, which has no points of its own.
    HcmEntry standard = GoodEntry("TX");
    EXPECT_EQ(Validated(standard), "");
}

TEST_F(ValidFixture, PatternsEmptiedInTheEditorAreFlaggedAfterTheirTextForm) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/emptied.txt";
    {
        // This pack lives only in the inner block. The one validated below is a new object, so
        // what it knows of the patterns can only have come from the file.
        HcmPack pack;
        pack.header = GoodHeader();
        HcmEntry tx = GoodEntry("TX");
        tx.SetValues("9Xptcp", {"CP"});
        tx.SetValues("9Xcpsize", {"0"});
        tx.SetValues("9Xptxp", {"XP"});
        tx.SetValues("9Xxpsize", {"0"});
        pack.AddEntryCopy(tx);
        ASSERT_TRUE(pack.SaveTxt(file));
    }
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Makes sure the file really holds both names with a size of 0 before it is loaded. Without
    // this, the lines expected below could not be traced to the emptied patterns.
    ASSERT_TRUE(saved.readAll().contains("CP;0;XP;0;"));
    HcmPack pack;
    ASSERT_TRUE(pack.LoadTxt(file));
    ASSERT_EQ(pack.GetCount(), 1);
    EXPECT_EQ(
        Validated(pack.GetEntry(0)),
        " [9XCPan] Antenna CP angle  1205: Invalid or missing Tx copolar antenna data (part of 9X)\n"
        " [9XXPan] Antenna XP angle  1208: Invalid or missing Tx crosspolar antenna data (part of 9X)\n");
}

TEST_F(ValidFixture, TheKindOf7AComesFromTheTypeOfEntryField) {
    HcmEntry e = GoodEntry("TX");
    e.SetValues("7A", {"ABC"});
    e.SetValues("0A", {"ptx"});
    // The pointer is used again after the SetValues call below, so that call has to fill the
    // existing field in place. If it put a new field there, f would no longer refer to the value
    // being checked.
    HcmFld* f = e.FindFld("7A");
    e.SetValues("7A", {""});
    EXPECT_TRUE(e.Check7A(*f));
    EXPECT_TRUE(f->msg().isEmpty());
}

// The coordinates are set first here and still come out last, so the order of the lines does not
// depend on the order of the edits. An empty 4B is reported as missing, not as unknown, and ZZZ
// gives one line for 13X although its year is absent as well.
TEST_F(ValidFixture, EachFieldGivesOneLineAndCoordinatesComeLast) {
    HcmEntry e = GoodEntry("TX");
    e.SetValues("4C1", {"999E0000X"});
    e.SetValues("4C2", {""});
    e.SetValues("8B", {});
    e.SetValues("7A", {"x"});
    e.SetValues("13X", {"ZZZ"});
    e.SetValues("4B", {""});
    EXPECT_EQ(Validated(e),
              " [4B] Country  is missing\n"
              " [7A] Designation of emission  has incorrect number of characters\n"
              " [8B] Maximum permitted transmitter power, dBW  is missing\n"
              " [13X] Co-ordination reference  code country requesting co-ordination is unknown\n"
              " [4C1] Longitude  is incorrect\n"
              " [4C2] Latitude  is missing\n");
}

TEST_F(ValidFixture, ValidatingTwiceGivesTheSameLines) {
    HcmEntry e = GoodEntry("TX");
    e.SetValues("8B", {});
    e.SetValues("13X", {"HRV1900ABCDEFG010203"});
    // The second run starts with the messages of the first still in the fields. It has to replace
    // them; adding to them would make the second text longer than the first.
    QString first, second;
    e.Validate(first);
    e.Validate(second);
    EXPECT_EQ(first, second);
    // The stored message is the same line as in the output, without the newline.
    EXPECT_EQ(e.FindFld("8B")->msg(), " [8B] Maximum permitted transmitter power, dBW  is missing");
    // A copy does not carry the messages.
    HcmEntry copy = e;
    EXPECT_TRUE(copy.FindFld("8B")->msg().isEmpty());
}

TEST_F(ValidFixture, WithoutTheCountryListEveryCountryFails) {
    // Undoes the list that SetUp loaded. A lookup without a list refuses the country and does not
    // let it through unchecked.
    CodeLists::Clear();
    HcmHeader h = GoodHeader();
    QString out;
    h.Validate(out);
    EXPECT_EQ(out, " [H04] Country  is unknown\n");
    HcmEntry e = GoodEntry("TX");
    e.SetValues("13X", {"HRV2020ABCDEFG010203"});
    // The entry's own 4B holds HRV as well but gives no line here; of the entry's fields only 13X
    // reports the absent list.
    EXPECT_EQ(Validated(e),
              " [13X] Co-ordination reference  code country requesting co-ordination is unknown\n");
}

TEST_F(ValidFixture, SingleChecks) {
    // The value 7 is cast into the enum to get a type that CheckType does not know. That message
    // starts with the field's name and lacks the code in brackets which the other lines carry.
    FldDef strange(FldType(7), FldMandat::OFF, FldEditType::STR, "", "", 0, 0, 0);
    HcmFld odd("X1", "Strange", strange);
    EXPECT_FALSE(odd.CheckType());
    EXPECT_EQ(odd.msg(), "Strange  is unknown");

    // The list check compares upper-cased texts; an empty list refuses everything.
    FldDef listed(FldType::STR, FldMandat::OFF, FldEditType::LIST, "", "4B", 0, 0, 0);
    HcmFld country("H04", "Country", listed);
    country.SetValues({"svn"});
    EXPECT_TRUE(country.CheckList());
    // Called on its own, CheckList does not excuse an empty value: it is looked up like any other
    // text and not found.
    country.SetValues({""});
    EXPECT_FALSE(country.CheckList());
    // No list is ever added under the name "none", so even a plain "A" is refused.
    FldDef nolist(FldType::STR, FldMandat::OFF, FldEditType::LIST, "", "none", 0, 0, 0);
    HcmFld other("Z", "Other", nolist);
    other.SetValues({"A"});
    EXPECT_FALSE(other.CheckList());
    EXPECT_EQ(other.msg(), " [Z] Other  is unknown");

    // A mandatory empty field with a mask fails the mask check when it is run on its own.
    FldDef masked(FldType::STR, FldMandat::ON, FldEditType::STR, "[0-9]{2}", "", 0, 0, 0);
    HcmFld m("M", "Masked", masked);
    EXPECT_FALSE(m.CheckMask());
    EXPECT_EQ(m.msg(), " [M] Masked  is incorrect");
}

TEST(ValidDate, DayFirstReading) {
    // A fixed day makes the short forms predictable, since missing parts are filled from it: "5"
    // becomes 5.12.2026 and "5.6" becomes 5.6.2026.
    const QDate today(2026, 12, 17);
    // Years below 35 fall in the 2000s and those from 35 to 99 in the 1900s, so 34 gives 2034 and
    // 35 gives 1935; 100 is taken as it stands. Month names may be short or full, but Feber is
    // neither. Text after the year is ignored, as in 2020x. 1900 had no 29 February, because a
    // century is a leap year only if 400 divides it.
    struct Case {
        const char* text;
        bool ok;
        int d, m, y;
    } cases[] = {
        {"31.12.2024", true, 31, 12, 2024},
        {"1/2/3", true, 1, 2, 2003},
        {"1.2.34", true, 1, 2, 2034},
        {"1.2.35", true, 1, 2, 1935},
        {"1.2.99", true, 1, 2, 1999},
        {"1.2.100", true, 1, 2, 100},
        {"5", true, 5, 12, 2026},
        {"5.6", true, 5, 6, 2026},
        {"7 feb 2020", true, 7, 2, 2020},
        {"7 February 2020x", true, 7, 2, 2020},
        {"31.02.2024", false, 0, 0, 0},
        {"0.1.2020", false, 0, 0, 0},
        {"32.1.2020", false, 0, 0, 0},
        {"1.13.2020", false, 0, 0, 0},
        {"1.Feber.2020", false, 0, 0, 0},
        {"x.1.2020", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"29.2.2000", true, 29, 2, 2000},
        {"29.2.1900", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int d = 0, m = 0, y = 0;
        EXPECT_EQ(ScanDayFirstDate(c.text, d, m, y, today), c.ok) << c.text;
        // The parts are compared only for accepted dates. The zeros in the refused rows are
        // fillers, and nothing is checked about what a failed call leaves in d, m and y.
        if (c.ok) {
            EXPECT_EQ(d, c.d) << c.text;
            EXPECT_EQ(m, c.m) << c.text;
            EXPECT_EQ(y, c.y) << c.text;
        }
    }
}

TEST_F(ValidFixture, APackReadFromItsTextFormValidatesIntoItsLines) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/faulty.txt";
    {
        HcmPack pack;
        pack.header = GoodHeader();
        pack.header.SetValues("H02", {Cyr(41)});
        pack.header.SetValues("H03", {"AB"});
        // A lower-case country is put among the bad values on purpose: it passes, so the header
        // gives three lines for four changed fields.
        pack.header.SetValues("H04", {"hrv"});
        pack.header.SetValues("H10", {"31.02.2024"});
        HcmEntry tx = GoodEntry("TX");
        tx.SetValues("8B", {});
        tx.SetValues("13X", {"HRV1900ABCDEFG010203"});
        tx.SetValues("2C", {"29.02.2023"});
        pack.AddEntryCopy(tx);
        HcmEntry ptx = GoodEntry("PTX");
        // A PTX needs neither 7A nor 8B, so this entry stands between two bad ones and has to come
        // back without a line.
        ptx.SetValues("7A", {});
        ptx.SetValues("8B", {});
        pack.AddEntryCopy(ptx);
        HcmEntry rx = GoodEntry("RX");
        rx.SetValues("9H", {});
        rx.SetValues("4C1", {});
        rx.SetValues("4C2", {});
        // Set after 4C1 and 4C2 are emptied, so the entry goes to the file with no coordinates but
        // this fragment. It is too short to hold both parts, and after loading 4C is incorrect
        // while 4C1 and 4C2 are still missing.
        rx.Set4CText("12E");
        pack.AddEntryCopy(rx);
        ASSERT_TRUE(pack.SaveTxt(file));
    }
    HcmPack pack;
    ASSERT_TRUE(pack.LoadTxt(file));
    // Has to be an ASSERT: the checks below index entries 0 to 2, which would run past the end of
    // a shorter list.
    ASSERT_EQ(pack.GetCount(), 3);
    QString header;
    pack.header.Validate(header);
    EXPECT_EQ(header, " [H02] File contents  has incorrect number of characters\n"
                      " [H03] File contents code  has incorrect number of characters\n"
                      " [H10] Writing date  is not a date\n");
    QStringList entries;
    // The entries can be walked as const because Validated works on its own copy of each.
    for (const HcmEntry& e : pack.entries)
        entries << Validated(e);
    EXPECT_EQ(
        entries[0],
        " [2C] Date of bringing into use  is not a date\n"
        " [8B] Maximum permitted transmitter power, dBW  is missing\n"
        " [13X] Co-ordination reference  year of initial co-ordination is missing or is not a number\n");
    EXPECT_EQ(entries[1], "");
    // 4C keeps its place in field order, ahead of 9H, while the lines of its two parts follow
    // after all the others.
    EXPECT_EQ(entries[2], " [4C] Geographical co-ordinates  is incorrect\n"
                          " [9H] Receiver noise power level, dBW  is missing\n"
                          " [4C1] Longitude  is missing\n"
                          " [4C2] Latitude  is missing\n");
}
