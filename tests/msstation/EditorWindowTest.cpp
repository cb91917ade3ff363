#include "msstation/StationEditor.h"
#include "msstation/StationEditorFields.h"
#include "msstation/StationRecordOps.h"
#include "tests/support/StationEditorTestAccess.h"

#include "tests/common/TestUtil.h"
#include "tests/msstation/ListTestRecords.h"
#include "tests/support/TestSeams.h"
#include "uikit/Layout.h"
#include "uikit/ScreenFit.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <gtest/gtest.h>
#include <map>

using namespace uikit;
using namespace msstation;

namespace {
// Returns a value only so that the fixture can call it from a member initializer, ahead of the
// window's construction.
bool PrepareScale() {
    SetLayoutScale(1.0);
    // The tests type and expect dates in this form, such as 31/12/2024, while the files hold
    // 31122024.
    SetDateFieldFormat(u'/', "dmy");
    return true;
}

// Each replacement is as long as the bytes it replaces, so the header keeps its 219 bytes. H04 is
// in lower case and H13 is blank on purpose: a save turns them into "ETH" and "1.0", which tells a
// rewritten header from an untouched one.
QByteArray Header() {
    QByteArray h(219, ' ');
    h.replace(0, 2, "03");
    h.replace(2, 12, "test network");
    h.replace(83, 3, "eth");
    h.replace(186, 6, "000003");
    h.replace(192, 8, "15062024");
    h.replace(200, 3, "KEN");
    return h;
}

// 876 bytes in all: the header, then Alpha at 219, Beta at 438 and Gamma at 657. Beta differs in
// country and position, so showing the wrong record is noticed in more than the name.
QByteArray ThreeStations() {
    return Header() + ListRecord("Alpha") + ListRecord("Beta", "040E100020S3000", "RUS") +
           ListRecord("Gamma");
}

// The order of the members matters, as C++ initializes them in the order they are declared: scale
// first, then the folder, the country file inside it, and the window last. Destruction runs the
// other way, so the window goes before its folder.
struct Editor {
    bool scaled = PrepareScale();
    TempProgramFolder pf;
    QString countries = pf.write("file/ListOfCountries.txt", "ETH\nKEN\nRUS\n");
    StationEditor ed;
    Editor() {
        ed.PrepareStationEditor(countries);
        ed.FillEditorDefaults();
    }
    // Writes `bytes` to the file `name` and opens the editor on it at record `index`.
    bool Open(const QString& name, const QByteArray& bytes, int index) {
        // `index` counts records from 0, while the table's first column counts from 1.
        return ed.OpenStationEditor(pf.write(name, bytes), index);
    }
    QStringList TableNames() {
        QStringList names;
        const QAbstractItemModel& m = *Access(ed).table().model();
        for (int r = 0; r < m.rowCount(); ++r) {
            // Checking the number column here means that every use of the helper also proves the
            // rows were renumbered after a copy or a delete.
            EXPECT_EQ(m.index(r, 0).data().toString(), QString::number(r + 1));
            names << m.index(r, 1).data().toString();
        }
        return names;
    }
};

QStringList Entries(const DropList& l) {
    QStringList e;
    for (int i = 0; i < l.count(); ++i)
        e << l.itemText(i);
    return e;
}
} // namespace

// Wider than a small screen at its least size, the editor opens with its frame's left edge and title
// bar on the screen, though the window manager makes the frame known only once the window is mapped.
TEST(EditorWindow, OpensWithItsTitleBarOnTheScreen) {
    // Gives the window a frame with a 20-pixel title bar and thin borders, so the result does not
    // hang on the window manager of the machine.
    ScriptedFrame frame(QMargins(1, 20, 1, 5));
    Editor t;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The case only exists when the editor cannot fit the screen's width. On a wider screen the
    // checks below would prove nothing, so the test stops here.
    ASSERT_GT(t.ed.minimumWidth(), area.width());
    // Starts 40 pixels left of and 10 above the usable area, so that showing the window has
    // something to correct.
    t.ed.move(area.topLeft() + QPoint(-40, -10));
    t.ed.show();
    ASSERT_TRUE(SettleShown(t.ed));
    // geometry() leaves the frame out, so the margins are added before comparing with the screen.
    const QRect outer = t.ed.geometry().marginsAdded(FrameMargins(t.ed));
    EXPECT_EQ(outer.left(), area.left());
    EXPECT_GE(outer.top(), area.top());
    // Only the position is corrected; the window keeps its full size although it is wider than the
    // screen.
    EXPECT_EQ(t.ed.size(), QSize(1100, 607));
}

