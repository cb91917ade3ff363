/*
 * Drives the Combine page alone, with no main window or working file: every test makes its own
 * page, fills or types into its public fields and reads them back. A station file goes in through
 * Fill, which builds the answer's form and table, or a header through ShowHeader, which shows it
 * as it stands; ShownHeader gives back what a save would write. Much of the checking is about the
 * difference between what is shown, trimmed and formatted, and the stored bytes. The date format
 * is set outside the page, so tests that depend on it set it themselves.
 */
#include "msapp/CombineTabDlg.h"

#include <QCalendarWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace velantra;
using namespace msstation;
using namespace uikit;

TEST(CombineTab, StartsWithItsColumnsLettersAndLimits) {
    ResultLayoutDlgCombine tab;
    ASSERT_EQ(tab.Table.columnCount(), 29);
    EXPECT_EQ(tab.Table.horizontalHeaderItem(0)->text(), QString(QChar(0x2116)));
    EXPECT_EQ(tab.Table.horizontalHeaderItem(3)->text(), "13Z remarks");
    EXPECT_EQ(tab.Table.horizontalHeaderItem(27)->text(), "13Y coord reference");
    EXPECT_EQ(tab.Table.horizontalHeaderItem(28)->text(), "4D radius");
    EXPECT_EQ(tab.Table.columnWidth(1), 160);
    EXPECT_EQ(tab.text13YJam.count(), 13);
    // Z goes to the stations a margin marks and C to the others, so these defaults decide the
    // answer if the user changes nothing.
    EXPECT_EQ(tab.text13YJam.currentText(), "Z");
    EXPECT_EQ(tab.text13YNoJam.currentText(), "C");
    // The contents codes are listed, none chosen: the form shows the empty header it would save.
    ASSERT_EQ(tab.h03.count(), 4);
    EXPECT_EQ(tab.h03.itemText(0), "O");
    EXPECT_EQ(tab.h03.itemText(3), "A");
    EXPECT_EQ(tab.h03.currentIndex(), -1);
    EXPECT_EQ(tab.ExceedLine.value(), 0);
    EXPECT_EQ(tab.h02.maxLength(), 80);
    EXPECT_FALSE(tab.ChBAddP2p.isChecked());

    // The arguments are P2P, Line and CBR in that order; the false in the middle would show a
    // mix-up of Line with either neighbour.
    tab.UpdateState(true, false, true);
    EXPECT_TRUE(tab.ChBAddP2p.isChecked());
    EXPECT_FALSE(tab.ChBAddLine.isChecked());
    EXPECT_TRUE(tab.ChBAddCrb.isChecked());
    EXPECT_EQ(tab.ImgLineResultsExists.text(), "-");
    EXPECT_EQ(tab.ImgCbrResultsExists.text(), "+");
}

