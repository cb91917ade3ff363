/*
 * Checks the conversion between fixed-width station text and the editor's values, in both
 * directions and without opening a window. A test starts from a default record or a blank header,
 * overlays chosen fields by their code and compares what the readers return; the write tests turn
 * values back into text and cut the same field out again. The helpers take offsets and widths from
 * the field tables, so they follow a field that moves, while the comparison of a whole blank
 * header pins real positions. Case tables hold pointers to members, which lets one loop cover many
 * fields.
 */
#include "msstation/StationEditorFields.h"
#include "msstation/StationFile.h"
#include "msstation/StationRecordOps.h"

#include "tests/msstation/ListTestRecords.h"

#include <gtest/gtest.h>

using namespace base;
using namespace msstation;

namespace {
// Puts `value` at a record field's place, padded on the right to the field's width.
QByteArray With(QByteArray rec, const char* code, const QByteArray& value) {
    const StationFieldDef* f = FindStationField(code);
    // This is EXPECT and not ASSERT because gtest's ASSERT macros need a function that returns
    // void. A wrong code is reported but does not stop the helper, so callers must pass a code the
    // table knows.
    EXPECT_NE(f, nullptr) << code;
    EXPECT_LE(value.size(), f->width) << code;
    // The replacement is exactly as wide as the field, which keeps the record's length and the
    // offsets of the fields behind it. The 12 bytes of "  Hill TR   " in the 20-byte 4A get eight
    // more blanks.
    rec.replace(f->offset, f->width, value + Spaces(f->width - int(value.size())));
    return rec;
}

// The same for several fields, in the order given.
using FieldValues = std::initializer_list<std::pair<const char*, QByteArray>>;
QByteArray With(QByteArray rec, FieldValues values) {
    for (const auto& [code, value] : values)
        rec = With(rec, code, value);
    return rec;
}

// Puts each value at a header field's place, padded on the right to the field's width.
QByteArray HeaderWith(QByteArray head, FieldValues values) {
    for (const auto& [code, value] : values) {
        const StationHeaderFieldDef* f = FindStationHeaderField(code);
        EXPECT_NE(f, nullptr) << code;
        // The value has to fit, as its size is not checked here. "XYZ" in the seven-byte H14 gets
        // four blanks, and an empty value blanks the whole field.
        head.replace(f->offset, f->width, value + Spaces(f->width - int(value.size())));
    }
    return head;
}

QByteArray FieldOf(const QByteArray& rec, const char* code) {
    const StationFieldDef* f = FindStationField(code);
    // mid() stops at the end of the data, so a record that is too short gives a shorter piece and
    // the caller's comparison fails.
    return rec.mid(f->offset, f->width);
}

QByteArray HeaderFieldOf(const QByteArray& head, const char* code) {
    const StationHeaderFieldDef* f = FindStationHeaderField(code);
    return head.mid(f->offset, f->width);
}

// Serves the writes that must succeed. `out` starts empty and a refused write leaves it so, which
// means a refusal shows up here with its reason and again in the caller's field comparison.
QByteArray Written(const StationEditorRecord& r) {
    QByteArray out;
    const base::Result written = EditorRecordToText(r, out);
    EXPECT_TRUE(written) << written.Reason().toStdString();
    EXPECT_EQ(out.size(), 219);
    return out;
}
} // namespace

