/*
 * Checks the JSON form of a pack by writing packs to text, reading them back and comparing the
 * result with the source or with what Qt's own JSON parser makes of the same bytes. Small builders
 * fill packs with values that need escaping, and the comparison helpers turn a pack into a list of
 * strings or report the first field that differs. Reads go through an HcmJsonIn, which keeps the
 * error text after a failure, or through LoadJson from a temporary folder. Many reads start from a
 * filled pack, so that values left over from before, or a half-applied failed read, would show.
 * The later tests repeat the reads with several worker counts, treating the read with zero workers
 * as the reference, and check the use counts of shared value lists.
 */
#include "fsmodel/HcmJson.h"
#include "fsmodel/HcmPack.h"
#include "tests/common/TestUtil.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace HCMFS;
using namespace fsmodel;

namespace {
// The document as text, and its reading into a pack, through the members.
QByteArray ToJson(const HcmPack& pack) {
    QByteArray out;
    // The argument picks the direction: a QByteArray makes Jsonize write, an HcmJsonIn as in
    // FromJson makes it read.
    pack.Jsonize(out);
    return out;
}

bool FromJson(const QByteArray& text, HcmPack& pack, QString* error = nullptr) {
    HcmJsonIn in(text);
    // The reader is a named object because its error text is fetched after the call has returned.
    const bool ok = pack.Jsonize(in);
    // Copied on success too, so a caller's string never keeps the text of an earlier read.
    if (error)
        *error = in.Error();
    return ok;
}

// Each list of values is counted once for each field of the pack that holds it: the readers give
// shared lists without counting each copy and settle the counts afterwards.
void ExpectCountedOncePerHolder(const HcmPack& pack, const std::string& what) {
    // Keyed by the address of a list's first string: fields sharing one list have the same
    // address, while equal lists stored apart have different ones. Comparing values instead would
    // merge the latter and expect too high a count.
    QHash<const QString*, int> holders;
    auto each = [&](auto f) {
        for (const HcmFld& fld : pack.header.flds)
            f(fld.val);
        for (const HcmEntry& e : pack.entries)
            for (const HcmFld& fld : e.flds)
                f(fld.val);
    };
    each([&](const HcmValues& v) {
        // Empty lists are left out of both passes, since they have no first string whose address
        // could identify them.
        if (!v.isEmpty())
            holders[v.begin()]++;
    });
    // The expected counts are complete only after the first pass over the whole pack, hence a
    // second one. A list held by three fields must report 3 from each of them; a lower count could
    // free it while a field still uses it, a higher one would keep it alive for good.
    int wrong = 0;
    each([&](const HcmValues& v) {
        if (!v.isEmpty() && v.UseCount() != holders[v.begin()])
            wrong++;
    });
    // Mismatches are added up and reported once, so a large pack gives one failure line rather
    // than one per field.
    EXPECT_EQ(wrong, 0) << what;
}

// Every value of every record, with kinds and record numbers, as one comparable list.
QStringList Snapshot(const HcmPack& pack) {
    QStringList out;
    auto record = [&out](const QString& tag, const HcmData& d) {
        out << tag + QStringLiteral(" kind ") + HcmEntityName(d.type);
        // The size follows the joined text because joining alone loses it: an empty list gives "[]
        // #0" and a list of one empty string "[] #1", and likewise {"a|b"} and {"a","b"} differ
        // only in the number. A null string and an empty one look the same here.
        for (const HcmFld& f : d.flds)
            out << tag + u' ' + f.code() + QStringLiteral(" [") + f.val.join(u'|') + QStringLiteral("] #") +
                       QString::number(f.val.size());
    };
    record(QStringLiteral("H"), pack.header);
    // Keys and values are paired by position, so the entry's number goes into the tag and a
    // renumbered entry shows as a difference.
    const QList<int> keys = pack.entries.keys();
    for (qsizetype i = 0; i < keys.size(); i++)
        record(QStringLiteral("E%1").arg(keys[i]), pack.entries.valueAt(i));
    return out;
}

// Gives a value to the fields the record already has; it adds none. The tag and the field's code
// go into each text value, so a value that lands in the wrong field or record is noticed.
void FillEveryField(HcmData& d, const QString& tag) {
    int n = 0;
    for (HcmFld& f : d.flds) {
        n++;
        // Date fields get a real date: n % 28 + 1 stays within 1 to 28, which February always has.
        // The third field gets 03 + 1, so "04.02.2024", and the 28th wraps round to "01.02.2024".
        if (f.def().type == FldType::DATE)
            f.val = {QStringLiteral("%1.02.2024").arg(n % 28 + 1, 2, 10, QChar(u'0'))};
        else
            f.val = {tag + u'-' + f.code() + QStringLiteral(" \"q\" \\ \xE2\x82\xAC \t")};
    }
}

// The filler runs first and the fields with a meaning of their own are set over it. The kind is
// stored twice, as the text of 0A and as the type, and the two must agree because reading sets the
// type from 0A.
HcmEntry MakeEntry(const char* kind, int i) {
    HcmEntry e;
    FillEveryField(e, QStringLiteral("e%1").arg(i));
    e.SetValues(QStringLiteral("0A"), {QString::fromLatin1(kind)});
    e.type = ParseHcmEntity(QString::fromLatin1(kind));
    e.SetValues(QStringLiteral("4C"), {QStringLiteral("030E153050N4030")});
    // 4C1 and 4C2 are the two parts of 4C: "030E1530" followed by "50N4030" gives
    // "030E153050N4030". Reading derives them from 4C again, so any other values here would make a
    // round trip look like a loss.
    e.SetValues(QStringLiteral("4C1"), {QStringLiteral("030E1530")});
    e.SetValues(QStringLiteral("4C2"), {QStringLiteral("50N4030")});
    e.SetValues(QStringLiteral("9XCPan"), {QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("180")});
    // The last value is an empty string, which must come back as a third value and not shorten the
    // list.
    e.SetValues(QStringLiteral("9XCPat"), {QStringLiteral("0"), QStringLiteral("-3.5"), QStringLiteral("")});
    return e;
}

// Serves both as the source of a round trip and as the filled target of a read, where anything not
// replaced would remain visible.
HcmPack MakeFullPack() {
    HcmPack pack;
    FillEveryField(pack.header, QStringLiteral("h"));
    const char* kinds[] = {"TX", "RX", "PTX", "PRX"};
    for (int i = 0; i < 4; i++)
        pack.entries.insert(i, MakeEntry(kinds[i], i));
    return pack;
}
} // namespace