TEST(EditorWindow, LayoutCaptionsListsAndTips) {
    Editor t;
    StationEditor& ed = t.ed;
    EXPECT_EQ(ed.windowTitle(), "Station Editor");
    EXPECT_EQ(ed.size(), QSize(1100, 607));
    EXPECT_EQ(ed.minimumSize(), QSize(1100, 607));
    EXPECT_EQ(Access(ed).BtnAdd().text(), "Copy or Add");
    EXPECT_EQ(Access(ed).BtnDelete().text(), "Delete");
    EXPECT_EQ(Access(ed).btnSaveStation().text(), "Save Station");
    EXPECT_EQ(Access(ed).ok().text(), "CLOSE");
    EXPECT_TRUE(Access(ed).btnSaveStation().font().bold());
    EXPECT_TRUE(Access(ed).ok().font().bold());
    EXPECT_EQ(Access(ed).headerBox().title(), "Header");
    ASSERT_EQ(Access(ed).table().model()->columnCount(), 2);
    EXPECT_EQ(Access(ed).table().model()->headerData(0, Qt::Horizontal).toString(), "");
    EXPECT_EQ(Access(ed).table().model()->headerData(1, Qt::Horizontal).toString(), "Station name");

    // Every field has its caption; the bold ones are bold.
    const QStringList bold = {"tx1Afreq", "tx1Yfreq", "tx4Bcntr", "tx4Clong", "tx4Clati",
                              "tx4Dradi", "tx7Adesi", "tx8B1max", "tx8B2ref", "tx9Aazim",
                              "tx9Belev", "tx9Yheit", "tx9Xhori", "tx9Xvert", "tx10Zch"};
    int fields = 0;
    for (QWidget* w : ed.findChildren<QWidget*>()) {
        const QString name = w->objectName();
        // Fields are recognised by their object names, so a new control takes part in these checks
        // once it is named this way. The two unit lists are skipped because they are the second
        // halves of 1A and 1Y.
        if (!(name.startsWith("tx") || (name.size() == 3 && name.startsWith("h"))) || name == "tx1Adfreqn" ||
            name == "tx1Yfreq2")
            continue;
        ++fields;
        QLabel* label = Access(ed).CaptionOf(w);
        // ASSERT, because the next lines use the label.
        ASSERT_NE(label, nullptr) << name.toStdString();
        EXPECT_EQ(label->text(), EditorCaption(name.toLatin1().constData())) << name.toStdString();
        EXPECT_FALSE(label->text().isEmpty()) << name.toStdString();
        EXPECT_EQ(label->font().bold(), bold.contains(name)) << name.toStdString();
        // geometry() is relative to the parent. This comparison, and the one with the header box
        // further down, rely on the fields being children of the editor itself.
        EXPECT_TRUE(ed.rect().contains(w->geometry())) << name.toStdString();
    }
    // 14 header fields and 34 record fields. Without the count, a name filter that matched nothing
    // would let the whole loop pass.
    EXPECT_EQ(fields, 14 + 34);
    // No caption is cut off or runs under its field.
    for (QLabel* label : ed.findChildren<QLabel*>()) {
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
            << label->text().toStdString();
    }
    // No two controls overlap (the header box and the bottom panel are backgrounds), every caption's
    // text ends a little before its field, and the header rows lie inside the box, below its title.
    auto what = [](QWidget* w) {
        // Names a widget in failure messages: a label by its text, anything else by its object
        // name.
        auto* label = qobject_cast<QLabel*>(w);
        return (label ? label->text() : w->objectName()).toStdString();
    };
    QList<QWidget*> placed;
    for (QWidget* w : ed.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != &Access(ed).headerBox() && w != &Access(ed).bottomPanel() && !w->isWindow())
            placed << w;
    // j starts behind i, so each pair is compared once and no widget with itself.
    for (int i = 0; i < placed.size(); ++i)
        for (int j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(placed[i]->geometry().intersects(placed[j]->geometry()))
                << what(placed[i]) << " / " << what(placed[j]);
    for (QWidget* w : placed) {
        if (QLabel* label = Access(ed).CaptionOf(w)) {
            // The text is measured from the label's left edge, since a label may be wider than its
            // words; at least 3 pixels must remain before the field.
            EXPECT_LE(label->x() + label->fontMetrics().horizontalAdvance(label->text()) + 3, w->x())
                << what(label);
        }
    }
    // The box without its title: the top edge moves down by the height of the title's font plus 2
    // pixels.
    const QRect frame = Access(ed).headerBox().geometry().adjusted(
        0, Access(ed).headerBox().fontMetrics().height() + 2, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{&Access(ed).h01(), &Access(ed).h07(), &Access(ed).h08(),
                                                      &Access(ed).h14()}) {
        EXPECT_TRUE(frame.contains(w->geometry())) << what(w);
        EXPECT_TRUE(frame.contains(Access(ed).CaptionOf(w)->geometry())) << what(w);
    }
    EXPECT_EQ(Access(ed).CaptionOf(&Access(ed).tx13Xzz())->text(), "[13X] Year of initial co-ordination ");
    EXPECT_EQ(Access(ed).CaptionOf(&Access(ed).tx1Afreq())->palette().color(QPalette::WindowText),
              QColor(Qt::black));

    // Fixed lists and their first choices; the country lists from the file.
    struct ListCase {
        DropList* list;
        EditorList entries;
        QString chosen;
    } lists[] = {{&Access(ed).tx1Adfreqn(), EditorList::Unit, "M"},
                 {&Access(ed).tx1Yfreq2(), EditorList::Unit, "M"},
                 {&Access(ed).tx1Zfrcat(), EditorList::FreqCategory, "1"},
                 {&Access(ed).tx6Aclas(), EditorList::StationClass, "FB"},
                 {&Access(ed).tx6Bnatu(), EditorList::ServiceNature, "CP"},
                 {&Access(ed).tx13Ystat(), EditorList::CoordStatus, "A"},
                 {&Access(ed).tx9Dpol(), EditorList::Polarization, "H"},
                 {&Access(ed).tx10Zch(), EditorList::ChannelOccupation, "0"},
                 {&Access(ed).tx8B2ref(), EditorList::RefAntenna, "E"}};
    // These are the choices of a fresh editor, not the fallbacks used when a record holds an
    // unknown code. Here 1Z stands at 1 and 6A at FB, while an unreadable record gives 2 and FC.
    for (const ListCase& c : lists) {
        EXPECT_EQ(Entries(*c.list), EditorListEntries(c.entries)) << c.list->objectName().toStdString();
        EXPECT_EQ(c.list->currentText(), c.chosen) << c.list->objectName().toStdString();
    }
    EXPECT_EQ(EditorListEntries(EditorList::Polarization),
              QStringList({"H", "V", "SR", "SL", "CR", "CL", "D", "M"}));
    // All four country lists are filled from the same file and keep its order.
    for (DropList* l :
         {&Access(ed).h04(), &Access(ed).h11(), &Access(ed).tx4Bcntr(), &Access(ed).tx13Xcc()}) {
        EXPECT_EQ(Entries(*l), QStringList({"ETH", "KEN", "RUS"}));
        EXPECT_EQ(l->currentIndex(), 0);
    }

    // Limits of a few fields as typed.
    EXPECT_EQ(Access(ed).h01().maxLength(), 2);
    // This limit counts characters while the header field counts bytes, so text that fits the box
    // can still be refused on saving: 41 two-byte letters make 82 bytes.
    EXPECT_EQ(Access(ed).h02().maxLength(), 80);
    // The frequency box covers 11 of the field's 12 bytes; the last one belongs to the unit list.
    EXPECT_EQ(Access(ed).tx1Afreq().maxLength(), 11);
    EXPECT_EQ(Access(ed).tx13Zrema().maxLength(), 50);
    EXPECT_EQ(Access(ed).tx13Xpp().Min(), 1);
    EXPECT_EQ(Access(ed).tx13Xpp().Max(), 999999);
    // The range does not keep other text out of the box: setText("400") still works, and it is the
    // save that refuses it.
    EXPECT_EQ(Access(ed).tx9Aazim().Max(), 359.9);

    // Tips carry their words.
    struct Tip {
        QWidget* w;
        const char* words;
    } tips[] = {{&Access(ed).tx1Afreq(), "at least one of the two fields has to be filled in"},
                {&Access(ed).tx9Xhori(), "If 9A is blank, 9XH is 000ND00"},
                {&Access(ed).tx9Xvert(), "000ND00 should be avoided for non mobile stations"},
                {&Access(ed).tx9Aazim(), "If 6A starts with \"M\", 9A is always blank"},
                {&Access(ed).tx9Belev(), "electrical tilt"},
                {&Access(ed).tx8B1max(), "If 1A is missing, 8B1 has to be missing too"},
                {&Access(ed).tx2Cdate(), "Blank or filled in in connection with 1Z, 2Z, 13Y"},
                {&Access(ed).tx4Dradi(), "4D is always 0"},
                {&Access(ed).tx10Zch(), "1: continuous"},
                {&Access(ed).tx8B2ref(), "I for e.i.r.p."},
                {&Access(ed).tx1Zfrcat(), "Frequencies used on the basis of arrangements between operators"},
                {&Access(ed).tx6Bnatu(), "Station open to limited public correspondence"},
                {&Access(ed).tx6Aclas(), "Radiolocation mobile station"},
                {&Access(ed).tx6Zcat(), "These codes can be combined (maximum two characters):"},
                {&Access(ed).tx13Ystat(), "Withdrawal of the coordination request."},
                {&Access(ed).tx4Aname(), "Pump station"},
                {&Access(ed).tx9Dpol(), "Right - hand circular or direct"}};
    // Only a characteristic phrase is looked for, so the rest of a tip may be reworded freely.
    for (const Tip& t : tips)
        EXPECT_TRUE(t.w->toolTip().contains(QString::fromUtf8(t.words))) << t.w->objectName().toStdString();
    // The one-line tips are plain text, spaces as written (two before TA).
    struct PlainTip {
        QWidget* w;
        const char* text;
    } plainTips[] = {
        {&Access(ed).tx1Afreq(),
         "1A/1Y: at least one of the two fields has to be filled in. In case of only Rx, 1A is "
         "complete blank"},
        {&Access(ed).tx9Xvert(),
         "If 9B is blank, 9XV is 000ND00. 000ND00 should be avoided for non mobile stations "},
        {&Access(ed).tx9Belev(), "For antennas with 9XV =  TA this field contains the electrical tilt"},
        {&Access(ed).tx4Dradi(), "If 6A does not start with \"M\" 4D is always 0"}};
    // These are compared whole, so even the blank at the end of the 9XV tip counts.
    for (const PlainTip& t : plainTips)
        EXPECT_EQ(t.w->toolTip(), QString::fromUtf8(t.text)) << t.w->objectName().toStdString();
}

TEST(EditorWindow, OpensAFileAtARecord) {
    Editor t;
    ScriptedPrompter prompts;
    const QString path = t.pf.write("Stations/TestList/a.txt", ThreeStations());
    ASSERT_TRUE(t.ed.OpenStationEditor(path, 1));
    EXPECT_EQ(prompts.Count(), 0);
    EXPECT_EQ(Access(t.ed).stationEditorFile(), path);
    EXPECT_EQ(t.TableNames(), QStringList({"Alpha", "Beta", "Gamma"}));
    // Index 1 is the second record, so the table's cursor and the fields must both stand on Beta.
    EXPECT_EQ(Access(t.ed).CursorRow(), 1);
    EXPECT_EQ(Access(t.ed).tx4Aname().text(), "Beta");
    EXPECT_EQ(Access(t.ed).tx4Bcntr().currentText(), "RUS");
    EXPECT_EQ(Access(t.ed).tx4Clong().text(), "040E1000");
    EXPECT_EQ(Access(t.ed).tx4Clati().text(), "20S3000");
    EXPECT_EQ(Access(t.ed).tx1Afreq().text(), "1000.00000");
    EXPECT_EQ(Access(t.ed).tx2Cdate().text(), "01/01/2025");
    // A blank date in the record gives an empty box, not a default date.
    EXPECT_EQ(Access(t.ed).tx2Zdate().text(), "");
    EXPECT_EQ(Access(t.ed).tx6Aclas().currentText(), "FL");
    EXPECT_EQ(Access(t.ed).h01().text(), "03");
    EXPECT_EQ(Access(t.ed).h02().text(), "test network");
    EXPECT_EQ(Access(t.ed).h04().currentText(), "ETH"); // lower case in the file, found in upper case
    EXPECT_EQ(Access(t.ed).h04().count(), 3);
    EXPECT_EQ(Access(t.ed).h10().text(), "15/06/2024");
    // The file's blank H13 replaces the "1.0" that the defaults had put there, so opening leaves
    // no default showing in this field.
    EXPECT_EQ(Access(t.ed).h13().text(), "");

    // Moving the table's cursor shows that record; an unsaved change is lost.
    Access(t.ed).tx4Aname().setText("changed");
    // Setting the current index is enough to load the record; no click or other call is needed.
    Access(t.ed).table().setCurrentIndex(Access(t.ed).table().model()->index(2, 0));
    EXPECT_EQ(Access(t.ed).tx4Aname().text(), "Gamma");
    Access(t.ed).table().setCurrentIndex(Access(t.ed).table().model()->index(1, 0));
    EXPECT_EQ(Access(t.ed).tx4Aname().text(), "Beta");
    EXPECT_EQ(prompts.Count(), 0);
}

TEST(EditorWindow, OpeningRefusesMissingAndMisSizedFiles) {
    Editor t;
    ScriptedPrompter prompts;
    const QString missing = t.pf.file("gone.txt");
    EXPECT_FALSE(t.ed.OpenStationEditor(missing, 0));
    EXPECT_EQ(prompts.LastText(), "ERROR NO FILE EXISTS " + missing);
    EXPECT_EQ(prompts.records.last().kind, PromptKind::Error);

    // 300 bytes are one header and 81 bytes more, not a whole record.
    const QString odd = t.pf.write("odd.txt", QByteArray(300, ' '));
    EXPECT_FALSE(t.ed.OpenStationEditor(odd, 0));
    EXPECT_EQ(prompts.LastText(), "ERROR FILE HAVE NOT CORRECT LENGTH" + odd);

    // A short file opens: the header takes what there is, the table stays empty.
    prompts.Clear();
    const QString shortFile = t.pf.write("short.txt", QByteArray("12 short header") + QByteArray(85, ' '));
    // 100 bytes are less than one header, and this is accepted where 300 were not. The return
    // value tells whether the file was opened, not whether the wanted record exists; the missing
    // record is reported by the message alone.
    EXPECT_TRUE(t.ed.OpenStationEditor(shortFile, 0));
    EXPECT_EQ(prompts.Texts(), QStringList({"There is no such Station index = 0 in file " + shortFile}));
    EXPECT_EQ(Access(t.ed).h01().text(), "12");
    EXPECT_EQ(Access(t.ed).table().model()->rowCount(), 0);

    // A header alone: no rows, so Save Station has nothing to act on.
    prompts.Clear();
    const QString headerOnly = t.pf.write("header.txt", Header());
    EXPECT_TRUE(t.ed.OpenStationEditor(headerOnly, 2));
    EXPECT_EQ(prompts.Texts(), QStringList({"There is no such Station index = 2 in file " + headerOnly}));
    EXPECT_EQ(Access(t.ed).CursorRow(), -1);
    Access(t.ed).btnSaveStation().click();
    // A save would have written H04 as "ETH", so identical bytes prove that nothing was written.
    EXPECT_EQ(t.pf.read("header.txt"), Header());
}

TEST(EditorWindow, SaveStationRewritesOnlyHeaderAndThatRecord) {
    Editor t;
    ScriptedPrompter prompts;
    const QByteArray old = ThreeStations();
    ASSERT_TRUE(t.Open("s.txt", old, 2));
    Access(t.ed).tx4Aname().setText("Delta");
    Access(t.ed).tx9Aazim().setText("45");
    Access(t.ed).tx8B1max().setText("-3");
    Access(t.ed).tx13Ystat().setCurrentText("C");
    Access(t.ed).tx2Zdate().setText("31/12/2024");
    Access(t.ed).btnSaveStation().click();
    EXPECT_EQ(prompts.Count(), 0) << prompts.LastText().toStdString();

    const QByteArray now = t.pf.read("s.txt");
    ASSERT_EQ(now.size(), old.size());
    // Alpha and Beta, bytes 219 to 656, must be the old bytes exactly and not a reformatted copy.
    EXPECT_EQ(now.mid(219, 438), old.mid(219, 438));
    QByteArray header, record;
    // The header on disk is not the old one byte for byte, since a save writes it in normal form.
    // The expected text is therefore made by reading and writing the old header once.
    ASSERT_TRUE(EditorHeaderToText(EditorHeaderFromText(old), header));
    EXPECT_EQ(now.left(219), header);
    EXPECT_EQ(now.mid(186, 6), "000003"); // H09 as shown, not counted
    record = now.mid(657);
    // Names are stored right-aligned, so 15 blanks stand before "Delta".
    EXPECT_EQ(record.mid(28, 20), QByteArray("Delta").rightJustified(20, ' '));
    EXPECT_EQ(record.mid(91, 5), "45.00");
    EXPECT_EQ(record.mid(84, 6), "-  3.0");
    EXPECT_EQ(record.mid(187, 1), "C");
    EXPECT_EQ(record.mid(196, 8), "31122024");
    // The table shows the new name at once, and the cursor stays on the saved row.
    EXPECT_EQ(t.TableNames(), QStringList({"Alpha", "Beta", "Delta"}));
    EXPECT_EQ(Access(t.ed).CursorRow(), 2);
    EXPECT_EQ(Access(t.ed).tx4Aname().text(), "Delta");
}

TEST(EditorWindow, SaveRefusesValuesThatDoNotFit) {
    Editor t;
    ScriptedPrompter prompts;
    const QByteArray old = ThreeStations();
    ASSERT_TRUE(t.Open("s.txt", old, 0));

    // 13 characters, within the field's 20, but 22 bytes, over its 20.
    const QString name = QString::fromUtf8("Станция Юг-12");
    Access(t.ed).tx4Aname().setText(name);
    Access(t.ed).btnSaveStation().click();
    ASSERT_EQ(prompts.Count(), 1);
    EXPECT_TRUE(prompts.LastText().startsWith("[4A] Name of station:")) << prompts.LastText().toStdString();
    EXPECT_EQ(t.pf.read("s.txt"), old);
    EXPECT_EQ(Access(t.ed).tx4Aname().text(), name); // kept for correcting

    // The name is put right first, so the date is the one thing left to refuse.
    Access(t.ed).tx4Aname().setText("Alpha");
    Access(t.ed).tx2Cdate().setText("31/02/2024");
    Access(t.ed).btnSaveStation().click();
    ASSERT_EQ(prompts.Count(), 2);
    // An impossible date typed by the user is refused with a message, unlike one met in a file,
    // which reads as blank.
    EXPECT_TRUE(prompts.LastText().startsWith("[2C] Date of bringing into use: Invalid date !"))
        << prompts.LastText().toStdString();
    EXPECT_EQ(t.pf.read("s.txt"), old);
}

// Positions are degrees, a letter, then minutes and seconds of two digits each. Sixty minutes or
// sixty seconds are refused, and at the limit both must be zero: 90S0000 is saved, 90N0001 is not.
// The letter has to suit the axis, so 45E3000 is no latitude. Azimuth ends at 359.9, which leaves
// 360 out, and it may be blank; elevation includes -90.
TEST(EditorWindow, SaveRefusesImpossiblePositionsAndBearings) {
    struct Case {
        const char* field; // the control, by its caption's code
        const char* value;
        const char* refusal; // the message's start; "" when the value is saved
    } cases[] = {
        {"lat", "95N7788", "[4C] Latitude [89S1234]: the value \"95N7788\""},
        {"lat", "45N6000", "[4C] Latitude [89S1234]:"},
        {"lat", "45N3060", "[4C] Latitude [89S1234]:"},
        {"lat", "90N0001", "[4C] Latitude [89S1234]:"},
        {"lat", "45E3000", "[4C] Latitude [89S1234]:"},
        {"lat", "4x5N30", "[4C] Latitude [89S1234]:"},
        {"lat", "90S0000", ""},
        {"lat", "00N5959", ""},
        {"lon", "181E0000", "[4C] Longitude [123E1234]:"},
        {"lon", "012E6000", "[4C] Longitude [123E1234]:"},
        {"lon", "012N3000", "[4C] Longitude [123E1234]:"},
        {"lon", "180W0000", ""},
        {"azim", "400", "[9A] Azimuth [0..359.9]: the value \"400\""},
        {"azim", "-1", "[9A] Azimuth [0..359.9]:"},
        {"azim", "360", "[9A] Azimuth [0..359.9]:"},
        {"azim", "359.9", ""},
        {"azim", "", ""},
        {"elev", "-91", "[9B] Elevation angle [-90.0 .. 90.0]:"},
        {"elev", "-90", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        // Each case gets its own window and file, because an accepted case changes the file on
        // disk.
        Editor t;
        ScriptedPrompter prompts;
        const QByteArray old = ThreeStations();
        ASSERT_TRUE(t.Open("s.txt", old, 0));
        // Built inside the loop, since the pointers belong to this round's window.
        const std::map<std::string, QLineEdit*> fields = {{"lat", &Access(t.ed).tx4Clati()},
                                                          {"lon", &Access(t.ed).tx4Clong()},
                                                          {"azim", &Access(t.ed).tx9Aazim()},
                                                          {"elev", &Access(t.ed).tx9Belev()}};
        QLineEdit* field = fields.at(c.field);
        field->setText(QString::fromUtf8(c.value));
        Access(t.ed).btnSaveStation().click();
        // An empty refusal text marks a value that has to be saved.
        if (*c.refusal) {
            ASSERT_EQ(prompts.Count(), 1);
            EXPECT_TRUE(prompts.LastText().startsWith(QString::fromUtf8(c.refusal)))
                << prompts.LastText().toStdString();
            EXPECT_TRUE(prompts.LastText().endsWith("Nothing was saved."));
            EXPECT_EQ(prompts.records.last().kind, PromptKind::Exclamation);
            EXPECT_EQ(t.pf.read("s.txt"), old);
            EXPECT_EQ(field->text(), QString::fromUtf8(c.value)); // kept for correcting
        } else {
            EXPECT_EQ(prompts.Count(), 0) << prompts.LastText().toStdString();
            // Any successful save changes the file, if only through the header's "eth" becoming
            // "ETH". This proves that a save took place, even for the blank azimuth, but not which
            // value was written.
            EXPECT_NE(t.pf.read("s.txt"), old);
        }
    }
}

TEST(EditorWindow, CopyOrAddAppendsACopyOfTheStoredRecord) {
    Editor t;
    ScriptedPrompter prompts;
    const QByteArray old = ThreeStations();
    ASSERT_TRUE(t.Open("s.txt", old, 1));
    // An unsaved edit, which must show up neither in the copy nor in the file.
    Access(t.ed).tx4Aname().setText("not saved");
    Access(t.ed).BtnAdd().click();
    const QByteArray now = t.pf.read("s.txt");
    ASSERT_EQ(now.size(), 5 * 219);
    // The first 876 bytes stay as they were, header included: adding appends and does not save the
    // shown values.
    EXPECT_EQ(now.left(4 * 219), old);
    // The copy's name is the stored one with "Copy_" in front, and the cursor moves to the copy so
    // that it can be edited next.
    EXPECT_EQ(now.mid(4 * 219 + 28, 20), QByteArray("Copy_Beta").rightJustified(20, ' '));
    EXPECT_EQ(t.TableNames(), QStringList({"Alpha", "Beta", "Gamma", "Copy_Beta"}));
    EXPECT_EQ(Access(t.ed).CursorRow(), 3);
    EXPECT_EQ(Access(t.ed).tx4Aname().text(), "Copy_Beta");
    EXPECT_EQ(Access(t.ed).tx4Bcntr().currentText(), "RUS");
    EXPECT_EQ(prompts.Count(), 0);

    // Without a selected row nothing is copied.
    Access(t.ed).FillEditorTable();
    // Filling the table again leaves no row selected, so the button has no record to copy and the
    // file must stay the same.
    Access(t.ed).BtnAdd().click();
    EXPECT_EQ(t.pf.read("s.txt"), now);
}

TEST(EditorWindow, DeleteRemovesTheRecordButNeverTheLast) {
    Editor t;
    ScriptedPrompter prompts;
    const QByteArray old = ThreeStations();
    ASSERT_TRUE(t.Open("s.txt", old, 1));
    Access(t.ed).BtnDelete().click();
    // Bytes 438 to 656, Beta's record, are cut out, and what stood before and after is joined
    // unchanged.
    EXPECT_EQ(t.pf.read("s.txt"), old.left(438) + old.mid(657));
    EXPECT_EQ(t.TableNames(), QStringList({"Alpha", "Gamma"}));
    // The editor shows the record now at the deleted one's place, never the removed one.
    EXPECT_EQ(Access(t.ed).CursorRow(), 1);
    EXPECT_EQ(Access(t.ed).tx4Aname().text(), "Gamma");

    // Save Station then saves what is shown, onto that record.
    Access(t.ed).tx4Aname().setText("Gamma 2");
    Access(t.ed).btnSaveStation().click();
    EXPECT_EQ(t.TableNames(), QStringList({"Alpha", "Gamma 2"}));
    // Alpha's record must keep its bytes, which shows that the save went to row 1 and not to the
    // place of an old index.
    EXPECT_EQ(t.pf.read("s.txt").mid(219, 219), old.mid(219, 219));
    EXPECT_EQ(t.pf.read("s.txt").size(), 3 * 219);

    // Deleting the last row shows the new last one.
    Access(t.ed).BtnDelete().click();
    EXPECT_EQ(t.TableNames(), QStringList({"Alpha"}));
    // Row 1 no longer exists after the delete, so the cursor falls back to row 0.
    EXPECT_EQ(Access(t.ed).CursorRow(), 0);
    EXPECT_EQ(Access(t.ed).tx4Aname().text(), "Alpha");

    const QByteArray one = Header() + ListRecord("Only");
    ASSERT_TRUE(t.Open("one.txt", one, 0));
    Access(t.ed).BtnDelete().click();
    // A file keeps at least one record. The click is ignored without any message, as the prompt
    // count below shows.
    EXPECT_EQ(t.pf.read("one.txt"), one);
    EXPECT_EQ(t.TableNames(), QStringList({"Only"}));
    EXPECT_EQ(Access(t.ed).CursorRow(), 0);
    EXPECT_EQ(Access(t.ed).tx4Aname().text(), "Only");
    EXPECT_EQ(prompts.Count(), 0);
}

// The lists must be able to show any code a record holds, or a save would change the country.
// Unknown codes are therefore added at the end, and the entries stay for later records and files.
TEST(EditorWindow, CountryCodesTheListLacksAreAdded) {
    Editor t;
    ScriptedPrompter prompts;
    QByteArray file = Header() + ListRecord("Unknown", "030E300050N1500", "XYZ") +
                      ListRecord("Lower", "030E300050N1500", "ken") +
                      ListRecord("Blank", "030E300050N1500", "");
    file.replace(200, 3, "rus"); // H11 in lower case: found in upper case
    const QString path = t.pf.write("c.txt", file);
    ASSERT_TRUE(t.ed.OpenStationEditor(path, 0));
    EXPECT_EQ(Access(t.ed).tx4Bcntr().currentText(), "XYZ");
    EXPECT_EQ(Entries(Access(t.ed).tx4Bcntr()), QStringList({"ETH", "KEN", "RUS", "XYZ"}));
    EXPECT_EQ(Access(t.ed).h11().currentText(), "RUS");
    // Header codes are put in upper case before the search, so "rus" finds RUS and the list does
    // not grow.
    EXPECT_EQ(Access(t.ed).h11().count(), 3);
    ASSERT_TRUE(t.ed.OpenStationEditor(path, 0));
    EXPECT_EQ(Access(t.ed).tx4Bcntr().count(), 4); // found the second time
    Access(t.ed).ShowEditorStation(1);
    // Record codes keep their case, so "ken" is not the KEN of the list and becomes a fifth entry.
    EXPECT_EQ(Access(t.ed).tx4Bcntr().currentText(), "ken");
    EXPECT_EQ(Access(t.ed).tx4Bcntr().count(), 5);
    Access(t.ed).ShowEditorStation(2);
    // The blank code is added too, as an empty sixth entry with index 5, so a record without a
    // country shows none instead of the first in the list.
    EXPECT_EQ(Access(t.ed).tx4Bcntr().currentIndex(), 5);
    EXPECT_EQ(Access(t.ed).tx4Bcntr().currentText(), "");
    EXPECT_EQ(prompts.Count(), 0);
}

TEST(EditorWindow, ResetClearAndDefaults) {
    Editor t;
    EXPECT_EQ(Access(t.ed).h01().text(), "50");
    EXPECT_EQ(Access(t.ed).h03().text(), "A");
    EXPECT_EQ(Access(t.ed).h09().text(), "1");
    EXPECT_EQ(Access(t.ed).h12().text(), "654321");
    EXPECT_EQ(Access(t.ed).h13().text(), "1.0");
    EXPECT_FALSE(Access(t.ed).h10().Value().IsNull());
    // Moves the list off its first entry, so that the reset has something to undo.
    Access(t.ed).h04().setCurrentIndex(2);
    Access(t.ed).ResetEditorHeader();
    EXPECT_EQ(Access(t.ed).h01().text(), "");
    EXPECT_EQ(Access(t.ed).h12().text(), "");
    // The reset empties the texts but leaves "1.0" in H13, and it returns the country list to its
    // first entry.
    EXPECT_EQ(Access(t.ed).h13().text(), "1.0");
    EXPECT_EQ(Access(t.ed).h04().currentIndex(), 0);
    Access(t.ed).tx4Aname().setText("x");
    Access(t.ed).tx6Aclas().setCurrentIndex(3);
    Access(t.ed).ClearEditorRecord();
    EXPECT_EQ(Access(t.ed).tx4Aname().text(), "");
    EXPECT_EQ(Access(t.ed).tx6Aclas().currentIndex(), 3); // lists keep their state

    // WriteEditorFile writes the shown header and record into a new folder.
    const QString path = t.pf.file("out/one.txt");
    // The folder "out" does not exist yet and has to be made by the call. One header and one
    // record give 438 bytes.
    EXPECT_TRUE(Access(t.ed).WriteEditorFile(path));
    EXPECT_EQ(QFileInfo(path).size(), 438);
}

TEST(EditorWindow, CloseEndsTheModalRunWithOk) {
    Editor t;
    ScriptedModalRunner runner;
    // The runner takes the place of the event loop: it calls this function with the open editor,
    // and the click ends the run.
    runner.ThenAs<StationEditor>([](StationEditor& ed) { Access(ed).ok().click(); });
    // CLOSE counts as accepting the dialog, not as cancelling it.
    EXPECT_EQ(RunModal(t.ed), QDialog::Accepted);
    EXPECT_EQ(runner.titles, QStringList({"Station Editor"}));
}

TEST(EditorWindow, TabGoesDownEachHeaderColumnAndLongTextsShowTheirStart) {
    Editor t;
    StationEditor& ed = t.ed;
    // The widget that Tab reaches after `w`.
    auto next = [](QWidget* w) {
        // Follows the focus chain past widgets that Tab skips, such as labels and disabled
        // controls. The chain is a ring, so the loop ends when it is back at `w`.
        for (QWidget* n = w->nextInFocusChain(); n != w; n = n->nextInFocusChain())
            if ((n->focusPolicy() & Qt::TabFocus) && n->isEnabled())
                return n;
        return w;
    };
    QWidget* order[] = {&Access(ed).h01(), &Access(ed).h02(), &Access(ed).h03(), &Access(ed).h04(),
                        &Access(ed).h05(), &Access(ed).h06(), &Access(ed).h07(), &Access(ed).h08(),
                        &Access(ed).h09(), &Access(ed).h10(), &Access(ed).h11(), &Access(ed).h12(),
                        &Access(ed).h13(), &Access(ed).h14()};
    // Compares neighbours, so 14 fields make 13 checks and where Tab goes after h14 is left open.
    for (int i = 0; i + 1 < int(std::size(order)); ++i)
        EXPECT_EQ(next(order[i]), order[i + 1]) << order[i]->objectName().toStdString();

    // A remark longer than its box is shown from its first letter, not scrolled to its end.
    const QByteArray remark = "Remark that is much longer than the box it is shown in";
    QByteArray rec = ListRecord("Alpha");
    // 50 bytes fill 13Z completely, and the last of them is a letter, so trimming takes nothing
    // off and the length stays 50.
    rec.replace(137, 50, remark.left(50));
    QByteArray head = Header();
    const QByteArray contents = "A file contents text long enough to pass the right edge of its box";
    // The text is padded to the 80 bytes of H02, and the reader trims it back to 66.
    head.replace(2, 80, contents.leftJustified(80));
    ScriptedPrompter prompts;
    ASSERT_TRUE(t.Open("long.txt", head + rec, 0));
    struct Case {
        QLineEdit* edit;
        int length;
    } cases[] = {{&Access(ed).tx13Zrema(), 50}, {&Access(ed).h02(), 66}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.edit->text().size(), c.length) << c.edit->objectName().toStdString();
        // QLineEdit::setText leaves the cursor at the end, which scrolls a long text to its tail.
        // The editor has to move the cursor back to 0 after filling the box.
        EXPECT_EQ(c.edit->cursorPosition(), 0) << c.edit->objectName().toStdString();
    }
}
