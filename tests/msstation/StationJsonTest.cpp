/*
 * Checks the JSON form of a station file and its conversion to and from the fixed-width text. Both
 * directions pass through a StationFile: text is parsed into fields and written as one line of
 * JSON, and JSON is checked, stored in fields and then fitted to their byte widths. Only the first
 * line of a JSON file is read, so the writer must escape line feeds within values. Outcomes are
 * announced on standard output, and a failed conversion leaves no output file.
 */
#include "msstation/StationJson.h"
#include "msstation/StationFile.h"
#include "msstation/StationReports.h"

#include "tests/common/TestUtil.h"
#include "tests/support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace msstation;

// Comparing with stored files in both directions catches an error that the writer and reader
// share, which a plain round trip would miss.
TEST(StationJson, GoldenTextToJsonAndBackIsByteExact) {
    TempProgramFolder tmp;
    const QString json = tmp.file("g.json");
    QString printed = CapturedStdout(
        [&] { EXPECT_TRUE(ConvertStationTxtToJson(TestDataPath("msstation/golden.txt"), json)); });
    EXPECT_EQ(printed, "JSON saved to: " + json + "\n");
    EXPECT_EQ(tmp.read("g.json"), TestData("msstation/golden.json"));

    ASSERT_TRUE(ConvertStationJsonToTxt(json, tmp.file("g.txt")));
    EXPECT_EQ(tmp.read("g.txt"), TestData("msstation/golden.txt"));
}

// The key order is part of the format and differs from the byte order of the text record: 13Y is
// written before 2W, and 13X comes last. Unset fields appear as empty strings, so no key is left
// out.
TEST(StationJson, KeysInFileOrderWithThirteenYBeforeTwoW) {
    StationFile file;
    file.stations.append(StationRecord());
    const QByteArray json = StationFileToJson(file);
    EXPECT_TRUE(json.startsWith(R"({"header":{"H01":"","H02":"",)"));
    EXPECT_TRUE(json.contains(R"("H14":""},"stations":[{"1A":"","1Z":"")"));
    EXPECT_TRUE(json.endsWith(R"("13Z":"","13Y":"","2W":"","2Z":"","13X":""}]})"));

    // An empty file: all 14 header keys and an empty array.
    const QByteArray empty = StationFileToJson(StationFile());
    // Counting the opening quote followed by H finds the keys H01 to H14, as the empty values
    // contain no such text.
    EXPECT_EQ(empty.count("\"H"), 14);
    EXPECT_TRUE(empty.endsWith(R"("stations":[]})"));
}

// A missing or null member counts as empty, but a value of another type refuses the whole
// document; the number 45 is not turned into "45". The pretty-printed case fails because its first
// line is just "{". A CR LF after a complete line does no harm.
TEST(StationJson, ReadingRulesAndRefusals) {
    TempProgramFolder tmp;
    ScriptedPrompter prompter;
    const QByteArray spaces219(219, ' ');
    struct Case {
        const char* name;
        QByteArray json;
        bool ok;
        QByteArray text; // the text file written when ok (prefix checked)
    } cases[] = {
        {"no stations", R"({"header":{"H01":"07"},"stations":[]})", true, "07" + QByteArray(217, ' ')},
        {"no header", R"({"stations":[{"4A":"Name"}]})", true, spaces219 + QByteArray(28, ' ') + "Name"},
        {"null field", R"({"stations":[{"9A":null,"4A":"N"}]})", true, spaces219},
        {"null members", R"({"header":null,"stations":null})", true, spaces219},
        {"number field", R"({"stations":[{"9A":45}]})", false, {}},
        {"bool in header", R"({"header":{"H01":true}})", false, {}},
        {"array as record", R"({"stations":[[]]})", false, {}},
        {"header not an object", R"({"header":"x"})", false, {}},
        {"stations not an array", R"({"stations":{}})", false, {}},
        {"not an object", R"([1,2])", false, {}},
        {"broken", R"({"header":)", false, {}},
        {"empty file", "", false, {}},
        {"pretty-printed", "{\n  \"header\": {},\n  \"stations\": []\n}\n", false, {}},
        {"trailing CR LF", "{\"stations\":[]}\r\n", true, spaces219},
    };
    for (const Case& c : cases) {
        const QString in = tmp.write(QString("%1.json").arg(c.name), c.json);
        const QString out = tmp.file(QString("%1.txt").arg(c.name));
        // Starting from the opposite of the expected result makes the check fail if the conversion
        // does not set it.
        bool ok = !c.ok;
        const QString printed = CapturedStdout([&] { ok = ConvertStationJsonToTxt(in, out); });
        EXPECT_EQ(ok, c.ok) << c.name;
        // A refusal must come before the output is opened, otherwise an empty or partial text file
        // would be left behind.
        EXPECT_EQ(QFile::exists(out), c.ok) << c.name;
        if (c.ok) {
            EXPECT_TRUE(printed.isEmpty()) << c.name;
            EXPECT_TRUE(tmp.read(QString("%1.txt").arg(c.name)).startsWith(c.text)) << c.name;
        } else {
            EXPECT_EQ(printed, "Error while parsing JSON\n") << c.name;
        }
    }
    // "9A": null is written as 5 spaces.
    EXPECT_EQ(tmp.read("null field.txt").mid(219 + 91, 5), "     ");
    // Header and one station. The null field takes its full width in blanks, so the length does
    // not change.
    EXPECT_EQ(tmp.read("null field.txt").size(), 438);
    EXPECT_EQ(prompter.Count(), 0);

    QString printed = CapturedStdout(
        [&] { EXPECT_FALSE(ConvertStationJsonToTxt(tmp.file("none.json"), tmp.file("n.txt"))); });
    // A missing file has a message of its own, distinct from the parsing error that the other
    // refusals share.
    EXPECT_EQ(printed, "File JSON not found: " + tmp.file("none.json") + "\n");
}