// A code the list does not know is replaced by a fixed fallback, and the comparison is
// case-sensitive: "g" is not G and reads as M. The fallback need not be the list's first entry: an
// unknown 9D reads as V although that list begins with H. A known code must come back unchanged,
// so several fields have a row for each outcome.
TEST(EditorFields, FixedListsReadWithTheirFallbacks) {
    const QByteArray base = DefaultStationRecord();
    struct Case {
        const char* code;
        QByteArray part;
        QString StationEditorRecord::*member;
        QString shown;
    } cases[] = {
        {"1A", " 1000.00000K", &StationEditorRecord::tx1Adfreqn, "K"},
        {"1A", " 1000.00000 ", &StationEditorRecord::tx1Adfreqn, "M"},
        {"1A", " 1000.00000X", &StationEditorRecord::tx1Adfreqn, "M"},
        {"1A", " 1000.00000g", &StationEditorRecord::tx1Adfreqn, "M"},
        {"1Y", " 2400.00000G", &StationEditorRecord::tx1Yfreq2, "G"},
        {"1Y", "            ", &StationEditorRecord::tx1Yfreq2, "M"},
        {"1Z", "9", &StationEditorRecord::tx1Zfrcat, "2"},
        {"1Z", " ", &StationEditorRecord::tx1Zfrcat, "2"},
        {"1Z", "7", &StationEditorRecord::tx1Zfrcat, "7"},
        {"6A", "ZZ", &StationEditorRecord::tx6Aclas, "FC"},
        {"6A", "MS", &StationEditorRecord::tx6Aclas, "MS"},
        {"6B", "CV", &StationEditorRecord::tx6Bnatu, "CV"},
        {"6B", "xx", &StationEditorRecord::tx6Bnatu, "CP"},
        {"10Z", "1", &StationEditorRecord::tx10Zch, "1"},
        {"10Z", "5", &StationEditorRecord::tx10Zch, "1"},
        {"8B2", " ", &StationEditorRecord::tx8B2ref, "I"},
        {"9D", "SL", &StationEditorRecord::tx9Dpol, "SL"},
        {"9D", "X ", &StationEditorRecord::tx9Dpol, "V"},
        {"9D", "D ", &StationEditorRecord::tx9Dpol, "D"},
        {"13Y", " ", &StationEditorRecord::tx13Ystat, "B"},
        {"13Y", "Z", &StationEditorRecord::tx13Ystat, "Z"},
    };
    for (const Case& c : cases) {
        // With() takes the record by value, so `base` stays the plain default and no row sees the
        // field of the row before it.
        const StationEditorRecord r = EditorRecordFromText(With(base, c.code, c.part));
        EXPECT_EQ(r.*c.member, c.shown) << c.code << " '" << c.part.constData() << "'";
    }
}

TEST(EditorFields, RecordPartsAreTrimmedAndSplit) {
    const QByteArray rec = With(DefaultStationRecord(), {{"1A", "  145.50000K"},
                                                         {"4A", "  Hill TR   "},
                                                         {"4B", "ken"},
                                                         {"4C", "030E300050N1500"},
                                                         {"4D", "  012"},
                                                         {"8B1", "+ 10.0"},
                                                         {"9A", " 5.00"},
                                                         {"9B", "- 2.5"},
                                                         {"9G", "12.5"},
                                                         {"13Z", "  a remark  "},
                                                         {"13X", "KEN24123456071"}});
    // One record carries all the parts, so a slice taken one byte off would also pick up a
    // neighbour's text and fail.
    const StationEditorRecord r = EditorRecordFromText(rec);
    EXPECT_EQ(r.tx1Afreq, "145.50000");
    EXPECT_EQ(r.tx1Adfreqn, "K");
    EXPECT_EQ(r.tx4Aname, "Hill TR");
    EXPECT_EQ(r.tx4Bcntr, "ken"); // looked up unchanged
    // The single 4C field feeds two boxes: its first 8 bytes are the longitude and the next 7 the
    // latitude.
    EXPECT_EQ(r.tx4Clong, "030E3000");
    EXPECT_EQ(r.tx4Clati, "50N1500");
    EXPECT_EQ(r.tx4Dradi, "012"); // the text as written, leading zero kept
    // A plus sign is dropped together with the gap behind it, while a minus is joined to its
    // number: "+ 10.0" gives "10.0" and "- 2.5" gives "-2.5".
    EXPECT_EQ(r.tx8B1max, "10.0");
    EXPECT_EQ(r.tx9Aazim, "5.00");
    EXPECT_EQ(r.tx9Belev, "-2.5");
    EXPECT_EQ(r.tx9Ggain, "12.5");
    EXPECT_EQ(r.tx13Zrema, "a remark");
    // 13X is cut by position, with no separators: KEN, 24, 123456, 07, 1. The padding leaves a
    // blank behind the 1, and that gives the empty last part.
    EXPECT_EQ(r.tx13Xcc, "KEN");
    EXPECT_EQ(r.tx13Xzz, "24");
    EXPECT_EQ(r.tx13Xpp, "123456");
    EXPECT_EQ(r.tx13Xff, "07");
    EXPECT_EQ(r.tx13Xr, "1");
    EXPECT_EQ(r.tx13Xo, "");
    // Record country codes are trimmed but keep their case; blanks give the empty entry.
    EXPECT_EQ(EditorRecordFromText(With(rec, "13X", " ke")).tx13Xcc, "ke");
    EXPECT_EQ(EditorRecordFromText(With(rec, "4B", "   ")).tx4Bcntr, "");
    // A record cut short leaves the missing fields empty.
    const StationEditorRecord shortRec = EditorRecordFromText(rec.left(60));
    // The longitude takes bytes 51 to 58, so the 60 bytes kept end with byte 59, the "5" that
    // starts the latitude.
    EXPECT_EQ(shortRec.tx4Clong, "030E3000");
    EXPECT_EQ(shortRec.tx4Clati, "5");
    EXPECT_EQ(shortRec.tx9Aazim, "");
    // A status that is cut off takes the same fallback as a blank one, so this field is not empty.
    EXPECT_EQ(shortRec.tx13Ystat, "B");
}

