/*
 * Checks the converters that judge the text typed into a cell and return either that text
 * unchanged or an error message. The first tests call the converters for coordinates, emission and
 * co-ordination reference directly through tables of inputs. The later ones go through HcmConvert,
 * which chooses the checks by field code, kind of record and whether required fields are enforced.
 * Country codes are looked up in the shared CodeLists registry, so tests that need them run in a
 * fixture that fills and clears it.
 */
#include "fsmodel/AppCFG.h"
#include "fsmodel/CodeLists.h"
#include "fsmodel/HcmConvert.h"
#include "fsmodel/HcmConverters.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace HCMFS;
using namespace fsmodel;

namespace {

struct Case {
    QString input;
    QString error; // null: accepted
};

// Runs one converter over a table. Acceptance is told by a null error string, which "{}" gives; an
// empty string that is not null would count as an expected failure.
void ExpectTable(ConvValue (*conv)(const QString&), const QList<Case>& cases, const char* what) {
    for (const Case& c : cases) {
        ConvValue r = conv(c.input);
        if (c.error.isNull()) {
            EXPECT_FALSE(r.IsError())
                << what << " '" << c.input.toStdString() << "': " << r.error.toStdString();
            EXPECT_EQ(r.text, c.input) << what; // given back as typed
        } else {
            EXPECT_TRUE(r.IsError()) << what << " '" << c.input.toStdString() << "'";
            EXPECT_EQ(r.error, c.error) << what << " '" << c.input.toStdString() << "'";
        }
    }
}

const QString kLonForm = "Please enter the Longitude in the format 9(3)X9(2)9(2)9(2).";
const QString kLatForm = "Please enter the Latitude in the format 9(2)X9(2)9(2)9(2).";

// Registers two countries under "4B", the list the co-ordination reference is checked against.
// Clearing on both sides keeps the lists of other tests out and these from leaking.
struct ConvFixture : ::testing::Test {
    void SetUp() override {
        CodeLists::Clear();
        CodeLists::Add(CodeList("4B", QStringList{"HRV", "SVN"}));
    }
    void TearDown() override { CodeLists::Clear(); }
};

} // namespace

// The form is judged first and the range after it, so "181E0000" gets the range message and
// "23E4567" the format one. 180 degrees is still accepted. Outer blanks are ignored for the check
// but kept in the returned text, while other characters before or after the coordinate spoil the
// form.
TEST(ConvCell, Longitude) {
    ExpectTable(ConvLongitude,
                {
                    {"123e4567", {}},
                    {"123E4567", {}},
                    {"000W0000", {}},
                    {"180E0000", {}},
                    {" 015E3000 ", {}},
                    {"181E0000", "Please enter the valid Longitude"},
                    {"999W5959", "Please enter the valid Longitude"},
                    {"123E45678", kLonForm},
                    {"23E4567", kLonForm},
                    {"123N4567", kLonForm},
                    {"", kLonForm},
                    {"x 123E4567", kLonForm},
                    {"1 123E4567", kLonForm},
                    {" 181E0000", "Please enter the valid Longitude"},
                },
                "longitude");
}

// Degrees have exactly two digits here and end at 90, so "045N3000" fails by its form and
// "91N0000" by its range.
TEST(ConvCell, Latitude) {
    ExpectTable(ConvLatitude,
                {
                    {"45N3000", {}},
                    {"45s3000", {}},
                    {"90N0000", {}},
                    {"91N0000", "Please enter the valid Latitude"},
                    {"5N1234", kLatForm},
                    {"45E3000", kLatForm},
                    {"045N3000", kLatForm},
                    {"1 45N3000", kLatForm},
                },
                "latitude");
}

// The trimmed text must be 7 to 9 bytes long in UTF-8. Four Cyrillic letters make 8 bytes and
// pass, five make 10 and fail; " ABCDEFGH " has 8 without its blanks. The passive variant differs
// in accepting an empty or blank text.
TEST(ConvCell, DesignationOfEmission) {
    const QString missing = "Designation of emission  is missing.";
    const QString count = "Designation of emission  has incorrect number of characters.";
    ExpectTable(ConvEmissionTxRx,
                {{"", missing},
                 {"   ", missing},
                 {"ABCDEF", count},
                 {"ABCDEFG", {}},
                 {" ABCDEFGH ", {}},
                 {"ABCDEFGHI", {}},
                 {"ABCDEFGHIJ", count},
                 {"ЖЖЖЖ", {}},
                 {"ЖЖЖЖЖ", count}},
                "tx/rx");
    ExpectTable(
        ConvEmissionPassive,
        {{"", {}}, {"  ", {}}, {"ABCDEF", count}, {"ABCDEFG", {}}, {"ABCDEFGHI", {}}, {"ABCDEFGHIJ", count}},
        "passive");
}

