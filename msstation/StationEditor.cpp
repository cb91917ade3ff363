/*
 * Runs the dialog that edits one station file: a table of names beside the header and record
 * fields. Binding tables pair each widget with a member of a plain struct, so reading, filling and
 * clearing walk the same rows. Picking a table row reads that record from disk into the widgets;
 * saving checks the widgets, builds header and record bytes and only then writes.
 * stationEditorFile names the file the handlers work on, and movingCursor_ mutes the table while
 * code moves its cursor. PrepareStationEditor has to fill the drop lists before a file is opened,
 * or the fixed lists have nothing to choose from.
 */
#include "msstation/StationEditor.h"
#include "base/SaveFile.h"
#include "base/Tr.h"

#include "msstation/StationDropList.h"
#include "msstation/StationEditorActions.h"
#include "msstation/StationFile.h"
#include "msstation/StationListTabs.h"
#include "msstation/StationRecordOps.h"

#include "base/Text.h"
#include "uikit/Layout.h"
#include "uikit/Prompter.h"
#include "uikit/ScreenFit.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>

#include <algorithm>

#include <vector>

using namespace uikit;
using namespace base;

namespace msstation {

namespace {
// Takes the day from the computer's local clock and time zone, so the default dates change at
// local midnight, not at UTC midnight.
Date Today() {
    const QDate d = QDate::currentDate();
    return Date{d.year(), d.month(), d.day()};
}

// Chooses the entry with that text; one the list lacks chooses its second entry, as the
// conversions do.
void SelectFixed(DropList& list, const QString& text) {
    // The whole text has to match, upper and lower case included, so "fb" does not find an entry
    // "FB".
    const int i = list.findText(text);
    // With no match and fewer than two entries nothing is chosen (-1), which ListText reads back
    // as an empty text.
    list.setCurrentIndex(i >= 0 ? i : (list.count() > 1 ? 1 : -1));
}

// setText leaves the cursor at the end, so a text longer than its box would show only its tail.
void ShowStarts(std::initializer_list<QLineEdit*> edits) {
    for (QLineEdit* e : edits)
        e->setCursorPosition(0);
}

// An empty list, as when the countries file could not be opened, ends with no choice.
void SelectFirst(DropList& list) {
    list.setCurrentIndex(list.count() > 0 ? 0 : -1);
}

// An editable combo box can show typed text while no entry is chosen; the index test keeps such
// text out and gives an empty string.
QString ListText(const DropList& list) {
    return list.currentIndex() >= 0 ? list.currentText() : QString();
}

// Escapes each line before adding the break, so an ampersand or angle bracket in a text is shown
// as itself and not read as markup.
QString Lines(std::initializer_list<const char*> lines) {
    QString html;
    for (const char* l : lines)
        html += QString::fromUtf8(l).toHtmlEscaped() + QStringLiteral("<br>");
    // The loop leaves a break, four characters long, after the last line as well; cutting it keeps
    // the tip from ending in a blank line. With no lines the string is empty and stays so.
    html.chop(4);
    return html;
}

// Code and meaning pairs as a two-column table.
QString CodeTable(std::initializer_list<std::pair<const char*, const char*>> rows,
                  const QString& extra = {}) {
    QString html = QStringLiteral("<table cellspacing=0 cellpadding=1>");
    // The two-argument arg() fills both places in one pass, so a percent sign and digit inside a
    // code would not be taken for a place to fill.
    for (const auto& [code, text] : rows)
        html += QStringLiteral("<tr><td><b>%1</b>&nbsp;</td><td>%2</td></tr>")
                    .arg(QString::fromUtf8(code).toHtmlEscaped(), QString::fromUtf8(text).toHtmlEscaped());
    // `extra` is added as it stands, so it has to be rich text that is already escaped, such as
    // the result of Lines.
    return html + QStringLiteral("</table>") + extra;
}
} // namespace

void SelectCountry(DropList& list, const QString& code) {
    int i = list.findText(code);
    // Unlike SelectFixed, an unknown code is added and chosen. A record from a country that the
    // countries file lacks thus keeps its own code when it is saved, instead of taking another
    // entry's. An empty code is handled the same way.
    if (i < 0) {
        list.Add(code);
        // Relies on Add putting the new entry last: with 3 entries before, it is index 3. The
        // entry stays until the list is filled again, so the next record with this code finds it.
        i = list.count() - 1;
    }
    list.setCurrentIndex(i);
}

// The order of the steps counts: Layout gives the widgets their object names, the table gets its
// model before its selection is watched, and the signals are bound last, so no handler runs while
// the window is being built.
StationEditor::StationEditor(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr_("Station Editor"));
    Layout();
    // Wider than a small screen at its least size: at least its title bar's left end stays on it.
    FitFirstPlacement(*this);
    SetLimits();
    SetTips();

    SetupStationView(table, &names, {10, 20});
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.verticalHeader()->hide();