// The text is day, month, year in eight digits. Whatever is not a real date reads as a null date,
// and a null date is written as eight blanks, so a bad date in a file disappears on the next write
// without an error.
TEST(EditorFields, DatesReadAndWrite) {
    struct Case {
        QByteArray part;
        Date date;
        QByteArray written;
    } cases[] = {
        {"31122024", {2024, 12, 31}, "31122024"},
        {"01012025", {2025, 1, 1}, "01012025"},
        {"        ", {}, "        "},
        {"3112abcd", {}, "        "},
        {"ab122024", {}, "        "},
        {"31022024", {}, "        "}, // no such day
        {"00000000", {}, "        "},
        {"3112", {}, "        "}, // cut short
    };
    for (const Case& c : cases) {
        const Date d = EditorDateFromPart(c.part);
        EXPECT_EQ(d, c.date) << c.part.constData();
        EXPECT_EQ(EditorDateToPart(d), c.written) << c.part.constData();
        // The same case once more through a whole record, to show that the record reader and
        // writer treat 2C as the two date functions do.
        const StationEditorRecord r =
            EditorRecordFromText(With(DefaultStationRecord(), "2C", c.part.leftJustified(8, ' ')));
        EXPECT_EQ(FieldOf(Written(r), "2C"), c.written);
    }
}

// Numbers are parsed and formatted anew, right-aligned in their field. "1000" becomes
// "1000.00000", ten characters in the eleven before the unit, hence one leading blank. 8B1 puts
// its sign in the first byte and the number in the other five, so "-3" gives "-  3.0"; 9B writes
// no plus. 9A has two decimals while they fit: 123.40 would need six bytes, so one is dropped.
// Text that is no number gives blanks in 8B1 but 0.0 in 9G.
TEST(EditorFields, RecordNumbersAreRewritten) {
    struct Case {
        const char* code;
        QString StationEditorRecord::*member;
        QString typed;
        QByteArray written;
    } cases[] = {
        {"1A", &StationEditorRecord::tx1Afreq, "1000", " 1000.00000M"},
        {"1A", &StationEditorRecord::tx1Afreq, "", "           M"},
        {"1A", &StationEditorRecord::tx1Afreq, "+145.5", "  145.50000M"},
        {"1Y", &StationEditorRecord::tx1Yfreq, "0.5", "    0.50000M"},
        {"8B1", &StationEditorRecord::tx8B1max, "10.0", "+ 10.0"},
        {"8B1", &StationEditorRecord::tx8B1max, "-3", "-  3.0"},
        {"8B1", &StationEditorRecord::tx8B1max, "-", "      "},
        {"9A", &StationEditorRecord::tx9Aazim, "45", "45.00"},
        {"9A", &StationEditorRecord::tx9Aazim, "5", " 5.00"},
        {"9A", &StationEditorRecord::tx9Aazim, "123.4", "123.4"},
        {"9B", &StationEditorRecord::tx9Belev, "-2.5", "- 2.5"},
        {"9B", &StationEditorRecord::tx9Belev, "12.3", " 12.3"},
        {"9G", &StationEditorRecord::tx9Ggain, "12.5", "12.5"},
        {"9G", &StationEditorRecord::tx9Ggain, "", " 0.0"},
        {"9G", &StationEditorRecord::tx9Ggain, "abc", " 0.0"},
        {"9G", &StationEditorRecord::tx9Ggain, "7", " 7.0"},
        {"4A", &StationEditorRecord::tx4Aname, "New Station", "         New Station"},
        {"6Z", &StationEditorRecord::tx6Zcat, "L", " L"},
        {"4D", &StationEditorRecord::tx4Dradi, "0", "    0"},
    };
    const StationEditorRecord base = EditorRecordFromText(DefaultStationRecord());
    for (const Case& c : cases) {
        StationEditorRecord r = base;
        r.*c.member = c.typed;
        // The unit M in the frequency rows comes from the default record, since a row changes only
        // the number.
        EXPECT_EQ(FieldOf(Written(r), c.code), c.written) << c.code << " '" << c.typed.toStdString() << "'";
    }
}