TEST(StationJson, OverlongAndNonAsciiValuesFitAtCharacterBoundaries) {
    TempProgramFolder tmp;
    // 4A: 19 bytes and a two-byte letter; 4B: escapes.
    const QString in = tmp.write("u.json", R"({"stations":[{"4A":"ABCDEFGHIJKLMNOPQRSЖ","4B":"\u0416\""}]})");
    ASSERT_TRUE(ConvertStationJsonToTxt(in, tmp.file("u.txt")));
    const QByteArray text = tmp.read("u.txt");
    ASSERT_EQ(text.size(), 438);
    // The name has 21 bytes, one too many. Cutting at byte 20 would split its last letter, so 19
    // bytes and a blank remain.
    EXPECT_EQ(text.mid(219 + 28, 20), "ABCDEFGHIJKLMNOPQRS ");
    EXPECT_EQ(text.mid(219 + 48, 3), QByteArray("Ж\""));
}

TEST(StationJson, FailedWriteKeepsTheOldFileAndClaimsNothing) {
    TempProgramFolder tmp;
    // A folder at the output path makes opening it for writing fail without depending on user
    // rights.
    QDir(tmp.path()).mkdir("taken");
    const QString path = tmp.file("taken");
    bool ok = true;
    QString printed = CapturedStdout([&] { ok = WriteStationFileJson(path, StationFile()); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(printed, "Error cant open file to write: " + path + "\nIs a directory\n");
    EXPECT_FALSE(printed.contains("JSON saved to"));

    // A text file that cannot be read gives no JSON at all.
    printed = CapturedStdout([&] { ok = ConvertStationTxtToJson(tmp.file("none.txt"), tmp.file("x.json")); });
    EXPECT_FALSE(ok);
    // Reading fails before anything is written, so not even an empty JSON file appears.
    EXPECT_FALSE(QFile::exists(tmp.file("x.json")));
}

TEST(StationJson, ReadStationFileJsonKeepsTheFileOnFailure) {
    TempProgramFolder tmp;
    StationFile file;
    file.header.H01 = "99";
    // The number in 1A makes the document invalid although its structure is sound.
    const QString bad = tmp.write("bad.json", R"({"stations":[{"1A":1}]})");
    CapturedStdout([&] { EXPECT_FALSE(ReadStationFileJson(bad, file)); });
    EXPECT_EQ(file.header.H01, "99");
    ASSERT_TRUE(ReadStationFileJson(tmp.write("ok.json", R"({"stations":[{"1A":"x"}]})"), file));
    // The document has no header, and the former "99" must not linger. Success replaces the whole
    // StationFile, failure none of it.
    EXPECT_EQ(file.header.H01, ""); // a fresh file
    ASSERT_EQ(file.stations.size(), 1);
    EXPECT_EQ(file.stations[0].f1A, "x");
}

TEST(StationJson, EscapedBytesInFieldsSurviveTextToJsonToText) {
    TempProgramFolder tmp;
    StationFile file;
    file.header.H02 = "line\nfeed, \"quoted\" \\ and a tab\t";
    StationRecord a;
    a.f4A = "Київ\r\nЦентр";
    // The length of 14 is given because the text contains a zero byte, at which a plain C string
    // would end.
    a.f13Z = QByteArray("nul\0bell\x07 esc\x1b", 14) + "€";
    StationRecord b;
    b.f4A = "plain";
    b.f13X = "/slash/";
    file.stations = {a, b, a, b};
    const QString txt = tmp.file("in.txt");
    ASSERT_TRUE(WriteStationFile(txt, file));
    // Kept as the reference: the text that returns from JSON must equal these bytes, padding and
    // control characters included.
    const QByteArray text = tmp.read("in.txt");

    const QString json = tmp.file("s.json");
    CapturedStdout([&] { EXPECT_TRUE(ConvertStationTxtToJson(txt, json)); });
    const QByteArray doc = tmp.read("s.json");
    EXPECT_FALSE(doc.contains('\n')); // one line, so the first-line reader takes all of it
    EXPECT_TRUE(doc.contains(R"(\"quoted\" \\)"));
    EXPECT_TRUE(doc.contains(R"(\u0000bell\u0007 esc\u001b€)"));

    ASSERT_TRUE(ConvertStationJsonToTxt(json, tmp.file("back.txt")));
    EXPECT_EQ(tmp.read("back.txt"), text);
}

// Jsonize is overloaded by argument: a byte array receives the record's JSON, while a JSON object
// is read into the record and can be refused.
TEST(StationJson, RecordMappingServesBothWays) {
    StationRecord rec;
    // Each field gets a value made from its own code, so two keys swapped in one direction would
    // show up as a difference.
    for (const StationFieldDef& f : StationRecordFields())
        rec.*f.member = QByteArray("v") + f.code;
    QByteArray out;
    rec.Jsonize(out);
    const QJsonDocument doc = QJsonDocument::fromJson(out);
    ASSERT_TRUE(doc.isObject());
    StationRecord back;
    back.f4A = "absent keys keep this";
    ASSERT_TRUE(back.Jsonize(doc.object()));
    EXPECT_EQ(back, rec);

    StationRecord partial;
    partial.f4A = "kept";
    // Reading changes only the fields whose keys are present. An unknown key is ignored whatever
    // its type, but a known key with a value that is not text makes the call fail.
    ASSERT_TRUE(partial.Jsonize(QJsonDocument::fromJson(R"({"9A":"x","unknown":5})").object()));
    EXPECT_EQ(partial.f4A, "kept");
    EXPECT_EQ(partial.f9A, "x");
    EXPECT_FALSE(partial.Jsonize(QJsonDocument::fromJson(R"({"9A":[]})").object()));
}

// Files from writers that cut inside a UTF-8 letter hold a stray lead byte at a field's end. JSON
// carries text only, so that byte cannot survive; it must not shift or lengthen anything else.
TEST(StationJson, SplitLetterAtAFieldEndStaysInItsField) {
    TempProgramFolder tmp;
    StationRecord rec;
    // 19 letters and the lone lead byte fill the 20 bytes of 4A exactly, so the text writer does
    // not cut and lets the invalid byte through.
    rec.f4A = "ABCDEFGHIJKLMNOPQRS\xD0";
    rec.f4B = "UKR";
    rec.f13X = "tail";
    StationFile file;
    file.stations = {rec, rec};
    const QString txt = tmp.write("split.txt", StationFileToText(file));
    CapturedStdout([&] { ASSERT_TRUE(ConvertStationTxtToJson(txt, tmp.file("split.json"))); });
    ASSERT_TRUE(ConvertStationJsonToTxt(tmp.file("split.json"), tmp.file("back.txt")));
    const QByteArray back = tmp.read("back.txt");
    ASSERT_EQ(back.size(), 3 * 219);
    QByteArray expected = StationFileToText(file);
    // Record 0 is the header, so the stations are 1 and 2. 28 + 19 is the last byte of 4A, giving
    // positions 266 and 485. Only these two bytes may differ, each becoming a blank.
    for (int n : {1, 2})
        expected[219 * n + 28 + 19] = ' ';
    EXPECT_EQ(back, expected);
}