TEST(CombineTab, FillShowsTheAnswerWithTheCountriesExchanged) {
    ResultLayoutDlgCombine tab;
    // Typed before Fill, so the empty h05 further down shows that Fill overwrites earlier input
    // with the file's empty field.
    tab.h05.setText("someone@example.org");
    StationFile f;
    f.header.H01 = " 7";
    f.header.H04 = "KEN";
    // Not the number of records: h09 has to show 3, counted from the stations, and not this 99.
    f.header.H09 = "99";
    f.header.H11 = "TZA";
    f.header.H13 = "1  ";
    for (const char* name : {"ALPHA", "BETA", "GAMMA"}) {
        StationRecord r;
        r.f4A = name;
        r.f13Y = "Z";
        r.f13Z = "P2P=-1;";
        r.f4D = "  5";
        f.stations.append(r);
    }
    tab.Fill(f, QDate(2026, 12, 17));
    EXPECT_EQ(tab.h01.text(), "7");
    EXPECT_EQ(tab.h04.text(), "TZA");
    EXPECT_EQ(tab.h11.currentText(), "KEN");
    EXPECT_EQ(tab.h09.text(), "3");
    EXPECT_EQ(tab.h13.text(), "1");
    EXPECT_EQ(tab.h05.text(), "");
    EXPECT_EQ(tab.h03.currentText(), "A");
    EXPECT_EQ(tab.h10.Value(), (base::Date{2026, 12, 17}));
    EXPECT_EQ(tab.ShownHeader().H10, "17122026");
    ASSERT_EQ(tab.Table.rowCount(), 3);
    EXPECT_EQ(tab.Table.item(2, 0)->text(), "3");
    EXPECT_EQ(tab.Table.item(1, 1)->text(), "BETA");
    EXPECT_EQ(tab.Table.item(1, 3)->text(), "P2P=-1;");
    EXPECT_TRUE(tab.Table.item(1, 3)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(tab.Table.item(1, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(tab.Table.item(1, 4)->text(), "Z");
    EXPECT_EQ(tab.Table.item(1, 27)->text(), "Z");
    // Table cells show the stored text with its padding, unlike the header fields, where " 7"
    // becomes 7.
    EXPECT_EQ(tab.Table.item(1, 28)->text(), "  5");

    tab.ClearResults();
    EXPECT_EQ(tab.Table.rowCount(), 0);
    EXPECT_EQ(tab.Table.columnCount(), 29);
}

TEST(CombineTab, HeaderFieldsAdmitOnlyWhatTheFileHeaderHolds) {
    ResultLayoutDlgCombine tab;
    // Sets the order and separator for the dates typed below; 24.12.2026 is accepted all the same,
    // so the field takes dots beside the slash.
    SetDateFieldFormat(u'/', "dmy");
    const QString long85(85, u'x');
    // Characters are filtered one by one, not the text as a whole: +4.2e1 loses its sign, dot and
    // letter and leaves 421, and 1234567 stops at the sixth digit.
    struct Case {
        QLineEdit* field;
        const char* name;
        QString typed;
        QString shown;
    } cases[] = {
        {&tab.h01, "h01", "xy", ""},
        {&tab.h01, "h01", "-5", "5"},
        {&tab.h01, "h01", "123", "12"},
        {&tab.h01, "h01", "9 9", "99"},
        {&tab.h12, "h12", "ab12cd", "12"},
        {&tab.h12, "h12", "1234567", "123456"},
        {&tab.h12, "h12", "+4.2e1", "421"},
        {&tab.h09, "h09", "12", ""}, // read-only: counted, not typed
        {&tab.h10, "h10", "24/12/2026", "24/12/2026"},
        {&tab.h10, "h10", "2x4.1y2.2026", "24.12.2026"},
        {&tab.h10, "h10", "01/01/20260101", "01/01/2026"},
        {&tab.h02, "h02", long85, long85.left(80)},
        {&tab.h04, "h04", "KENYA", "KEN"},
        {&tab.h05, "h05", long85, long85.left(40)},
        {&tab.h08, "h08", long85, long85.left(20)},
        {&tab.h13, "h13", "1.0.1", "1.0"},
        {&tab.h14, "h14", "reserved!", "reserve"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (": " + c.typed).toStdString());
        // Several cases share a field, so it is emptied first; otherwise 123 would meet the 5 left
        // by the case before.
        c.field->clear();
        QTest::keyClicks(c.field, c.typed);
        EXPECT_EQ(c.field->text(), c.shown);
    }
    EXPECT_TRUE(tab.h09.isReadOnly());
    const std::tuple<const EditInt&, int> ranges[] = {{tab.h01, 99}, {tab.h09, 999999}, {tab.h12, 999999}};
    for (const auto& [field, max] : ranges) {
        EXPECT_EQ(field.Min(), 0);
        EXPECT_EQ(field.Max(), max);
    }
}

TEST(CombineTab, CalendarDateIsKeptInTheFileForm) {
    ResultLayoutDlgCombine tab;
    SetDateFieldFormat(u'/', "dmy");
    tab.h10.DropCalendar();
    auto* calendar = tab.h10.findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    emit calendar->clicked(QDate(2027, 3, 5));
    EXPECT_EQ(tab.h10.text(), "05/03/2027");
    // The field shows slashes, but the header gets eight digits without them.
    EXPECT_EQ(tab.ShownHeader().H10, "05032027");
}

TEST(CombineTab, TipsListEachCodeWithItsMeaning) {
    ResultLayoutDlgCombine tab;
    // Each paragraph's plain text, and whether every paragraph hangs (its first line starts left of
    // the rest).
    auto paragraphs = [](const QString& tip, bool* hanging) {
        EXPECT_TRUE(Qt::mightBeRichText(tip));
        QTextDocument doc;
        // Parsing the tip as a document compares its visible text and layout, so the markup used
        // to build it can change freely.
        doc.setHtml(tip);
        QStringList texts;
        *hanging = true;
        // A single paragraph that does not hang turns the result false for good, since each step
        // is ANDed with the ones before.
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            texts << b.text();
            *hanging = *hanging && b.blockFormat().leftMargin() > 0 &&
                       b.blockFormat().textIndent() == -b.blockFormat().leftMargin();
        }
        return texts;
    };
    bool hanging = false;
    EXPECT_EQ(paragraphs(tab.h03.toolTip(), &hanging),
              QStringList({"O overall list (only statuses C, E, F, G, H, P)",
                           "D deletions (only statuses W, R)", "N new entries (only statuses A, B, D, P)",
                           "A answer (only statuses C, D, E, F, G, H, Z)"}));
    EXPECT_TRUE(hanging);

    const QStringList letters{"A", "B", "C", "D", "E", "F", "G", "H", "M", "P", "R", "W", "Z"};
    // A few of the meanings, by letter.
    const std::pair<int, const char*> meanings[] = {
        {1, "B Request for agreement."},
        {2, "C Agreed without reservation."},
        {7, "H E+G."},
        {10, "R Deletion of coordinated assignment."},
        {11, "W Withdrawal of the coordination request."},
        {12, "Z Request for agreement refused."},
    };
    for (QComboBox* list : {&tab.text13YJam, &tab.text13YNoJam}) {
        const QStringList texts = paragraphs(list->toolTip(), &hanging);
        ASSERT_EQ(texts.size(), 13);
        EXPECT_TRUE(hanging);
        // The same index ties together the entry, its tip paragraph and the letters above, so a
        // letter added to the list needs its paragraph at the same place.
        for (int i = 0; i < 13; ++i) {
            EXPECT_EQ(list->itemText(i), letters[i]);
            EXPECT_TRUE(texts[i].startsWith(letters[i] + " ")) << texts[i].toStdString();
            EXPECT_GT(texts[i].size(), 5) << texts[i].toStdString();
        }
        for (const auto& [i, text] : meanings)
            EXPECT_EQ(texts[i], text);
        EXPECT_TRUE(texts[0].contains("not submitted to a coordination procedure")) << texts[0].toStdString();
        EXPECT_TRUE(texts[3].startsWith("D Temporary status")) << texts[3].toStdString();
        EXPECT_TRUE(texts[4].contains("non-interference basis")) << texts[4].toStdString();
        EXPECT_TRUE(texts[5].contains("Protection of primary allocated services")) << texts[5].toStdString();
        EXPECT_TRUE(texts[6].contains("risk of interference")) << texts[6].toStdString();
        EXPECT_TRUE(texts[8].contains("after an answer coded E, G, H or Z")) << texts[8].toStdString();
        EXPECT_TRUE(texts[9].contains("preferential frequency agreements")) << texts[9].toStdString();
    }
}

// ShownHeader tells a field that still reads as it was shown, which gives back the stored bytes,
// from an edited one, which gives the new text. This is what lets a file be saved unchanged though
// the form trims it.
TEST(CombineTab, ShownHeaderKeepsTheBytesOfFieldsLeftAsShown) {
    ResultLayoutDlgCombine tab;
    SetDateFieldFormat(u'/', "dmy");
    StationFileHeader h;
    h.H01 = " 7";
    h.H02 = "  contents ";
    h.H03 = "N";
    h.H04 = "KEN";
    h.H09 = "000012";
    h.H10 = "99999999"; // not a date: shown empty, written as it was
    h.H11 = "TZA";
    h.H12 = "42";
    tab.ShowHeader(h);
    EXPECT_EQ(tab.h01.text(), "7");
    EXPECT_EQ(tab.h02.text(), "contents");
    EXPECT_EQ(tab.h03.currentText(), "N");
    EXPECT_EQ(tab.h09.text(), "000012");
    EXPECT_EQ(tab.h10.text(), "");
    EXPECT_EQ(tab.h11.currentText(), "TZA"); // added: the list has no countries here
    EXPECT_EQ(tab.ShownHeader(), h);

    // Edited fields give their text; the date its file form.
    QTest::keyClicks(&tab.h01, "3");
    tab.h03.setCurrentText("D");
    tab.h10.SetValue(base::Date{2026, 1, 9});
    StationFileHeader want = h;
    want.H01 = "73";
    want.H03 = "D";
    want.H10 = "09012026";
    EXPECT_EQ(tab.ShownHeader(), want);
    // Emptied again, the date is as shown: the file's own bytes, nothing of it lost.
    tab.h10.clear();
    want.H10 = "99999999";
    EXPECT_EQ(tab.ShownHeader(), want);
    // A date shown and then emptied is written empty.
    want = {};
    want.H10 = "01022025";
    tab.ShowHeader(want);
    // Here the field first showed a real date, so emptying it is a change and the stored bytes
    // must not come back, unlike the unreadable date above.
    tab.h10.clear();
    EXPECT_EQ(tab.ShownHeader().H10, "");

    // The empty header shows empty fields and no chosen list entry.
    tab.ShowHeader({});
    EXPECT_EQ(tab.h03.currentIndex(), -1);
    EXPECT_EQ(tab.h11.currentIndex(), -1);
    EXPECT_EQ(tab.h01.text(), "");
    EXPECT_EQ(tab.ShownHeader(), StationFileHeader{});
}