// The 20 characters are country (3), year (4), process identification (7) and three two-digit
// numbers. The parts are checked from left to right and the first bad one gives the message, so
// each shortened reference names the part that is cut off. "HRV2020ABCDEF" has 6 characters of the
// process part and fails there.
TEST_F(ConvFixture, CoordinationReference) {
    auto msg = [](const char* phrase) { return QString("[13X] Co-ordination  reference ") + phrase + "."; };
    // Next year is the latest one accepted. Both years come from today's date, so the cases stay
    // on either side of that limit as time passes.
    const QString next = QString::number(QDate::currentDate().year() + 1);
    const QString after = QString::number(QDate::currentDate().year() + 2);
    ExpectTable(
        ConvCoRef,
        {
            {"", {}},
            {"   ", {}},
            {"HRV2020ABCDEFG010203", {}},
            {"HRV2020ABCDEFG010203  ", {}},
            {" HRV2020ABCDEFG010203", {}}, // the parts are read from the trimmed text
            {"  HRV2020ABCDEFG01 ", msg(" number of the associated records is not a number")},
            {"HRV2020ABCDEFG010203X", {}}, // characters after the 20th are not looked at
            {"HRV2020ABCDEFG010203 and more", {}},
            {"HRV" + next + "ABCDEFG010203", {}},
            {"HRV" + after + "ABCDEFG010203",
             msg(" year of initial co-ordination is missing or is not a number")},
            {"HRV1900ABCDEFG010203", msg(" year of initial co-ordination is missing or is not a number")},
            {"XXX2020ABCDEFG010203", msg(" code country requesting co-ordination is unknown")},
            {"XXX", msg(" code country requesting co-ordination is unknown")},
            {"HRV2020ABCDEF", msg(" process identification is incorrect")},
            {"HRV2020ABCDEFG", msg(" frequency order number is not a number")},
            {"HRV2020ABCDEFG01", msg(" number of the associated records is not a number")},
            {"HRV2020ABCDEFG0102", msg(" order number of the record in the assignment is not a number")},
        },
        "13X");
    // With no country list registered no country is known, so even a well-formed reference is
    // refused.
    CodeLists::Clear();
    ExpectTable(ConvCoRef,
                {{"HRV2020ABCDEFG010203", msg(" code country requesting co-ordination is unknown")}},
                "13X without list");
}

namespace {

// Builds a field definition in which just the code, the mandatory setting and the length vary; the
// rest is filler for these tests.
FldCVE Field(const char* code, FldMandat mandat, int length) {
    return FldCVE(code, "Name", "", FldDef(FldType::STR, mandat, FldEditType::STR, "", "", length, 0, 0));
}

} // namespace