    // Enter in a field must not press a button (it would copy or delete a record).
    for (QPushButton* b : {&BtnAdd, &BtnDelete, &btnSaveStation, &ok}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // Bound once here, so preparing the window again never doubles an action.
    connect(&ok, &QPushButton::clicked, this, [this] { OnClose(); });
    connect(&btnSaveStation, &QPushButton::clicked, this, [this] { OnSaveStation(); });
    connect(&BtnAdd, &QPushButton::clicked, this, [this] { OnCopyOrAdd(); });
    connect(&BtnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    // A click on the row that is already current does not change the row, so currentRowChanged
    // stays silent. This handler covers that case: it reads the record again and replaces whatever
    // was typed but not saved.
    connect(&table, &QTableView::clicked, this, [this](const QModelIndex& i) { OnTableRow(i.row()); });
    connect(&table, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { OnTableRow(i.row()); });
    // Covers moves by keyboard, which give no click. A view gets a new selection model when its
    // model is set, so this has to come after SetupStationView, or it would not listen to the one
    // in use.
    connect(table.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                // Set while FillEditorTable or MoveCursor changes the current row; the record is
                // then loaded by their callers.
                if (!movingCursor_)
                    OnTableRow(current.row());
            });
}

// Places all controls in a window of 1100 by 607. The calls to Add also set the order in which Tab
// visits the fields, so moving one changes the keyboard path too.
void StationEditor::Layout() {
    auto* lay = new LayoutPlacer(this, 1100, 607, LayoutPlacer::SizeAndMinimum);
    // Makes the label for a field. Its text is looked up by the field's object name, so the names
    // have to be set before the first call; that is why the name table below comes ahead of all
    // captioned fields.
    auto caption = [this, lay](QWidget* field, HPlace h, VPlace v, bool bold = false) {
        const QString member = field->objectName();
        auto* label = new QLabel(EditorCaption(member.toLatin1().constData()), this);
        if (bold) {
            QFont f = label->font();
            f.setBold(true);
            label->setFont(f);
        }
        // Keeps the label reachable through its field, which the recolouring of the 1A and 1Y
        // captions below depends on.
        captions.insert(field, label);
        lay->Add(label, h, v);
    };

    lay->Add(&BtnAdd, LeftPos(4, 118), TopPos(4, 26));
    lay->Add(&BtnDelete, LeftPos(126, 118), TopPos(4, 26));
    // Stretches with the window from 34 below the top to 44 above the bottom, which leaves 4 above
    // the 40 high bottom strip.
    lay->Add(&table, LeftPos(4, 240), VSizePos(34, 44));

    // Object names let the captions and the tests find a field by its member name.
    const std::pair<QWidget*, const char*> names[] = {{&h01, "h01"},
                                                      {&h02, "h02"},
                                                      {&h03, "h03"},
                                                      {&h04, "h04"},
                                                      {&h05, "h05"},
                                                      {&h06, "h06"},
                                                      {&h07, "h07"},
                                                      {&h08, "h08"},
                                                      {&h09, "h09"},
                                                      {&h10, "h10"},
                                                      {&h11, "h11"},
                                                      {&h12, "h12"},
                                                      {&h13, "h13"},
                                                      {&h14, "h14"},
                                                      {&tx1Afreq, "tx1Afreq"},
                                                      {&tx1Adfreqn, "tx1Adfreqn"},
                                                      {&tx1Yfreq, "tx1Yfreq"},
                                                      {&tx1Yfreq2, "tx1Yfreq2"},
                                                      {&tx1Zfrcat, "tx1Zfrcat"},
                                                      {&tx6Aclas, "tx6Aclas"},
                                                      {&tx6Bnatu, "tx6Bnatu"},
                                                      {&tx6Zcat, "tx6Zcat"},
                                                      {&tx10Zch, "tx10Zch"},
                                                      {&tx8B2ref, "tx8B2ref"},
                                                      {&tx2Cdate, "tx2Cdate"},
                                                      {&tx2Wdate, "tx2Wdate"},
                                                      {&tx2Zdate, "tx2Zdate"},
                                                      {&tx13Ystat, "tx13Ystat"},
                                                      {&tx13Zrema, "tx13Zrema"},
                                                      {&tx13Xcc, "tx13Xcc"},
                                                      {&tx13Xzz, "tx13Xzz"},
                                                      {&tx13Xpp, "tx13Xpp"},
                                                      {&tx13Xff, "tx13Xff"},
                                                      {&tx13Xr, "tx13Xr"},
                                                      {&tx13Xo, "tx13Xo"},
                                                      {&tx4Aname, "tx4Aname"},
                                                      {&tx4Bcntr, "tx4Bcntr"},
                                                      {&tx4Clong, "tx4Clong"},
                                                      {&tx4Clati, "tx4Clati"},
                                                      {&tx4Dradi, "tx4Dradi"},
                                                      {&tx4Zhei, "tx4Zhei"},
                                                      {&tx7Adesi, "tx7Adesi"},
                                                      {&tx8B1max, "tx8B1max"},
                                                      {&tx9Aazim, "tx9Aazim"},
                                                      {&tx9Belev, "tx9Belev"},
                                                      {&tx9Dpol, "tx9Dpol"},
                                                      {&tx9Ggain, "tx9Ggain"},
                                                      {&tx9Yheit, "tx9Yheit"},
                                                      {&tx9Xhori, "tx9Xhori"},
                                                      {&tx9Xvert, "tx9Xvert"}};
    // The local table hides the model member `names` within this method. The names set here are
    // also what SaveEditorStation turns into a caption for its date message, so a changed name has
    // to be one that EditorCaption knows.
    for (const auto& [w, name] : names)
        w->setObjectName(QString::fromLatin1(name));

    // The header box, its fields in two columns of seven.
    lay->Add(&headerBox, LeftPos(252, 844), TopPos(2, 180));
    QWidget* left[] = {&h01, &h02, &h03, &h04, &h05, &h06, &h07};
    QWidget* right[] = {&h08, &h09, &h10, &h11, &h12, &h13, &h14};
    // Column by column, so that Tab goes down H01..H07 before H08..H14.
    // The first row starts below the box's frame line, under its title.
    auto headerY = [](int i) { return 24 + 22 * i; };
    // The last row, i = 6, starts at 24 + 132 = 156 and ends at 176, so seven rows just fit above
    // the box's lower edge at 182.
    for (int i = 0; i < 7; ++i) {
        caption(left[i], LeftPos(262, 200), TopPos(headerY(i), 20));
        lay->Add(left[i], LeftPos(464, 200), TopPos(headerY(i), 20));
    }
    for (int i = 0; i < 7; ++i) {
        caption(right[i], LeftPos(676, 200), TopPos(headerY(i), 20));
        lay->Add(right[i], LeftPos(878, 210), TopPos(headerY(i), 20));
    }

    // Record fields: the left column.
    auto rowY = [](int i) { return 190 + 22 * i; };
    // One field to a row. The lowest, row 15, starts at 190 + 330 = 520 and ends at 540, above the
    // bottom strip, which begins at 607 - 40 = 567.
    auto single = [&](QWidget* field, int row, bool bold = false) {
        caption(field, LeftPos(252, 270), TopPos(rowY(row), 20), bold);
        lay->Add(field, LeftPos(526, 152), TopPos(rowY(row), 20));
    };
    // Two short fields on one row; the bold 10Z and 8B2 captions need nearly all of their width.
    auto pair = [&](QWidget* a, bool boldA, QWidget* b, bool boldB, int row) {
        // The first half ends at 432 + 46 = 478 and the second at 632 + 46 = 678, the same right
        // edge as the fields placed by `single` (526 + 152).
        caption(a, LeftPos(252, 176), TopPos(rowY(row), 20), boldA);
        lay->Add(a, LeftPos(432, 46), TopPos(rowY(row), 20));
        caption(b, LeftPos(484, 146), TopPos(rowY(row), 20), boldB);
        lay->Add(b, LeftPos(632, 46), TopPos(rowY(row), 20));
    };
    // 1A and 1Y share their rows with a unit list, so `single` does not serve: the number ends at
    // 526 + 102 = 628 and the unit list runs from 632 to 678. The one caption stands for both.
    caption(&tx1Afreq, LeftPos(252, 270), TopPos(rowY(0), 20), true);
    lay->Add(&tx1Afreq, LeftPos(526, 102), TopPos(rowY(0), 20));
    lay->Add(&tx1Adfreqn, LeftPos(632, 46), TopPos(rowY(0), 20));
    caption(&tx1Yfreq, LeftPos(252, 270), TopPos(rowY(1), 20), true);
    lay->Add(&tx1Yfreq, LeftPos(526, 102), TopPos(rowY(1), 20));
    lay->Add(&tx1Yfreq2, LeftPos(632, 46), TopPos(rowY(1), 20));
    // A label draws its text in the WindowText colour, so these two captions stay black whatever
    // the theme gives the others. Both must have their caption by now, because the map is read
    // without a check.
    for (QWidget* w : {&tx1Afreq, &tx1Yfreq}) {
        QPalette p = captions[w]->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        captions[w]->setPalette(p);
    }
    pair(&tx1Zfrcat, false, &tx6Aclas, false, 2);
    pair(&tx6Bnatu, false, &tx6Zcat, false, 3);
    pair(&tx10Zch, true, &tx8B2ref, true, 4);
    single(&tx2Cdate, 5);
    single(&tx2Wdate, 6);
    single(&tx2Zdate, 7);
    single(&tx13Ystat, 8);
    single(&tx13Zrema, 9);
    single(&tx13Xcc, 10);
    single(&tx13Xzz, 11);
    single(&tx13Xpp, 12);
    single(&tx13Xff, 13);
    single(&tx13Xr, 14);
    single(&tx13Xo, 15);

    // The right column.
    const std::pair<QWidget*, bool> rightFields[] = {
        {&tx4Aname, false}, {&tx4Bcntr, true},  {&tx4Clong, true}, {&tx4Clati, true}, {&tx4Dradi, true},
        {&tx4Zhei, false},  {&tx7Adesi, true},  {&tx8B1max, true}, {&tx9Aazim, true}, {&tx9Belev, true},
        {&tx9Dpol, false},  {&tx9Ggain, false}, {&tx9Yheit, true}, {&tx9Xhori, true}, {&tx9Xvert, true}};
    // The bound is written out and must equal the number of rows in rightFields; a field added
    // there without raising it would get no place on the window.
    for (int i = 0; i < 15; ++i) {
        caption(rightFields[i].first, LeftPos(684, 278), TopPos(rowY(i), 20), rightFields[i].second);
        lay->Add(rightFields[i].first, LeftPos(964, 132), TopPos(rowY(i), 20));
    }

    // The bottom strip with the two bold buttons.
    lay->Add(&bottomPanel, HSizePos(0, 0), BottomPos(0, 40));
    lay->Add(&btnSaveStation, RightPos(140, 120), BottomPos(8, 26));
    lay->Add(&ok, RightPos(12, 120), BottomPos(8, 26));
    for (QPushButton* b : {&btnSaveStation, &ok}) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
}

// Sets what the boxes accept. The lengths for 1A, 1Y, 8B1, 9A and 9B (11, 11, 6, 5 and 5) equal
// the field widths of the formatters in StationConvert.h, so raising one here would let the user
// type numbers that the field cannot hold. Lists and dates need no limits.
void StationEditor::SetLimits() {
    auto limitInt = [](EditInt& e, int min, int max, int chars) {
        e.SetRange(min, max);
        e.SetMaxChars(chars);
    };
    auto limitDouble = [](EditDouble& e, double min, double max, int chars) {
        e.SetRange(min, max);
        e.SetMaxChars(chars);
    };
    limitInt(h01, 0, 99, 2);
    h02.SetMaxChars(80);
    h03.SetMaxChars(1);
    h05.SetMaxChars(40);
    h06.SetMaxChars(20);
    h07.SetMaxChars(20);
    h08.SetMaxChars(20);
    limitInt(h09, 0, 999999, 6);
    limitInt(h12, 0, 999999, 6);
    h13.SetMaxChars(3);
    h14.SetMaxChars(7);

    limitDouble(tx1Afreq, 0.0001, 99999, 11);
    limitDouble(tx1Yfreq, 0.0001, 99999, 11);
    tx6Zcat.SetMaxChars(2);
    tx13Zrema.SetMaxChars(50);
    limitInt(tx13Xzz, 0, 99, 2);
    limitInt(tx13Xpp, 1, 999999, 6);
    limitInt(tx13Xff, 1, 99, 2);
    limitInt(tx13Xr, 1, 9, 1);
    limitInt(tx13Xo, 1, 9, 1);
    tx4Aname.SetMaxChars(20);
    // Longitude DDDEMMSS takes 8 characters and latitude DDNMMSS takes 7; together they make the
    // 15 bytes of the HCM coordinate text.
    tx4Clong.SetMaxChars(8);
    tx4Clati.SetMaxChars(7);
    limitInt(tx4Dradi, 0, 1000, 5);
    limitDouble(tx4Zhei, 1, 1000, 5);
    tx7Adesi.SetMaxChars(9);
    // Six characters hold a sign, three digits, a point and one decimal, as in -999.9; the limit
    // -1000 itself fits only without decimals.
    limitDouble(tx8B1max, -1000, 1000, 6);
    // A full circle has to be entered as 0: the range stops at 359.9, which fills the five
    // characters exactly.
    limitDouble(tx9Aazim, 0, 359.9, 5);
    limitDouble(tx9Belev, -90, 90, 5);
    limitDouble(tx9Ggain, 0, 99.9, 4);
    limitDouble(tx9Yheit, 0, 1000, 4);
    // Seven is the length of codes such as 000ND00, which the tips for these two fields name.
    tx9Xhori.SetMaxChars(7);
    tx9Xvert.SetMaxChars(7);
}

void StationEditor::SetTips() {
    // One-line tips are plain text; the others are rich text with their code tables.
    auto plain = [](const char* text) { return QString::fromUtf8(text); };
    // Qt judges by the text itself whether a tip is rich. These contain no tags, so they are shown
    // as typed, and their quotes need no escaping.
    tx1Afreq.setToolTip(
        plain("1A/1Y: at least one of the two fields has to be filled in. In case of only Rx, 1A "
              "is complete blank"));
    tx9Xhori.setToolTip(plain("If 9A is blank, 9XH is 000ND00"));
    tx9Xvert.setToolTip(
        plain("If 9B is blank, 9XV is 000ND00. 000ND00 should be avoided for non mobile stations "));
    tx9Aazim.setToolTip(plain("If 6A starts with \"M\", 9A is always blank"));
    tx9Belev.setToolTip(plain("For antennas with 9XV =  TA this field contains the electrical tilt"));
    tx8B1max.setToolTip(plain("If 1A is missing, 8B1 has to be missing too"));
    tx2Cdate.setToolTip(plain("Blank or filled in in connection with 1Z, 2Z, 13Y"));
    tx4Dradi.setToolTip(plain("If 6A does not start with \"M\" 4D is always 0"));
    tx10Zch.setToolTip(Lines({"0: not continuous", "1: continuous"}));
    tx8B2ref.setToolTip(Lines({"E for e.r.p.", "I for e.i.r.p."}));

    // The table only explains the codes. The entries on offer come from EditorListEntries, so a
    // new code has to be added there and here. The same holds for 6B and 6A below.
    tx1Zfrcat.setToolTip(
        CodeTable({{"1", "Preferential frequencies"},
                   {"2", "Frequencies requiring coordination"},
                   {"3", "Frequencies used on the basis of geographical network plans"},
                   {"4", "Frequencies for a planned radiocommunications network"},
                   {"5", "Shared frequencies"},
                   {"6", "Reserved for bi- or multilateral use"},
                   {"7", "Frequencies using preferential codes"},
                   {"8", "Frequencies used on the basis of arrangements between operators"}}));
    tx6Bnatu.setToolTip(
        CodeTable({{"CO", "Station open to official correspondence exclusively"},
                   {"CP", "Station open to public correspondence"},
                   {"CR", "Station open to limited public correspondence"},
                   {"CV", "Station open exclusively to correspondence of a private agent"},
                   {"OT", "Station open exclusively to operational traffic of the service concerned"}}));
    tx6Aclas.setToolTip(CodeTable(
        {{"FB", "Base station"},
         {"FC", "Coast station"},
         {"FL", "Land station"},
         {"FP", "Port station"},
         {"FS", "Land station established solely for safety of life"},
         {"FW", "Mobile station with a radius of service area of 0 km and an effective antenna height of the "
                "co-ordinates of the particular place as specified in Annex 5, point 2.5"},
         {"FX", "Fixed station"},
         {"ML", "Land mobile station i.e. mobile station in the land mobile service"},
         {"MO",
          "Mobile station i.e. station in the mobile service intended to be used while in motion or during "
          "halts at unspecified points (maximum operating height determined in field 9Y)"},
         {"MR", "Radiolocation mobile station"},
         {"MS", "Ship station"}}));
    // 6Z is a text box of two characters, not a list, so the tip is where the user learns the
    // codes and how two of them combine, as X and P do in XP.
    tx6Zcat.setToolTip(CodeTable(
        {{"A", "Airport services"},
         {"B", "Railways (excluding mountain railways)"},
         {"C", "Diplomatic corps"},
         {"D", "Mountain railways"},
         {"E", "Production, transport and distribution of energy (electricity, gas, water)"},
         {"F", "Fire services"},
         {"G", "Military"},
         {"H", "Radio relay networks"},
         {"HH", "Local call"},
         {"I", "Demonstration"},
         {"K", "Public transport"},
         {"L", "Subscriber installations, public mobile services, stand-by links"},
         {"M", "Navigation (in ports, on the river, etc.)"},
         {"N", "Tests and research"},
         {"O", "Not allocated"},
         {"P", "Public security services (Police, customs, etc.)"},
         {"Q", "Entries not falling within other categories on this list (cordless microphones, etc.)"},
         {"R", "Ancillary broadcasting services (studio, news reporting)"},
         {"S", "Rescue services (ambulances, doctors, water and mountain rescue)"},
         {"T", "Other services provided by telecommunications administrations"},
         {"U", "Industrial operators"},
         {"V", "Road traffic service"},
         {"W", "Taxi and car hire firms"},
         {"X", "Other private services"},
         {"Y", "Reserved specific applications, not allocated"},
         {"Z", "Other private multiple-use networks"}},
        Lines({"These codes can be combined (maximum two characters):", "e.g. XP- private police service"})));

    // The meanings come from CoordStatusMeanings, so this tip follows any change made there. Qt's
    // own list indent is set to 0 to leave just the margin of 12.
    QString statusTip = QStringLiteral("<ul style=\"margin-left:12px; -qt-list-indent:0\">");
    for (const auto& [code, text] : CoordStatusMeanings())
        statusTip += QStringLiteral("<li><b>%1</b> %2</li>")
                         .arg(QString::fromUtf8(code), QString::fromUtf8(text).toHtmlEscaped());
    tx13Ystat.setToolTip(statusTip + QStringLiteral("</ul>"));

    // CodeTable has no heading row, so the heading is put in front of it as a bold line.
    tx4Aname.setToolTip(QStringLiteral("<b>Abbreviations&nbsp;&nbsp;Explanation</b>") +
                        CodeTable({{"B", "Bay"},
                                   {"BRDG", "Bridge"},
                                   {"C", "Cape"},
                                   {"CL", "Central"},
                                   {"CP", "Camp"},
                                   {"CY", "City"},
                                   {"DPT", "Department"},
                                   {"E", "East"},
                                   {"ET", "State"},
                                   {"FT", "Fort"},
                                   {"FIR", "Fire Tower"},
                                   {"GF", "Gulf"},
                                   {"GR", "Grand"},
                                   {"GT", "Great"},
                                   {"HLL", "Hill"},
                                   {"HR", "Harbour"},
                                   {"I", "Island(s)"},
                                   {"INTR", "Usage in the whole country"},
                                   {"JN", "Junction"},
                                   {"L", "Lake"},
                                   {"LSTN", "Light station"},
                                   {"MT", "Mount"},
                                   {"MTN", "Mountain(s)"},
                                   {"N", "New"},
                                   {"NO", "North"},
                                   {"NTL", "National"},
                                   {"PK", "Peak"},
                                   {"PMPSTN", "Pump station"},
                                   {"PT", "Port (see HR)"},
                                   {"RV", "River"},
                                   {"S", "Saint"},
                                   {"STN", "Station"},
                                   {"SO", "South"},
                                   {"TR", "Tower"},
                                   {"V", "Vila, Villa, Ville"},
                                   {"VLY", "Valley"},
                                   {"W", "West"}}));

    // Each row holds name, symbol and definition, in the order of the column headings below; all
    // three have to be given, since the loop reads each of them without a null check.
    const char* pol[][3] = {
        {"Horizontal linear", "H", "The electric field intensity vector is in the horizontal plane."},
        {"Vertical linear", "V", "The magnetic field intensity vector is in the horizontal plane."},
        {"Right - hand slant", "SR",
         "The electric field intensity vector is in the plane rotated 45 degrees clockwise from the vertical "
         "position, as seen from the transmitting point."},
        {"Left \u2013 hand slant", "SL",
         "The electric field intensity vector is in the plane rotated 45 degrees anti-clockwise from the "
         "vertical position, as seen from the transmitting point."},
        {"Right - hand circular or direct", "CR",
         "The electric field intensity vector, observed in any fixed plane, normal to the direction of "
         "propagation, whilst looking in the direction of propagation, rotates with time in a right-hand or "
         "clockwise direction."},
        {"Left \u2013 hand circular or indirect", "CL",
         "The electric field intensity vector, observed in any fixed plane, normal to the direction of "
         "propagation, whilst looking in the direction of propagation, rotates with time in a left-hand or "
         "anti-clockwise direction."},
        {"Dual", "D",
         "When substantially equal-amplitude vertically- and horizontally-polarized components are radiated "
         "without particular control of the phase relation between them. Typically, the vertically-and "
         "horizontally polarized sources may be displaced one from the other so that the resultant "
         "polarization varies between circular and slant, according to the azimuth angle."},
        {"Mixed", "M",
         "The collective term applies when both vertical and horizontal components are radiated, embracing "
         "slant circular and dual polarization."}};
    // Built by hand because CodeTable makes two columns without headings or borders, and this one
    // needs three with both.
    QString polTip = QStringLiteral("<table border=1 cellspacing=0 cellpadding=2><tr><th>Polarization</th>"
                                    "<th>Symbol</th><th>Definition</th></tr>");
    // The name and the definition are escaped. The symbol goes in as it is, which is enough for
    // one or two plain letters.
    for (const auto& row : pol)
        polTip += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                      .arg(QString::fromUtf8(row[0]).toHtmlEscaped(), QString::fromUtf8(row[1]),
                           QString::fromUtf8(row[2]).toHtmlEscaped());
    tx9Dpol.setToolTip(polTip + QStringLiteral("</table>"));
}

// ---------------------------------------------------------------- preparation

void StationEditor::FillFixedList(DropList& list, EditorList which, int selected) {
    // Emptying comes first, so preparing the window a second time does not double the entries.
    list.ClearList();
    for (const QString& entry : EditorListEntries(which))
        list.Add(entry);
    // `selected` is a position in the order EditorListEntries gives, so a changed order there also
    // changes which entry the calls in PrepareStationEditor choose.
    list.setCurrentIndex(selected);
}

void StationEditor::PrepareStationEditor(const QString& countriesFile) {
    const Date today = Today();
    // Replaces the entries, including codes that SelectCountry added for earlier records. If the
    // file cannot be opened, the list keeps what it had and SelectFirst goes back to its first
    // entry. The same goes for the other three country lists.
    LoadDropListFromFile(countriesFile, h04);
    SelectFirst(h04);
    LoadDropListFromFile(countriesFile, h11);
    SelectFirst(h11);
    h10.SetValue(today);
    LoadDropListFromFile(countriesFile, tx4Bcntr);
    SelectFirst(tx4Bcntr);
    LoadDropListFromFile(countriesFile, tx13Xcc);
    SelectFirst(tx13Xcc);

    // Index 1, here and for 1Y and 6B, is the second entry: the same one SelectFixed falls back to
    // for an unknown text.
    FillFixedList(tx1Adfreqn, EditorList::Unit, 1);
    FillFixedList(tx1Yfreq2, EditorList::Unit, 1);
    FillFixedList(tx1Zfrcat, EditorList::FreqCategory, 0);
    FillFixedList(tx6Aclas, EditorList::StationClass, 0);
    FillFixedList(tx6Bnatu, EditorList::ServiceNature, 1);
    FillFixedList(tx13Ystat, EditorList::CoordStatus, 0);
    FillFixedList(tx9Dpol, EditorList::Polarization, 0);
    FillFixedList(tx10Zch, EditorList::ChannelOccupation, 0);
    FillFixedList(tx8B2ref, EditorList::RefAntenna, 0);

    // Leaves the table without rows until OpenStationEditor loads a file.
    names.Clear();
}

// Puts sample values into the header; the record fields keep what they hold. The country lists
// must be filled beforehand, or h04 and h11 end with no choice. h14 is left empty.
void StationEditor::FillEditorDefaults() {
    ResetEditorHeader();
    h01.setText(QStringLiteral("50"));
    h02.setText(QStringLiteral("Mobile stations for co-ordination"));
    h03.setText(QStringLiteral("A"));
    SelectFirst(h04);
    h05.setText(QStringLiteral("coordination@example.org"));
    h06.setText(QStringLiteral("+000 00 000 0000"));
    h07.setText(QStringLiteral("+000 00 000 0001"));
    h08.setText(QStringLiteral("Station Engineer"));
    h09.setText(QStringLiteral("1"));
    h10.SetValue(Today());
    SelectFirst(h11);
    h12.setText(QStringLiteral("654321"));
    h13.setText(QStringLiteral("1.0"));
    h14.clear();
}

// Brings the header to a neutral state: empty texts, first countries, today's date. This differs
// from ClearEditorHeader, which empties every text box, h13 too, but leaves lists and date alone.
void StationEditor::ResetEditorHeader() {
    // h13 is left out of this list because it gets its fixed text at the end.
    for (QLineEdit* e :
         std::initializer_list<QLineEdit*>{&h01, &h02, &h03, &h05, &h06, &h07, &h08, &h09, &h12, &h14})
        e->clear();
    SelectFirst(h04);
    SelectFirst(h11);
    h10.SetValue(Today());
    h13.setText(QStringLiteral("1.0"));
}

namespace {
// How a field's value is taken from its widget and given back to it.
enum class FieldKind { Text, FixedList, CountryList, Date };

// Ties one widget to one member of a fields struct. `kind` decides which class ReadFields and
// WriteFields cast the widget to and which of the two member pointers they follow, with no check
// at run time. Build rows through the four helpers below: their typed parameters let the compiler
// refuse a widget or member of the wrong type.
template <class Fields> struct FieldBinding {
    FieldKind kind;
    QWidget* widget;
    QString Fields::*text = nullptr;    // every kind but Date
    base::Date Fields::*date = nullptr; // Date
};

template <class Fields> FieldBinding<Fields> Text(QLineEdit& w, QString Fields::*m) {
    return {FieldKind::Text, &w, m};
}
template <class Fields> FieldBinding<Fields> Fixed(DropList& w, QString Fields::*m) {
    return {FieldKind::FixedList, &w, m};
}
// Takes the same types as Fixed, so the compiler cannot tell a mix-up. The kind decides what a
// text missing from the list does: here it is added, with Fixed the second entry is chosen.
template <class Fields> FieldBinding<Fields> Country(DropList& w, QString Fields::*m) {
    return {FieldKind::CountryList, &w, m};
}
// The struct is filled by position, so the null holds the place of `text` and lets `m` land in
// `date`.
template <class Fields> FieldBinding<Fields> DateOf(DropDate& w, base::Date Fields::*m) {
    return {FieldKind::Date, &w, nullptr, m};
}

} // namespace

// The 14 header fields and the 36 record fields, each once, in the order they are set.
struct StationEditor::Bindings {
    // Nested in the editor so that these functions have its access to the widgets, while the
    // binding types stay local to this source file.
    static std::vector<FieldBinding<StationEditorHeader>> Header(StationEditor& e);
    static std::vector<FieldBinding<StationEditorRecord>> Record(StationEditor& e);
};

// The rows hold addresses of widgets inside `e`, so a table must not outlive its editor. The
// callers build one for a single pass and drop it.
std::vector<FieldBinding<StationEditorHeader>> StationEditor::Bindings::Header(StationEditor& e) {
    using H = StationEditorHeader;
    return {Text(e.h01, &H::h01), Text(e.h02, &H::h02),   Text(e.h03, &H::h03),    Country(e.h04, &H::h04),
            Text(e.h05, &H::h05), Text(e.h06, &H::h06),   Text(e.h07, &H::h07),    Text(e.h08, &H::h08),
            Text(e.h09, &H::h09), DateOf(e.h10, &H::h10), Country(e.h11, &H::h11), Text(e.h12, &H::h12),
            Text(e.h13, &H::h13), Text(e.h14, &H::h14)};
}

// The order is not that of the window: 1Y, for example, comes after the 9 fields. A field missing
// here would still be visible, but loading would not fill it, clearing would not empty it and
// saving would not read it.
std::vector<FieldBinding<StationEditorRecord>> StationEditor::Bindings::Record(StationEditor& e) {
    using R = StationEditorRecord;
    return {Text(e.tx1Afreq, &R::tx1Afreq),    Fixed(e.tx1Adfreqn, &R::tx1Adfreqn),
            Fixed(e.tx1Zfrcat, &R::tx1Zfrcat), Fixed(e.tx6Aclas, &R::tx6Aclas),
            Fixed(e.tx6Bnatu, &R::tx6Bnatu),   Text(e.tx6Zcat, &R::tx6Zcat),
            Fixed(e.tx10Zch, &R::tx10Zch),     DateOf(e.tx2Cdate, &R::tx2Cdate),
            Text(e.tx4Aname, &R::tx4Aname),    Country(e.tx4Bcntr, &R::tx4Bcntr),
            Text(e.tx4Clong, &R::tx4Clong),    Text(e.tx4Clati, &R::tx4Clati),
            Text(e.tx4Dradi, &R::tx4Dradi),    Text(e.tx4Zhei, &R::tx4Zhei),
            Text(e.tx7Adesi, &R::tx7Adesi),    Text(e.tx8B1max, &R::tx8B1max),
            Fixed(e.tx8B2ref, &R::tx8B2ref),   Text(e.tx9Aazim, &R::tx9Aazim),
            Text(e.tx9Belev, &R::tx9Belev),    Fixed(e.tx9Dpol, &R::tx9Dpol),
            Text(e.tx9Ggain, &R::tx9Ggain),    Text(e.tx9Yheit, &R::tx9Yheit),
            Text(e.tx9Xhori, &R::tx9Xhori),    Text(e.tx9Xvert, &R::tx9Xvert),
            Text(e.tx1Yfreq, &R::tx1Yfreq),    Fixed(e.tx1Yfreq2, &R::tx1Yfreq2),
            Text(e.tx13Zrema, &R::tx13Zrema),  Fixed(e.tx13Ystat, &R::tx13Ystat),
            DateOf(e.tx2Wdate, &R::tx2Wdate),  DateOf(e.tx2Zdate, &R::tx2Zdate),
            Country(e.tx13Xcc, &R::tx13Xcc),   Text(e.tx13Xzz, &R::tx13Xzz),
            Text(e.tx13Xpp, &R::tx13Xpp),      Text(e.tx13Xff, &R::tx13Xff),
            Text(e.tx13Xr, &R::tx13Xr),        Text(e.tx13Xo, &R::tx13Xo)};
}

namespace {

template <class Fields> Fields ReadFields(const std::vector<FieldBinding<Fields>>& table) {
    // Members that no row names keep the value the struct gives them by default, so the result is
    // complete only if the table is.
    Fields out;
    for (const auto& b : table) {
        switch (b.kind) {
        case FieldKind::Text:
            out.*b.text = static_cast<QLineEdit*>(b.widget)->text();
            break;
        case FieldKind::FixedList:
        case FieldKind::CountryList:
            // Both kinds of list are read alike; they differ only in WriteFields. A list without a
            // choice gives an empty text.
            out.*b.text = ListText(*static_cast<DropList*>(b.widget));
            break;
        case FieldKind::Date:
            // Value() is taken without asking whether the typed date could be read.
            // SaveEditorStation asks each date for its Refusal() before it gets here.
            out.*b.date = static_cast<DropDate*>(b.widget)->Value();
            break;
        }
    }
    return out;
}

// Fills every bound widget. It is not an exact mirror of ReadFields: a fixed list given a text it
// lacks shows its second entry, so reading the fields back can give another text than was set.
template <class Fields> void WriteFields(const std::vector<FieldBinding<Fields>>& table, const Fields& in) {
    for (const auto& b : table) {
        switch (b.kind) {
        case FieldKind::Text:
            static_cast<QLineEdit*>(b.widget)->setText(in.*b.text);
            break;
        case FieldKind::FixedList:
            SelectFixed(*static_cast<DropList*>(b.widget), in.*b.text);
            break;
        case FieldKind::CountryList:
            SelectCountry(*static_cast<DropList*>(b.widget), in.*b.text);
            break;
        case FieldKind::Date:
            static_cast<DropDate*>(b.widget)->SetValue(in.*b.date);
            break;
        }
    }
}

// Empties the text boxes; lists and dates keep their choice.
template <class Fields> void ClearTexts(const std::vector<FieldBinding<Fields>>& table) {
    // The kind has to be tested before the cast, since a list or date widget is not a QLineEdit.
    for (const auto& b : table)
        if (b.kind == FieldKind::Text)
            static_cast<QLineEdit*>(b.widget)->clear();
}
} // namespace

void StationEditor::ClearEditorHeader() {
    ClearTexts(Bindings::Header(*this));
}

void StationEditor::ClearEditorRecord() {
    ClearTexts(Bindings::Record(*this));
}

// ---------------------------------------------------------------- fields and texts

// Reading leaves the widgets as they are; the tables are built over the editor as a whole.
StationEditorHeader StationEditor::HeaderFields() const {
    return ReadFields(Bindings::Header(const_cast<StationEditor&>(*this)));
}

void StationEditor::SetHeaderFields(const StationEditorHeader& h) {
    WriteFields(Bindings::Header(*this), h);
    // Has to follow WriteFields, because each setText moves the cursor to the end again.
    ShowStarts({&h02, &h05, &h06, &h07, &h08});
}

StationEditorRecord StationEditor::RecordFields() const {
    return ReadFields(Bindings::Record(const_cast<StationEditor&>(*this)));
}

void StationEditor::SetRecordFields(const StationEditorRecord& r) {
    WriteFields(Bindings::Record(*this), r);
    ShowStarts({&tx13Zrema, &tx4Aname, &tx7Adesi});
}

// The answer is true for whatever bytes come in: EditorHeaderFromText returns a struct and no
// failure, so a caller learns nothing about damaged text from it.
bool StationEditor::HeaderToEditor(const QByteArray& text) {
    SetHeaderFields(EditorHeaderFromText(text));
    return true;
}

// Takes record `n` out of text that is already in memory, whereas ShowEditorStation reads its one
// record from the file. Like HeaderToEditor, it answers true in every case.
bool StationEditor::RecordToEditor(const QByteArray& text, int n) {
    SetRecordFields(EditorRecordFromText(StationRecordBytes(text, n)));
    return true;
}

// Converts what the widgets hold at this moment. The callers here use `out` only after testing the
// Result, and show its reason otherwise.
Result StationEditor::EditorToHeader(QByteArray& out) const {
    return EditorHeaderToText(HeaderFields(), out);
}

Result StationEditor::EditorToRecord(QByteArray& out) const {
    return EditorRecordToText(RecordFields(), out);
}

// ---------------------------------------------------------------- actions

bool StationEditor::OpenStationEditor(const QString& path, int n) {
    // Emptied before the path is checked, so a refused file does not leave names from the previous
    // session in the list.
    writtenFiles.clear();
    ResetEditorHeader();
    // A refused path ends here: the header has been reset, but stationEditorFile, the table and
    // the record fields still belong to the file opened before.
    const QString problem = EditorOpenProblem(path);
    if (!problem.isEmpty()) {
        PromptError(problem);
        return false;
    }
    // Must be set before the calls below, which take the path from this member and not as an
    // argument.
    stationEditorFile = path;
    LoadEditorHeader();
    FillEditorTable();
    ShowEditorStation(n);
    // ShowEditorStation moves the cursor itself unless it returns early for a file that cannot be
    // shown. This puts the cursor on the row in that case too, as long as the table has such a
    // row.
    if (n >= 0 && n < names.rowCount())
        MoveCursor(n);
    return true;
}

void StationEditor::LoadEditorHeader() {
    // OpenStationEditor resets the header before calling this, so the reset values stay in view
    // when the file cannot be shown.
    if (!EditorFileShowable(stationEditorFile))
        return;
    // The header is the file's first 219 bytes; the records after it are not read for it.
    const QByteArray text = EditorFileHead(stationEditorFile);
    ClearEditorHeader();
    HeaderToEditor(text);
}

void StationEditor::FillEditorTable() {
    // Loading resets the model and the lines after it drop the current row. Without the flag the
    // table's handler could load a record in the middle of this.
    movingCursor_ = true;
    names.Load(stationEditorFile);
    // No row is current afterwards. Handlers therefore read CursorRow() before calling this and
    // set the cursor again through ShowEditorStation.
    table.setCurrentIndex({});
    table.clearSelection();
    movingCursor_ = false;
}

void StationEditor::MoveCursor(int row) {
    // The table's handler would show the record a second time.
    movingCursor_ = true;
    table.setCurrentIndex(names.index(row, 0));
    // The flag can be dropped at once, because the signal is delivered directly, while
    // setCurrentIndex is still running.
    movingCursor_ = false;
}

void StationEditor::ShowEditorStation(int n) {
    if (!EditorFileShowable(stationEditorFile))
        return;
    // Counted in the file on each call, not taken from the table, so records added or removed
    // since the table was loaded are seen. With a count of 3, indexes 0 to 2 are accepted.
    const int count = CountStationRecords(stationEditorFile);
    if (n >= 0 && n < count) {
        ClearEditorRecord();
        // Only the record shown is read, not the whole file.
        SetRecordFields(EditorRecordFromText(ReadStationRecord(stationEditorFile, n)));
        MoveCursor(n);
    } else {
        // The index in the message counts from 0, while the table's first column counts from 1.
        PromptOK(tr_("There is no such Station index = ") + QString::number(n) + QStringLiteral(" in file ") +
                 stationEditorFile);
    }
}

// False means that something was refused or could not be written and the user has been told. True
// also covers the cases with nothing to save: no records, an `n` out of range, or a failure
// without a reason. The file is touched only after all checks and both conversions have passed.
bool StationEditor::SaveEditorStation(int n) {
    const int count = CountStationRecords(stationEditorFile);
    if (count < 1 || n < 0 || n >= count)
        return true;
    // A date that the field cannot read would be written as blanks; say so instead.
    for (const DropDate* d : {&h10, &tx2Cdate, &tx2Wdate, &tx2Zdate}) {
        // The first unreadable date stops the save, so the user gets one message at a time. It
        // names the field by the same caption as the window shows.
        const QString why = d->Refusal();
        if (!why.isEmpty()) {
            PromptExclamation(TrimBoth(EditorCaption(d->objectName().toLatin1().constData())) +
                              QStringLiteral(": ") + why + QStringLiteral(" Nothing was saved."));
            return false;
        }
    }
    if (!RefuseImpossibleRecord())
        return false;
    // The record is built only if the header was, so `built` holds the first reason found. Both
    // texts are complete before SaveEditorRecord runs, so a refused value cannot leave the file
    // with a new header and an old record.
    QByteArray header, record;
    Result built = EditorToHeader(header);
    if (built)
        built = EditorToRecord(record);
    if (!built) {
        PromptExclamation(built.Reason());
        return false;
    }
    if (const Result saved = SaveEditorRecord(stationEditorFile, n, header, record); !saved) {
        // A failure with an empty reason is passed over without a message and counts as handled,
        // but the file is not added to writtenFiles.
        if (saved.Reason().isEmpty())
            return true;
        PromptError(saved.Reason());
        return false;
    }
    writtenFiles << stationEditorFile;
    return true;
}

void StationEditor::DeleteEditorStation(int n) {
    // Three outcomes: a deleted record is noted in writtenFiles, a failure with a reason is shown,
    // and one without a reason is silent. Nothing is returned, so OnDelete reloads the table in
    // each case.
    const Result deleted = DeleteStationRecord(stationEditorFile, n);
    if (deleted)
        writtenFiles << stationEditorFile;
    else if (!deleted.Reason().isEmpty())
        PromptError(deleted.Reason());
}

// True means the work may go on; false means the record was refused and the user has already seen
// why, so callers just return.
bool StationEditor::RefuseImpossibleRecord() const {
    const QString why = EditorRecordRefusal(RecordFields());
    if (why.isEmpty())
        return true;
    PromptExclamation(why);
    return false;
}

// Writes the header and the one record in the fields to `path`. stationEditorFile is neither used
// nor changed, so the dialog goes on working with the file it had open.
bool StationEditor::WriteEditorFile(const QString& path) {
    if (!RefuseImpossibleRecord())
        return false;
    QByteArray header, record;
    // Each step runs only if the one before succeeded, so `written` ends with the first failure
    // and its reason is the one shown.
    Result written = EditorToHeader(header);
    if (written)
        written = EditorToRecord(record);
    if (written)
        written = WriteEditorFileText(path, header, record);
    if (!written) {
        PromptError(written.Reason());
        return false;
    }
    writtenFiles << path;
    return true;
}

// ---------------------------------------------------------------- handlers

void StationEditor::OnClose() {
    // Closing does not save what is in the fields. The result is Accepted whether or not a file
    // was written; writtenFiles tells the difference.
    done(QDialog::Accepted);
}

void StationEditor::OnSaveStation() {
    // Read before the table is filled again, since that drops the current row.
    const int n = CursorRow();
    if (n < 0)
        return;
    // A refused value stays in its field for the user to correct.
    if (!SaveEditorStation(n))
        return;
    // The station name may have changed, so the names are loaded again. Showing the record
    // afterwards reads it back from disk, so the fields show what the file now holds.
    FillEditorTable();
    ShowEditorStation(n);
}

void StationEditor::OnCopyOrAdd() {
    // With no file opened, or one that has been removed since, the button does nothing.
    if (stationEditorFile.isEmpty() || !QFileInfo(stationEditorFile).isFile())
        return;
    const int n = CursorRow();
    if (n < 0)
        return;
    // Stays -1 unless a copy was made. This number and not the Result decides whether the file
    // counts as written; the reason is shown only when there is no copy.
    int copied = -1;
    const Result copy = CopyEditorRecord(stationEditorFile, n, copied);
    if (copied >= 0)
        writtenFiles << stationEditorFile;
    else if (!copy.Reason().isEmpty())
        PromptError(copy.Reason());
    FillEditorTable();
    // Shows the file's last record: with 4 records after the copy, that is index 3. This also
    // happens when no copy was made.
    ShowEditorStation(CountStationRecords(stationEditorFile) - 1);
}

void StationEditor::OnDelete() {
    const int n = CursorRow();
    if (n < 0)
        return;
    DeleteEditorStation(n);
    FillEditorTable();
    // The fields must show a record that still exists, so "Save Station" saves what is shown: the
    // one that moved up into the deleted one's place, or the last.
    const int count = CountStationRecords(stationEditorFile);
    // With 5 records, deleting index 1 shows the new index 1, formerly 2; deleting index 4 leaves
    // 4 records, and min(4, 3) shows index 3. When none is left the fields keep their values, but
    // SaveEditorStation writes nothing for a file without records.
    if (count >= 1)
        ShowEditorStation(std::min(n, count - 1));
}

void StationEditor::OnTableRow(int row) {
    // A cleared current index arrives as row -1 and must not lead to the message about a missing
    // station.
    if (row >= 0)
        ShowEditorStation(row);
}

// ---------------------------------------------------------------- the table of names

void EditorNamesModel::Load(const QString& path) {
    // The data may change only between the begin and end calls, which make the views forget their
    // old rows. The end call is reached on every path, also when the file cannot be read, and the
    // table is then empty.
    beginResetModel();
    names_.clear();
    count_ = 0;
    QFile f(path);
    const int count = CountStationRecords(path);
    // The header takes the room of one record at the front of the file, so record 0 starts one
    // record size in.
    if (count >= 1 && OpenRegularFile(f) && f.seek(StationTxtRecordSize)) {
        // One pass over the records in pieces; only the name fields are kept.
        const StationFieldDef& f4A = *FindStationField("4A");
        // The product is formed in qsizetype, so a large count does not overflow an int.
        names_.reserve(qsizetype(count) * f4A.width);
        constexpr int kPiece = 4096;
        // One buffer serves every piece, which bounds the memory however long the file is. It
        // needs no initial value, since only bytes that read() has filled are looked at.
        QByteArray piece(qsizetype(StationTxtRecordSize) * kPiece, Qt::Uninitialized);
        while (count_ < count) {
            // The last piece is cut to what remains: 5000 records are read as 4096 and then 904.
            const qint64 want = qint64(StationTxtRecordSize) * std::min(kPiece, count - count_);
            const qint64 read = f.read(piece.data(), want);
            // Counts whole records only. A read error (-1) gives 0, and the bytes of a record that
            // is cut off at the end are left out.
            const int got = read > 0 ? int(read / StationTxtRecordSize) : 0;
            for (int i = 0; i < got; ++i)
                names_.append(piece.constData() + qsizetype(StationTxtRecordSize) * i + f4A.offset,
                              f4A.width);
            count_ += got;
            // A short read means the file ended early or failed; going on could loop forever with
            // nothing gained. count_ holds the rows really read, so names_ is still exactly count_
            // times the field width long, which data() relies on.
            if (read != want)
                break;
        }
    }
    endResetModel();
}

void EditorNamesModel::Clear() {
    beginResetModel();
    names_ = QByteArray();
    count_ = 0;
    endResetModel();
}

int EditorNamesModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no rows below them.
    return parent.isValid() ? 0 : count_;
}

int EditorNamesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant EditorNamesModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    // Past this test count_ is at least 1, which the division further down needs.
    if (!index.isValid() || row < 0 || row >= count_)
        return {};
    // Every role but the text itself is answered by StationRowStyle, from the row alone, so both
    // columns look alike.
    if (role != Qt::DisplayRole)
        return StationRowStyle(row, role);
    if (index.column() == 0)
        return QString::number(row + 1);
    // The names lie end to end in equal pieces, so the width follows from the total: 60 bytes for
    // 3 rows make 20, and row 2 is bytes 40 to 59.
    const int width = int(names_.size() / count_);
    // Cut by bytes first and decoded after, because the field width counts bytes and a UTF-8
    // letter may take several. Trimming removes the padding around the name.
    return QString::fromUtf8(TrimBoth(names_.mid(qsizetype(width) * row, width)));
}

QVariant EditorNamesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Section 0 has to give an empty string of its own; the base class would show the number 1 as
    // its title.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && (section == 0 || section == 1))
        return section == 0 ? QString() : QStringLiteral("Station name");
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace msstation