// The reader takes the signs apart and the writer rebuilds them, so the two must agree on the
// layout or each save would alter the value.
TEST(EditorFields, SignedNumbersSurviveAReadWriteCycle) {
    const QByteArray rec = With(DefaultStationRecord(), {{"8B1", "+ 10.0"}, {"9B", "- 2.5"}});
    const QByteArray back = Written(EditorRecordFromText(rec));
    EXPECT_EQ(FieldOf(back, "8B1"), "+ 10.0");
    EXPECT_EQ(FieldOf(back, "9B"), "- 2.5");
}

TEST(EditorFields, DefaultRecordComesBackWithItsNumbersReformatted) {
    // Only 8B1 (written with its sign) and 9G (a blank gain is 0.0) change.
    const QByteArray expected = With(DefaultStationRecord(), {{"8B1", "+  0.0"}, {"9G", " 0.0"}});
    // Comparing whole records also proves that no field outside those two is touched by opening
    // and saving.
    EXPECT_EQ(Written(EditorRecordFromText(DefaultStationRecord())), expected);
}

TEST(EditorFields, HeaderReadAndWrite) {
    const QByteArray head = HeaderWith(Spaces(219), {{"H01", "7 "},
                                                     {"H02", "  contents "},
                                                     {"H04", "eth"},
                                                     {"H09", "   12 "},
                                                     {"H10", "05032024"},
                                                     {"H11", "rUs"},
                                                     {"H13", ""},
                                                     {"H14", "XYZ"}});
    const StationEditorHeader h = EditorHeaderFromText(head);
    EXPECT_EQ(h.h01, "7");
    EXPECT_EQ(h.h02, "contents");
    EXPECT_EQ(h.h04, "ETH");
    EXPECT_EQ(h.h09, "12");
    EXPECT_EQ(h.h10, (Date{2024, 3, 5}));
    EXPECT_EQ(h.h11, "RUS");
    EXPECT_EQ(h.h13, "");
    EXPECT_EQ(h.h14, "XYZ");

    QByteArray out;
    ASSERT_TRUE(EditorHeaderToText(h, out));
    ASSERT_EQ(out.size(), 219);
    // Header numbers are filled up with zeros, unlike the record's numbers, which are filled up
    // with blanks.
    EXPECT_EQ(HeaderFieldOf(out, "H01"), "07");
    EXPECT_EQ(HeaderFieldOf(out, "H02"), Spaces(72) + "contents");
    EXPECT_EQ(HeaderFieldOf(out, "H04"), "ETH");
    EXPECT_EQ(HeaderFieldOf(out, "H09"), "000012");
    EXPECT_EQ(HeaderFieldOf(out, "H10"), "05032024");
    EXPECT_EQ(HeaderFieldOf(out, "H12"), "000000");
    // H13 was read as empty above; the version text is supplied by the writer, not by the reader.
    EXPECT_EQ(HeaderFieldOf(out, "H13"), "1.0");
    // "XYZ" was read into h14, yet the writer leaves these seven bytes blank whatever the value
    // holds.
    EXPECT_EQ(HeaderFieldOf(out, "H14"), Spaces(7));

    // An all-blank header: the country codes are read untrimmed, the numbers written as zeros.
    const StationEditorHeader blank = EditorHeaderFromText(Spaces(219));
    EXPECT_EQ(blank.h04, "   ");
    EXPECT_TRUE(blank.h10.IsNull());
    ASSERT_TRUE(EditorHeaderToText(blank, out));
    // The pieces add up to the header's length: 2 + 184 + 6 + 11 + 6 + 3 + 7 = 219. The 11 blanks
    // are the date H10 with its 8 bytes and the country H11 with its 3.
    EXPECT_EQ(out, "00" + Spaces(184) + "000000" + Spaces(11) + "000000" + "1.0" + Spaces(7));
}