TEST_F(ConvFixture, CellConverterByField) {
    const QString tooLong = "Please enter a value that is no more than 20 characters long.";
    const QString empty = "Please enter a value. The field must not be empty.";
    // The length limit counts UTF-8 bytes, outer blanks included: 10 Cyrillic letters fill 20
    // bytes and fit, 11 do not. A length of 0 means no limit. "13X" is judged by its own
    // converter, so a reference with text after the 20th character passes despite the length of
    // 20. "7A" must be filled for TX and RX, may be empty for PTX and PRX, and gets just the
    // length check for None.
    struct Case {
        const char* code;
        FldMandat mandat;
        int length;
        HcmEntity kind;
        bool inControl;
        QString text;
        QString error;
    } cases[] = {
        {"4A", FldMandat::OFF, 20, HcmEntity::TX, true, QString(20, u'a'), {}},
        {"4A", FldMandat::OFF, 20, HcmEntity::TX, true, QString(21, u'a'), tooLong},
        {"4A", FldMandat::OFF, 20, HcmEntity::TX, true, QString(10, QChar(0x0416)), {}},
        {"4A", FldMandat::OFF, 20, HcmEntity::TX, true, QString(11, QChar(0x0416)), tooLong},
        {"4A", FldMandat::OFF, 20, HcmEntity::TX, true, " " + QString(19, u'a') + " ", tooLong},
        {"4A", FldMandat::OFF, 0, HcmEntity::TX, true, QString(500, u'a'), {}},
        {"4Z", FldMandat::ON, 0, HcmEntity::TX, false, "", {}},
        {"4Z", FldMandat::ON, 0, HcmEntity::TX, true, "", empty},
        {"4Z", FldMandat::ON, 0, HcmEntity::TX, true, "   ", {}}, // blanks are not an empty cell
        {"4Z", FldMandat::ON, 0, HcmEntity::TX, true, "12", {}},
        {"8B", FldMandat::TX, 0, HcmEntity::TX, true, "", {}},
        {"7A", FldMandat::OFF, 9, HcmEntity::TX, true, "", "Designation of emission  is missing."},
        {"7A", FldMandat::OFF, 9, HcmEntity::RX, true, "ABCDEF",
         "Designation of emission  has incorrect number of characters."},
        {"7A", FldMandat::OFF, 9, HcmEntity::PTX, true, "", {}},
        {"7A", FldMandat::OFF, 9, HcmEntity::PRX, true, "ABCDEF",
         "Designation of emission  has incorrect number of characters."},
        {"7A", FldMandat::OFF, 9, HcmEntity::None, true, "", {}},
        {"7A", FldMandat::OFF, 9, HcmEntity::None, true, "1234567890",
         "Please enter a value that is no more than 9 characters long."},
        {"4C1", FldMandat::ON, 0, HcmEntity::TX, true, "181E0000", "Please enter the valid Longitude"},
        {"4C1", FldMandat::ON, 0, HcmEntity::TX, true, "", kLonForm},
        {"4C2", FldMandat::ON, 0, HcmEntity::TX, true, "91N0000", "Please enter the valid Latitude"},
        {"13X", FldMandat::OFF, 20, HcmEntity::TX, true, "", {}},
        {"13X", FldMandat::OFF, 20, HcmEntity::TX, true, "HRV2020ABCDEFG010203 and more", {}},
        {"13X", FldMandat::OFF, 20, HcmEntity::TX, true, " HRV2020ABCDEFG010203", {}},
        {"13X", FldMandat::OFF, 20, HcmEntity::TX, true, "HRV2020ABCDEFG0102",
         "[13X] Co-ordination  reference  order number of the record in the assignment is not a number."},
    };
    for (const auto& c : cases) {
        // The control flag is passed in, so these cases do not depend on the application's
        // configuration.
        HcmConvert conv(Field(c.code, c.mandat, c.length), c.kind, c.inControl);
        ConvValue r = conv.Scan(c.text);
        // A null and an empty QString compare equal, so this also holds for accepted cases
        // whichever of the two the converter returns.
        EXPECT_EQ(r.error, c.error) << c.code << " '" << c.text.toStdString() << "'";
        if (c.error.isNull()) {
            EXPECT_EQ(r.text, c.text) << c.code;
        }
    }
}

TEST_F(ConvFixture, RequiredFollowsTheConfigurationWhenTheConverterIsMade) {
    // The configuration object is shared by the whole process, so the old setting has to be put
    // back for the other tests.
    const bool saved = GetAppCFG().edit.isInControl;
    GetAppCFG().edit.isInControl = false;
    HcmConvert before(Field("4Z", FldMandat::ON, 0), HcmEntity::TX);
    GetAppCFG().edit.isInControl = true;
    HcmConvert after(Field("4Z", FldMandat::ON, 0), HcmEntity::TX);
    HcmConvert optional(Field("4A", FldMandat::OFF, 0), HcmEntity::TX);
    // The setting is restored before the checks on purpose: whichever value it had, one of the
    // first two converters is now scanned under the opposite setting. Both must still behave as
    // they were made.
    GetAppCFG().edit.isInControl = saved;
    EXPECT_FALSE(before.required);
    EXPECT_FALSE(before.Scan("").IsError());
    EXPECT_TRUE(after.required);
    EXPECT_TRUE(after.Scan("").IsError());
    // Enforcement was on when this one was made, but a field that is not mandatory stays optional.
    EXPECT_FALSE(optional.required);
}