TEST(HcmJson, PackWithEveryFieldRoundTrips) {
    TempProgramFolder tmp;
    const HcmPack pack = MakeFullPack();
    const QString path = tmp.file(QStringLiteral("full.json"));
    ASSERT_TRUE(pack.SaveJson(path));

    const QByteArray bytes = tmp.read(QStringLiteral("full.json"));
    // The written form is a single line; line breaks within values would appear as escapes, so a
    // raw one could only come from layout.
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(
        bytes.startsWith("{\"Header\":{\"Data\":[{\"code\":\"H01\",\"val\":[\"h-H01 \\\"q\\\" \\\\ "));
    // Fixes the order of the members, header before entries, and 0A as the first field of an
    // entry.
    EXPECT_TRUE(bytes.contains("]},\"Entry\":[{\"Data\":[{\"code\":\"0A\",\"val\":[\"TX\"]}"));
    EXPECT_TRUE(bytes.contains("{\"code\":\"9XCPan\",\"val\":[\"0\",\"10\",\"180\"]}"));
    EXPECT_TRUE(bytes.endsWith(
        "{\"code\":\"4C1\",\"val\":[\"030E1530\"]},{\"code\":\"4C2\",\"val\":[\"50N4030\"]}]}]}"));

    // Structure: 10 header objects, 59 per entry, 4C1 and 4C2 last.
    const QJsonObject doc = QJsonDocument::fromJson(bytes).object();
    // QJsonObject returns its keys sorted, so "Entry" comes first here although the text has
    // "Header" first.
    EXPECT_EQ(doc.keys(), (QStringList{QStringLiteral("Entry"), QStringLiteral("Header")}));
    EXPECT_EQ(doc[QLatin1String("Header")][QLatin1String("Data")].toArray().size(), 10);
    const QJsonArray entries = doc[QLatin1String("Entry")].toArray();
    // An assertion rather than an expectation, because the lines below index into the array.
    ASSERT_EQ(entries.size(), 4);
    const QJsonArray first = entries[0][QLatin1String("Data")].toArray();
    ASSERT_EQ(first.size(), 59);
    EXPECT_EQ(first[57][QLatin1String("code")].toString(), QStringLiteral("4C1"));
    EXPECT_EQ(first[58][QLatin1String("code")].toString(), QStringLiteral("4C2"));

    HcmPack loaded;
    ASSERT_TRUE(loaded.LoadJson(path));
    EXPECT_EQ(Snapshot(loaded), Snapshot(pack));
    // The document carries no entry numbers; reading numbers the entries from 0 in the order they
    // stand.
    EXPECT_EQ(loaded.entries.keys(), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(loaded.GetEntry(0).type, HcmEntity::TX);
    EXPECT_EQ(loaded.GetEntry(3).type, HcmEntity::PRX);
    // These two are not part of the document: LoadJson sets them from the way the pack was loaded.
    EXPECT_EQ(loaded.fileType, HcmFileType::JSON);
    EXPECT_EQ(loaded.fileName, path);

    // Saving what was loaded gives the same bytes.
    ASSERT_TRUE(loaded.SaveJson(tmp.file(QStringLiteral("again.json"))));
    EXPECT_EQ(tmp.read(QStringLiteral("again.json")), bytes);
}

TEST(HcmJson, DamagedDocumentsLeaveThePackAsItWas) {
    TempProgramFolder tmp;
    // They range from text that is no JSON at all to valid JSON of the wrong shape. The one
    // holding "new" is the hardest: its header and first entry are good and only the 7 in the
    // second entry is wrong, so a reader that filled the pack as it went would already have
    // changed H01.
    const char* docs[] = {
        "",
        "not json",
        "{\"Header\":{\"Data\":[]}",
        "[1,2]",
        "{\"Header\":5}",
        "{\"Header\":{\"Data\":{}}}",
        "{\"Header\":{\"Data\":[{\"code\":1,\"val\":[]}]}}",
        "{\"Header\":{\"Data\":[5]}}",
        "{\"Header\":{\"Data\":[{\"code\":\"H01\",\"val\":\"x\"}]}}",
        "{\"Header\":{\"Data\":[{\"code\":\"H01\",\"val\":[\"new\"]}]},"
        "\"Entry\":[{\"Data\":[{\"code\":\"1A\",\"val\":[\"1\"]}]},{\"Data\":[{\"code\":\"1A\",\"val\":[7]}]}"
        "]}",
        "{\"Entry\":{}}",
        "{\"Entry\":[5]}",
        "{\"Entry\":[{\"Data\":[{\"code\":\"0A\",\"val\":[true]}]}]}",
    };
    HcmPack pack = MakeFullPack();
    // A name that no load in this test could produce, so a changed name gives away a failed load
    // that stored its path.
    pack.fileName = QStringLiteral("before.txt");
    const QStringList before = Snapshot(pack);
    for (const char* d : docs) {
        const QString path = tmp.write(QStringLiteral("bad.json"), QByteArray(d));
        // Declared inside the loop so that the message of an earlier document cannot satisfy the
        // check for this one.
        QString error;
        EXPECT_FALSE(Succeeded(pack.LoadJson(path), &error)) << d;
        EXPECT_FALSE(error.isEmpty()) << d;
        EXPECT_EQ(Snapshot(pack), before) << d;
        EXPECT_EQ(pack.fileName, QStringLiteral("before.txt"));
        // Nothing here set the file type, so TXT is the value the pack had from the start, and a
        // failed JSON load must not turn it into JSON.
        EXPECT_EQ(pack.fileType, HcmFileType::TXT);
    }
    // A file that cannot be opened follows the same rule as a damaged one.
    EXPECT_FALSE(pack.LoadJson(tmp.file(QStringLiteral("missing.json"))));
    EXPECT_EQ(Snapshot(pack), before);
}

TEST(HcmJson, ReadingRules) {
    // Three entries: one with a repeated code and a 4C1 that contradicts its 4C, one that is an
    // empty object, and one with an unknown kind and an empty 4C. The header mixes an unknown
    // code, a field with no code, one with no values and one with both members null; none of these
    // makes the read fail.
    const QByteArray doc =
        "{\"Header\":{\"Data\":[{\"code\":\"H02\",\"val\":[\"a\",null]},{\"code\":\"ZZ\",\"val\":[\"x\"]},"
        "{\"val\":[\"nocode\"]},{\"code\":\"H03\"},{\"code\":null,\"val\":null}]},"
        "\"Entry\":["
        "{\"Data\":[{\"code\":\"0A\",\"val\":[\"rx\"]},{\"code\":\"1A\",\"val\":[\"1\"]},{\"code\":\"1A\","
        "\"val\":[\"2\"]},"
        "{\"code\":\"4C\",\"val\":[\"030E153050N4030\"]},{\"code\":\"4C1\",\"val\":[\"999E9999\"]},"
        "{\"code\":\"2C\",\"val\":[\"01022024\"]}]},"
        "{},"
        "{\"Data\":[{\"code\":\"0A\",\"val\":[\"Q\"]},{\"code\":\"4C\",\"val\":[]}]}"
        "]}";
    HcmPack pack = MakeFullPack();
    ASSERT_TRUE(FromJson(doc, pack));
    // A null among the values keeps its place as an empty string, so the list still has two
    // values.
    EXPECT_EQ(pack.header.GetFld(QStringLiteral("H02")).val, (QStringList{QStringLiteral("a"), QString()}));
    EXPECT_TRUE(pack.header.GetFld(QStringLiteral("H03")).val.isEmpty());
    EXPECT_TRUE(pack.header.GetFld(QStringLiteral("H01")).val.isEmpty()); // nothing kept from before
    // The empty object counts as an entry, so the one after it is number 2.
    ASSERT_EQ(pack.GetCount(), 3);
    EXPECT_EQ(pack.entries.keys(), (QList<int>{0, 1, 2}));

    const HcmEntry& rx = pack.GetEntry(0);
    // The kind was written "rx": it is recognised whatever the case of these letters.
    EXPECT_EQ(rx.type, HcmEntity::RX);
    // When a code appears twice in a record, the later list replaces the earlier; the values are
    // not joined.
    EXPECT_EQ(rx.GetFld(QStringLiteral("1A")).val, QStringList{QStringLiteral("2")});
    // The "999E9999" in the document is ignored, because both parts are set again from 4C once the
    // entry is read.
    EXPECT_EQ(rx.GetFld(QStringLiteral("4C1")).val, QStringList{QStringLiteral("030E1530")});
    EXPECT_EQ(rx.GetFld(QStringLiteral("4C2")).val, QStringList{QStringLiteral("50N4030")});
    EXPECT_EQ(rx.GetFld(QStringLiteral("4C")).val, QStringList{QStringLiteral("030E153050N4030")});
    // The text is kept as it was written, with no dots put in.
    EXPECT_EQ(rx.GetFld(QStringLiteral("2C")).val, QStringList{QStringLiteral("01022024")});
    EXPECT_TRUE(rx.GetFld(QStringLiteral("4A")).val.isEmpty());

    // Entry 1 has no fields and entry 2 has the kind "Q", which matches none, so both end without
    // a kind. In both, 4C and its parts hold one empty string rather than an empty list, whether
    // 4C was absent or had no values.
    for (int n : {1, 2}) {
        const HcmEntry& e = pack.GetEntry(n);
        EXPECT_EQ(e.type, HcmEntity::None) << n;
        for (const char* code : {"4C", "4C1", "4C2"})
            EXPECT_EQ(e.GetFld(QString::fromLatin1(code)).val, QStringList{QString()}) << n << code;
        EXPECT_TRUE(e.GetFld(QStringLiteral("1A")).val.isEmpty()) << n;
    }

    // No "Entry" and no "Header": an empty pack, and still a file of this form.
    HcmPack empty = MakeFullPack();
    // The target was full before, so the empty result also shows that members missing from the
    // document clear what the pack held.
    ASSERT_TRUE(FromJson("{}", empty));
    EXPECT_EQ(empty.GetCount(), 0);
    for (const HcmFld& f : empty.header.flds)
        EXPECT_TRUE(f.val.isEmpty()) << f.code().toStdString();
}

// The reader accepts and refuses exactly what a general JSON parser does; every case sits in an
// unknown member, where the value's shape does not matter.
TEST(HcmJson, AcceptsWhatAGeneralJsonParserAccepts) {
    const char* values[] = {
        "1",
        "-0.5e+3",
        "0",
        "-0",
        "1E5",
        "true",
        "false",
        "null",
        "\"\"",
        "[]",
        "{}",
        "[[[{\"a\":[1,{}]}]]]",
        "\"a\\u00e9\\ud83d\\ude00\\n\\/\\\"\\\\\"",
        "\"\\u0000\"",
        "\"\xC3\xA9\"",
        " \t\r\n 5 \n",
        "01",
        "1.",
        ".5",
        "-",
        "1e",
        "+1",
        "0x10",
        "\"\\x\"",
        "\"a\tb\"",
        "\"a\nb\"",
        "[1,2,]",
        "{\"a\":1,}",
        "{'a':1}",
        "{a:1}",
        "tru",
        "nul",
        "True",
        "[1 2]",
        "{\"a\" 1}",
        "{\"a\":}",
        "[",
        "]",
        "\"abc",
        "\"\xC3\"",
        "\"\xFF\"",
        "\"\xED\xA0\x80\"",
        "\"\xC0\xAF\"",
        "\f1",
        "1 1",
        "[1]]",
        "{\"a\":1}}",
        "NaN",
        "Infinity",
        "\"\\u12\"",
        "\"\\uZZZZ\"",
        "-.5",
        "0.",
        ".e5",
        ".",
        "-e3",
        "1.e5",
        "1.5e",
        "\"\\ud800\"",
        "00",
        "-01",
        "1..2",
        "\"\\\xC3\xA9\"",
    };
    for (const char* v : values) {
        // The value stands twice, inside the header object and at the top level, since an unknown
        // member can be met at either depth. For "1" the text is
        // {"Header":{"Data":[],"X":1},"Y":1}.
        const QByteArray doc = QByteArray("{\"Header\":{\"Data\":[],\"X\":") + v + "},\"Y\":" + v + "}";
        QJsonParseError err;
        // Only the error is of interest: Qt's verdict decides what is expected, so the list above
        // need not say which values are valid.
        QJsonDocument::fromJson(doc, &err);
        const bool valid = err.error == QJsonParseError::NoError;
        HcmPack pack;
        QString error;
        EXPECT_EQ(FromJson(doc, pack, &error), valid) << v << " " << error.toStdString();
    }
    // Blanks anywhere inside the records, where the program's own form has none.
    const char* records[] = {
        "{\"Data\":[ ]}",
        "{\"Data\":[\n]}",
        "{\"Data\":[ {\"code\":\"H01\",\"val\":[\"1\"]}]}",
        "{\"Data\":[{\"code\":\"H01\",\"val\":[\"1\"]} ]}",
        "{\"Data\":[{\"code\":\"H01\",\"val\":[\"1\"]},\r\n{\"code\":\"H02\",\"val\":[]}]}",
        "{\"Data\": []}",
        "{ \"Data\":[]}",
        "{\"Data\":[] }",
    };
    for (const char* rec : records) {
        // The same record serves as the header and as both entries, which is why two entries are
        // expected.
        const QByteArray doc = QByteArray("{\"Header\":") + rec + ",\"Entry\":[" + rec + "," + rec + "]}";
        HcmPack pack;
        QString error;
        EXPECT_TRUE(FromJson(doc, pack, &error)) << rec << " " << error.toStdString();
        EXPECT_EQ(pack.GetCount(), 2) << rec;
    }
    // Deep nesting is refused without exhausting the stack.
    const QByteArray deep = "{\"X\":" + QByteArray(200000, '[') + QByteArray(200000, ']') + "}";
    HcmPack pack;
    EXPECT_FALSE(FromJson(deep, pack));
    // Text outside the top-level object.
    EXPECT_FALSE(FromJson("{} x", pack));
    // Blanks around the object are accepted, unlike the stray letter above.
    EXPECT_TRUE(FromJson(" {} \n", pack));
    // Valid JSON, but a pack must be an object at the top level.
    EXPECT_FALSE(FromJson("[]", pack));
    // A UTF-8 byte-order mark in front of the document is skipped.
    EXPECT_TRUE(FromJson("\xEF\xBB\xBF{}", pack));
}

TEST(HcmJson, EscapedAndNonAsciiValuesRoundTrip) {
    HcmPack pack;
    HcmEntry e;
    // The value ends with two control characters and a slash to show which characters get escaped:
    // the controls must be, the slash must not.
    e.SetValues(QStringLiteral("4A"), {QString::fromUtf8("Gr\xC3\xBCn \xF0\x9F\x93\xA1 \"x\" \\ \x01\x1F/")});
    e.SetValues(QStringLiteral("13Z"),
                {QString::fromUtf8("\xD0\x9C\xD0\xB8\xD1\x80"), QString(), QStringLiteral(" ")});
    // A value with U+FEFF just after a character the writer escapes, and inside.
    e.SetValues(QStringLiteral("4B"),
                {QStringLiteral("\"") + QChar(0xFEFF), QStringLiteral("\n") + QChar(0xFEFF) + u'x'});
    // Without this the fields 4C, 4C1 and 4C2 would hold no value here but one empty string after
    // reading, and the snapshots would differ in "#0" against "#1".
    e.Set4CText(QString()); // as every reader leaves an entry without co-ordinates
    pack.entries.insert(0, e);
    const QByteArray bytes = ToJson(pack);
    // Control characters are written with four lower-case hex digits.
    EXPECT_TRUE(bytes.contains("\\u0001\\u001f/")) << bytes.constData();
    HcmPack back;
    ASSERT_TRUE(FromJson(bytes, back));
    EXPECT_EQ(Snapshot(back), Snapshot(pack));
    // The same document through a general parser gives the same values.
    const QJsonArray data =
        QJsonDocument::fromJson(bytes).object()[QLatin1String("Entry")][0][QLatin1String("Data")].toArray();
    for (const QJsonValue& f : data) {
        // The field is found by its code, so the check does not depend on where 4A stands in the
        // record.
        if (f[QLatin1String("code")].toString() == u"4A") {
            EXPECT_EQ(f[QLatin1String("val")][0].toString(), e.GetFld(QStringLiteral("4A")).val[0]);
        }
    }
}

TEST(HcmJson, StringsDecodeAsAGeneralParserDecodesThem) {
    // These are the bytes between the quotes of a JSON string, so a doubled backslash here is one
    // escape for the reader. Some literals are split in two because a C++ hex escape takes in the
    // hex digits that follow it: "\xA9" directly before "0123" would be read as one number.
    const char* strings[] = {
        "plain",
        "",
        "a\\u00e9\\ud83d\\ude00",
        "\\ud800x",
        "\\x\\/\\\"",
        "raw\ttab",
        "\xE2\x82\xAC\\n\\r\\b\\f",
        "\\u0000end",
        // Long strings are scanned in steps of sixteen bytes: stops on and around the step edges.
        "0123456789abcdef",
        "0123456789abcde\\nafter",
        "0123456789abcdef\\u00e9 and more text",
        "0123456789abcdefghij\xC3\xA9",
        "\xC3\xA9"
        "0123456789abcdefghijklmnopqrstuvwxyz",
        "0123456789abcdefghijklmnopqrstu\\\"",
        "a string of forty plain characters, no more",
        // U+FEFF first (dropped, as by a general parser), twice, after an escape, inside.
        "\xEF\xBB\xBF"
        "first",
        "\xEF\xBB\xBF\xEF\xBB\xBF"
        "twice",
        "\xEF\xBB\xBF\\n\xEF\xBB\xBF"
        "first and after an escape",
        "\\n\xEF\xBB\xBF"
        "after an escape",
        "in\xEF\xBB\xBFside",
    };
    for (const char* str : strings) {
        const QByteArray doc =
            QByteArray("{\"Header\":{\"Data\":[{\"code\":\"H01\",\"val\":[\"") + str + "\"]}]}}";
        QJsonParseError err;
        const QJsonDocument general = QJsonDocument::fromJson(doc, &err);
        // Stops when Qt refuses the document, as there would then be no decoded string to compare
        // with.
        ASSERT_EQ(err.error, QJsonParseError::NoError) << str;
        HcmPack pack;
        ASSERT_TRUE(FromJson(doc, pack)) << str;
        EXPECT_EQ(
            pack.header.GetFld(QStringLiteral("H01")).val,
            QStringList{
                general.object()[QLatin1String("Header")][QLatin1String("Data")][0][QLatin1String("val")][0]
                    .toString()})
            << str;
    }
}

TEST(HcmJson, ValuesRepeatedFromEntryToEntryReadBackExactly) {
    // Neighbours are chosen to resemble each other: the same length and first value but another
    // second one, one value more, an exact repeat, a non-ASCII first value, a quote to escape, an
    // empty list and a single value after it. A reader that reuses the previous entry's list on
    // too weak a comparison would return the wrong one.
    const QList<QStringList> lists = {
        {QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("a"), QStringLiteral("c")},
        {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")},
        {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")},
        {QString::fromUtf8("\xC3\xA9"), QStringLiteral("c")},
        {QString::fromUtf8("\xC3\xA9"), QStringLiteral("c")},
        {QStringLiteral("q\"")},
        {},
        {QStringLiteral("a")},
    };
    HcmPack pack;
    for (const QStringList& l : lists) {
        HcmEntry e;
        e.SetValues(QStringLiteral("13Z"), l);
        e.Set4CText(QString());
        // The size before the insertion is the next free number, so the entries are numbered 0 to
        // 8 in the order of the lists.
        pack.entries.insert(int(pack.entries.size()), e);
    }
    HcmPack back;
    ASSERT_TRUE(FromJson(ToJson(pack), back));
    ASSERT_EQ(back.GetCount(), lists.size());
    for (int i = 0; i < lists.size(); i++)
        EXPECT_EQ(back.GetEntry(i).GetFld(QStringLiteral("13Z")).val, lists[i]) << i;
}

// One record at a time: the header and an entry each write their own object, and read back on
// their own, the entry with its kind and co-ordinates set from 0A and 4C.
// Lists of several values met again are shared by their bytes as written: equal bytes only, so
// the same values written otherwise (blanks, an escape) and lists with a null read as a general
// parser reads them, and a list changed in one entry stays as read in the others.
TEST(HcmJson, ListsOfSeveralValuesMetAgainReadExactly) {
    // The list "0","10","20" without blanks stands at 0, 2, 4, 8 and 11. Those between differ from
    // it by blanks, a null, an empty value, a shorter last value or one value more, so a
    // comparison of only the start or only the length would confuse them.
    const char* lists[] = {
        R"(["0","10","20"])", R"(["5","5"])",       R"(["0","10","20"])",      R"(["0", "10", "20"])",
        R"(["0","10","20"])", R"(["0","10",null])", R"(["","10","20"])",       R"([null,"10","20"])",
        R"(["0","10","20"])", R"(["0","10","2"])",  R"(["0","10","20","30"])", R"(["0","10","20"])",
    };
    QByteArray doc = "{\"Header\":{\"Data\":[]},\"Entry\":[";
    for (size_t i = 0; i < std::size(lists); i++)
        doc += QByteArray(i ? "," : "") + "{\"Data\":[{\"code\":\"13Z\",\"val\":" + lists[i] + "}]}";
    doc += "]}";
    HcmPack pack;
    ASSERT_TRUE(FromJson(doc, pack));
    ASSERT_EQ(pack.GetCount(), qsizetype(std::size(lists)));
    const QJsonArray entries = QJsonDocument::fromJson(doc).object().value("Entry").toArray();
    for (qsizetype i = 0; i < pack.GetCount(); i++) {
        QStringList want;
        // Nulls are turned into empty strings explicitly.
        for (const QJsonValue& v : entries[i].toObject()["Data"].toArray()[0].toObject()["val"].toArray())
            want << (v.isNull() ? QString() : v.toString());
        EXPECT_EQ(pack.GetEntry(i).GetFld(QStringLiteral("13Z")).val, want) << lists[i];
    }
    // Has to come before the change below, which separates entry 2 from the others.
    ExpectCountedOncePerHolder(pack, "lists");
    // Entry 2 was written with the same bytes as entries 0 and 11. Adding a value must give it a
    // list of its own: it then has four values and the others still three.
    pack.GetEntry(2).FindFld(QStringLiteral("13Z"))->AddValue(QStringLiteral("40"));
    EXPECT_EQ(pack.GetEntry(0).GetFld(QStringLiteral("13Z")).val, QStringList({"0", "10", "20"}));
    EXPECT_EQ(pack.GetEntry(11).GetFld(QStringLiteral("13Z")).val, QStringList({"0", "10", "20"}));
    EXPECT_EQ(pack.GetEntry(2).GetFld(QStringLiteral("13Z")).val, QStringList({"0", "10", "20", "40"}));
}

TEST(HcmJson, RecordsReadAndWriteOnTheirOwn) {
    HcmHeader header;
    header.SetValues(QStringLiteral("H03"), {QStringLiteral("x"), QStringLiteral("y")});
    QByteArray text;
    header.Jsonize(text);
    // Fields without values are written too, with an empty list, so H01 and H02 precede the one
    // field that was set.
    EXPECT_TRUE(text.startsWith("{\"Data\":[{\"code\":\"H01\",\"val\":[]},{\"code\":\"H02\",\"val\":[]},"
                                "{\"code\":\"H03\",\"val\":[\"x\",\"y\"]}"))
        << text.constData();
    EXPECT_TRUE(text.endsWith("]}"));
    HcmHeader headerBack;
    HcmJsonIn headerIn(text);
    ASSERT_TRUE(headerBack.Jsonize(headerIn)) << headerIn.Error().toStdString();
    EXPECT_EQ(headerBack.GetFld(QStringLiteral("H03")).val,
              (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(headerBack.type, HcmEntity::HEADER);

    HcmEntry entry;
    entry.SetValues(QStringLiteral("0A"), {QStringLiteral("PTX")});
    entry.SetValues(QStringLiteral("4C"), {QStringLiteral("030E153050N4030")});
    // Deliberately at odds with 4C, to show below that reading does not rely on it.
    entry.SetValues(QStringLiteral("4C1"), {QStringLiteral("stale")});
    QByteArray entryText;
    entry.Jsonize(entryText);
    QByteArray asRecord;
    // The cast writes the same entry through its base type; equal bytes mean an entry adds nothing
    // of its own to the record.
    static_cast<const HcmData&>(entry).Jsonize(asRecord);
    EXPECT_EQ(entryText, asRecord); // nothing derived is written
    HcmEntry entryBack;
    HcmJsonIn entryIn(entryText);
    ASSERT_TRUE(entryBack.Jsonize(entryIn));
    EXPECT_EQ(entryBack.type, HcmEntity::PTX);
    // "stale" does not come back: 4C1 is taken from the first eight characters of 4C and 4C2 from
    // the remaining seven.
    EXPECT_EQ(entryBack.GetFld(QStringLiteral("4C1")).val, QStringList{QStringLiteral("030E1530")});
    EXPECT_EQ(entryBack.GetFld(QStringLiteral("4C2")).val, QStringList{QStringLiteral("50N4030")});

    // A record that is not an object fails and says where.
    HcmEntry bad;
    HcmJsonIn badIn(QByteArray("[1]"));
    EXPECT_FALSE(bad.Jsonize(badIn));
    EXPECT_FALSE(badIn.Error().isEmpty());
}

namespace {
// Header, entry numbers, kinds, codes and values of two packs, compared field by field.
testing::AssertionResult SamePack(const HcmPack& a, const HcmPack& b) {
    // Stops at the first difference and names the place, which is easier to act on than two long
    // snapshots.
    auto sameRecord = [](const HcmData& x, const HcmData& y,
                         const QString& where) -> testing::AssertionResult {
        if (x.type != y.type)
            return testing::AssertionFailure() << where.toStdString() << ": kind differs";
        // Must precede the loop: it runs over the fields of x and takes those of y by the same
        // position, which exists only if the field numbers match.
        if (x.flds.keys() != y.flds.keys())
            return testing::AssertionFailure() << where.toStdString() << ": field numbers differ";
        for (qsizetype i = 0; i < x.flds.size(); i++) {
            const HcmFld& f = x.flds.valueAt(i);
            const HcmFld& g = y.flds.valueAt(i);
            if (f.code() != g.code() || !(f.val == g.val.toList()))
                return testing::AssertionFailure()
                       << where.toStdString() << " field " << f.code().toStdString() << ": ["
                       << f.val.join(u'|').toStdString() << "] against [" << g.val.join(u'|').toStdString()
                       << "]";
        }
        return testing::AssertionSuccess();
    };
    if (auto r = sameRecord(a.header, b.header, QStringLiteral("header")); !r)
        return r;
    // The same guard for the entries, whose loop also indexes both packs by one position.
    if (a.entries.keys() != b.entries.keys())
        return testing::AssertionFailure()
               << "entry numbers differ: " << a.GetCount() << " against " << b.GetCount();
    for (qsizetype i = 0; i < a.entries.size(); i++)
        if (auto r =
                sameRecord(a.entries.valueAt(i), b.entries.valueAt(i), QStringLiteral("entry %1").arg(i));
            !r)
            return r;
    return testing::AssertionSuccess();
}

// A pack of `count` entries whose values hold escapes, non-ASCII text, empty values and lists,
// and the entries' texts as the writer makes them, one by one.
HcmPack MakeVariedPack(int count, QByteArray& headerText, std::vector<QByteArray>& entryTexts) {
    HcmPack pack;
    FillEveryField(pack.header, QStringLiteral("h"));
    const char* kinds[] = {"TX", "RX", "PTX", "PRX"};
    for (int i = 0; i < count; i++) {
        HcmEntry e = MakeEntry(kinds[i % 4], i);
        // Each entry gets a different text with characters of two, three and four UTF-8 bytes, so
        // cuts and buffer edges have multi-byte text around them.
        e.SetValues(QStringLiteral("4A"),
                    {QString::fromUtf8("Station \xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\xA1 %1").arg(i)});
        // Every seventh entry gets "0.00", the others a quarter of their number: entry 5 gets
        // "1.25". Some values thus repeat between entries while most do not.
        e.SetValues(QStringLiteral("1A"), {QString::number(i % 7 == 0 ? 0 : i * 0.25, 'f', 2)});
        // Entries whose number divides by three get an empty list, the others an empty string
        // followed by "x". Together with 6A, a single empty string, this covers the forms a reader
        // could mix up.
        e.SetValues(QStringLiteral("13Z"),
                    i % 3 ? QStringList{QString(), QStringLiteral("x")} : QStringList{});
        e.SetValues(QStringLiteral("6A"), {QString()});
        pack.entries.insert(i, e);
    }
    headerText.clear();
    pack.header.Jsonize(headerText);
    entryTexts.clear();
    for (const HcmEntry& e : pack.entries) {
        // Each text starts in a fresh buffer, and the position in the vector equals the entry's
        // number.
        entryTexts.emplace_back();
        e.Jsonize(entryTexts.back());
    }
    return pack;
}

// Assembles a document by hand from ready texts, so that a test can swap single records or the
// separator. With the default separator it has the compact form; an empty entry list gives
// "Entry":[].
QByteArray Document(const QByteArray& headerText, const std::vector<QByteArray>& entryTexts,
                    const QByteArray& between = ",") {
    QByteArray doc = "{\"Header\":" + headerText + ",\"Entry\":[";
    for (size_t i = 0; i < entryTexts.size(); i++)
        doc += (i ? between : QByteArray()) + entryTexts[i];
    return doc + "]}";
}

struct PackRead {
    bool ok = false;
    QString error;
    // Starts at -1 so that a read which never reports its pieces is not taken for the one pass,
    // which reports 0.
    int pieces = -1;
};

// Zero workers ask for the one pass; otherwise the entries may be cut into pieces. The error is
// taken after the read, whether it succeeded or not.
PackRead ReadWith(const QByteArray& text, HcmPack& pack, int workers) {
    HcmJsonIn in(text);
    PackRead r;
    r.ok = ReadJsonPack(pack, in, workers, &r.pieces);
    r.error = in.Error();
    return r;
}
} // namespace

// The entries cut into pieces read on several threads give exactly the pack of the one pass, for
// the compact form the program writes and for every other document, which the one pass reads.
TEST(HcmJson, PiecesReadAsTheOnePassReads) {
    QByteArray headerText;
    std::vector<QByteArray> texts;
    const HcmPack original = MakeVariedPack(1200, headerText, texts);
    const QByteArray compact = Document(headerText, texts);
    // 2 << 20 is 2097152 bytes, so an entry must average about 1750. The cases below that expect
    // at least one piece per worker need a document of some size, and this stops the test if the
    // entries become much smaller.
    ASSERT_GT(compact.size(), 2 << 20);

    // Unknown members in records and fields (one of them a string holding the cut's bytes, escaped)
    // and values written as null.
    std::vector<QByteArray> odd = texts;
    for (size_t i = 0; i < odd.size(); i += 5)
        odd[i].replace("{\"Data\":[",
                       "{\"Note\":{\"a\":[1,-2.5e3,true,null,\"},{\\\"Data\\\":[\"]},\"Data\":[");
    for (QByteArray& t : odd) {
        // Turns a leading empty string into null: 6A changes from [""] to [null] and 13Z from
        // ["","x"] to [null,"x"].
        t.replace("\"val\":[\"\"", "\"val\":[null");
        // The unknown member stands before the code and its value looks like a record itself, so
        // finding the bytes of "Data" is not enough to tell where an entry starts.
        t.replace("{\"code\":\"2C\",", "{\"x\":{\"Data\":[]},\"code\":\"2C\",");
    }
    // Records of "Data" nested in unknown members: every tenth record has two, and one record
    // carries eight hundred of them, over the places where every count of workers cuts.
    std::vector<QByteArray> nested = texts;
    // Inserting before the last byte, the closing brace, makes the addition one more member of the
    // record. Entries 1, 11, 21 and so on are changed.
    for (size_t i = 1; i < nested.size(); i += 10)
        nested[i].insert(nested[i].size() - 1,
                         ",\"Old\":[{\"Data\":[]},{\"Data\":[{\"code\":\"1A\",\"val\":[\"9\"]}]}]");
    QByteArray old = ",\"Old\":[";
    for (size_t i = 0; i < 800; i++)
        old += (i ? "," : "") + texts[i];
    // Entry 400 is not among those changed above, so it has only this one "Old" member, whose
    // contents are two thirds as many records as the document has entries.
    nested[400].insert(nested[400].size() - 1, old + "]");
    QByteArray list;
    for (const QByteArray& t : texts)
        list += (list.isEmpty() ? "" : ",") + t;

    const QByteArray half = compact.left(compact.size() / 2);
    // The start of the first entry at or after the middle. The damaged cases are built here; the 9
    // they skip is the length of {"Data":[ in bytes.
    const qsizetype mid = compact.indexOf("{\"Data\":[", half.size());
    // How the pieces go: at least one a worker, one piece (no place to cut), or the one pass.
    enum Pieces { kAll, kOne, kNone };
    struct Case {
        const char* what;
        QByteArray text;
        Pieces pieces;
    };
    const Case cases[] = {
        {"compact", compact, kAll},
        {"byte-order mark", "\xEF\xBB\xBF" + compact, kAll},
        {"odd members and nulls", Document(headerText, odd), kAll},
        {"records nested across the cuts", Document(headerText, nested), kNone},
        {"blanks between entries", Document(headerText, texts, ", "), kOne},
        {"entries before the header", "{\"Entry\":[" + list + "],\"Header\":" + headerText + "}", kNone},
        {"a second entry list", compact.chopped(1) + ",\"Entry\":[" + texts[5] + "]}", kNone},
        {"blanks at the end", compact + " \n", kAll},
        // Longer than the first bytes the header is tried with: tried again with more.
        {"long header",
         Document("{\"Note\":\"" + QByteArray(300 << 10, 'h') + "\"," + headerText.mid(1), texts), kAll},
        // Damaged: each must fail with the one pass's message.
        {"truncated in a later piece", compact.left(compact.size() * 9 / 10), kNone},
        {"bad token in the middle", compact.left(mid) + "{\"Data\":[x" + compact.mid(mid + 9), kNone},
        {"bad UTF-8 in the middle",
         compact.left(mid) + "{\"Data\":[{\"code\":\"1A\",\"val\":[\"\xFF\"]}," + compact.mid(mid + 9),
         kNone},
        {"text after the document", compact + "x", kNone},
        {"list not closed", compact.chopped(2) + "}", kNone},
        {"document not closed", compact.chopped(1), kNone},
    };
    for (const Case& c : cases) {
        // Filled beforehand, so for a damaged document the reference is the untouched pack and the
        // comparisons below also prove that a failed read in pieces changed nothing.
        HcmPack reference = MakeFullPack();
        const PackRead one = ReadWith(c.text, reference, 0);
        EXPECT_EQ(one.pieces, 0) << c.what;
        // Only this document is compared with the pack it was made from; for the others the one
        // pass sets the standard.
        if (std::string_view(c.what) == "compact") {
            EXPECT_TRUE(SamePack(reference, original));
        }
        for (int workers : {1, 2, 3, 8}) {
            HcmPack pack = MakeFullPack();
            const PackRead r = ReadWith(c.text, pack, workers);
            EXPECT_EQ(r.ok, one.ok) << c.what << " " << workers;
            EXPECT_EQ(r.error, one.error) << c.what << " " << workers;
            // With places to cut, a worker count of 8 must give 8 pieces or more. A count of 0
            // means that the result came from the one pass, either because the layout did not
            // allow cutting or because a piece failed and the whole was read again.
            if (c.pieces == kAll)
                EXPECT_GE(r.pieces, workers) << c.what << " " << workers;
            else
                EXPECT_EQ(r.pieces, c.pieces == kOne ? 1 : 0) << c.what << " " << workers;
            // Compared after failures too, when both packs must still be as they were filled.
            EXPECT_TRUE(SamePack(pack, reference)) << c.what << " " << workers;
            ExpectCountedOncePerHolder(pack, c.what + std::string(" ") + std::to_string(workers));
        }
        // From a file.
        TempProgramFolder tmp;
        const QString path = tmp.write("pieces.json", c.text);
        for (int workers : {1, 2, 8}) {
            HcmPack pack = MakeFullPack();
            QString error;
            EXPECT_EQ(Succeeded(pack.LoadJson(path, nullptr, {workers}), &error), one.ok)
                << c.what << " " << workers;
            // On failure the file read must give the same message as the read from memory, with
            // nothing added; on success the text stays empty.
            EXPECT_EQ(error, one.ok ? QString() : one.error) << c.what << " " << workers;
            EXPECT_TRUE(SamePack(pack, reference)) << c.what << " " << workers;
            ExpectCountedOncePerHolder(pack, c.what + std::string(" file ") + std::to_string(workers));
        }
        ExpectCountedOncePerHolder(reference, c.what);
    }
}

// A field object met again byte for byte reads as it read before. Fields met again at their own
// place, at another place (an entry shifted by a field), after the place was set in another form
// (blanks, an escape) or by a repeated code, with nulls and empty lists: every entry must read as
// a general parser reads the document, in one pass and in pieces.
TEST(HcmJson, FieldsMetAgainByteForByteReadAsAGeneralParserReadsThem) {
    const QByteArray f0 = R"({"code":"0A","val":["TX"]})", f1 = R"({"code":"1A","val":["7.1"]})",
                     f13 = R"({"code":"1A1","val":["0","10","20","30"]})",
                     f13b = R"({"code":"1A1","val":["0","10","20","31"]})",
                     eight = R"({"code":"1A","val":["8"]})", unknown = R"({"code":"ZZ","val":["x"]})",
                     blanks = R"({ "code" : "1A", "val" : [ "9" ] })",
                     escaped = R"({"code":"1A","val":["7\u002e2"]})",
                     nullValue = R"({"code":"1A","val":[null]})", none = R"({"code":"1A","val":[]})",
                     nullList = R"({"code":"1A","val":null})",
                     f13c = R"({"code":"1A1","val":["1","10","20","30"]})";
    // The order matters, as each row is read with the earlier ones remembered. For example, "1A"
    // changes place, is written with blanks and then plainly again, is given twice in one entry
    // (7.1 and then 8, so 8 counts), and is missing from the row that has only f0, which must not
    // inherit it.
    const std::vector<std::vector<QByteArray>> entries = {
        {f0, f1, f13},     {f0, f1, f13},
        {f1, f0, f13},     {unknown, f0, f1, f13},
        {f0, blanks, f13}, {f0, f1, f13},
        {f0, f1, eight},   {f0, eight},
        {f0, escaped},     {f0, f1},
        {f0, nullValue},   {f0, nullValue},
        {f0, none},        {f0, none},
        {f0, nullList},    {f0, nullList},
        {f0, f13b, f13},   {f0, f1, f13c},
        {f0, f13, f1},     {f0, f1, f13},
        {f13, f1, f0},     {f0, f1, f13, f13b},
        {f0, f1, f13},     {f0},
        {f0, eight},       {f0, f1},
        {f0, eight},       {f0, none},
    };
    std::vector<QByteArray> texts;
    for (const auto& fields : entries) {
        QByteArrayList list(fields.begin(), fields.end());
        texts.push_back("{\"Data\":[" + list.join(',') + "]}");
    }
    // Repeated so that the pieces, each with places of its own, meet the same sequence.
    std::vector<QByteArray> all;
    // 28 entries repeated 40 times make 1120.
    for (int round = 0; round < 40; round++)
        all.insert(all.end(), texts.begin(), texts.end());
    const QByteArray doc = Document("{\"Data\":[]}", all);

    const QJsonArray general = QJsonDocument::fromJson(doc).object().value("Entry").toArray();
    ASSERT_EQ(general.size(), qsizetype(all.size()));
    for (int workers : {0, 1, 2, 8}) {
        HcmPack pack;
        const PackRead r = ReadWith(doc, pack, workers);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_EQ(pack.GetCount(), general.size());
        for (qsizetype i = 0; i < general.size(); i++) {
            // Built with Qt's parser. Assigning by code lets a later field replace an earlier one,
            // and a code missing from the entry yields an empty list, as the pack must.
            QHash<QString, QStringList> want; // the last list given for each code
            for (const QJsonValue& item : general[i].toObject()["Data"].toArray()) {
                // A "val" that is null has no array to go through and leaves this empty, while a
                // null inside the array adds one empty string.
                QStringList values;
                for (const QJsonValue& v : item.toObject()["val"].toArray())
                    values << (v.isNull() ? QString() : v.toString());
                want[item.toObject()["code"].toString()] = values;
            }
            for (const char* code : {"0A", "1A", "1A1"})
                EXPECT_EQ(pack.GetEntry(int(i)).GetFld(QString::fromLatin1(code)).val, want.value(code))
                    << "entry " << i << " (" << all[size_t(i)].toStdString() << "), " << code << ", "
                    << workers << " workers";
        }
        // Remembered fields hand out shared lists, within one piece and for each piece apart, so
        // the counts are checked for each number of workers.
        ExpectCountedOncePerHolder(pack, "fields met again, " + std::to_string(workers) + " workers");
    }
}