// The limit applies to the bytes of the formatted text, not to the characters typed. "123456"
// becomes "123456.00000", 12 bytes for 11 places, and "100" becomes "100.0", 5 bytes for 4. Thirty
// letters of two bytes each make 60, over the 50 of 13Z.
TEST(EditorFields, ValuesLongerThanTheirFieldAreRefused) {
    const StationEditorRecord base = EditorRecordFromText(DefaultStationRecord());
    struct Case {
        QString StationEditorRecord::*member;
        QString value;
        const char* caption;
    } cases[] = {
        {&StationEditorRecord::tx4Aname, QString::fromUtf8("Станция Восток-1"), "[4A] Name of station"},
        {&StationEditorRecord::tx4Aname, QString(21, u'N'), "[4A] Name of station"},
        {&StationEditorRecord::tx4Bcntr, "ABCD", "[4B] Country"},
        {&StationEditorRecord::tx13Xcc, "ABCD", "[13X] Co-ordination reference. Country"},
        {&StationEditorRecord::tx1Afreq, "123456", "[1A] Transmitting frequency"},
        {&StationEditorRecord::tx1Yfreq, "-99999", "[1Y] Receiving frequency"},
        {&StationEditorRecord::tx8B1max, "-1000", "[8B1] Maximal radiated power [dBW]"},
        {&StationEditorRecord::tx9Belev, "-100", "[9B] Elevation angle [-90.0 .. 90.0]"},
        {&StationEditorRecord::tx9Ggain, "100", "[9G] Gain [dB]"},
        {&StationEditorRecord::tx13Zrema, QString(30, QChar(0x00E9)), "[13Z] Remarks"},
        {&StationEditorRecord::tx6Aclas, "FBX", "[6A] Class of station"},
    };
    for (const Case& c : cases) {
        StationEditorRecord r = base;
        r.*c.member = c.value;
        // The marker text shows that a refusal leaves the caller's buffer as it was, so a
        // half-built record cannot reach a file.
        QByteArray out = "untouched";
        const base::Result refused = EditorRecordToText(r, out);
        const QString error = refused.Reason();
        EXPECT_FALSE(refused) << c.caption;
        EXPECT_EQ(out, "untouched");
        // The message has to name the field by its caption and repeat the value as typed, so that
        // the user can find and correct it.
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.caption) + ":")) << error.toStdString();
        EXPECT_TRUE(error.contains(c.value)) << error.toStdString();
    }

    StationEditorHeader h = EditorHeaderFromText(Spaces(219));
    h.h02 = QString(41, QChar(0x0416)); // 41 letters, 82 bytes
    QByteArray out;
    const base::Result refused = EditorHeaderToText(h, out);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.Reason().startsWith("[02] File contents:")) << refused.Reason().toStdString();
    h.h02 = QString(40, QChar(0x0416)); // 80 bytes fit exactly
    EXPECT_TRUE(EditorHeaderToText(h, out));
    EXPECT_EQ(out.size(), 219);
}

TEST(EditorFields, ChoicesThatAreMissingWriteBlanks) {
    // A list with nothing chosen (an empty country list) still gives a 219-byte record.
    StationEditorRecord r = EditorRecordFromText(DefaultStationRecord());
    r.tx4Bcntr.clear();
    r.tx1Adfreqn.clear();
    const QByteArray out = Written(r);
    EXPECT_EQ(FieldOf(out, "4B"), "   ");
    // The unit's place stays blank on writing. Reading this text again would give M, by the
    // fallback for a blank unit.
    EXPECT_EQ(FieldOf(out, "1A"), " 1000.00000 ");
}
