// The entry and header dialogs offscreen: their grids and pages, what OK writes (and does not
// write) into an entry, the mask copied from the shipped mask database, the point dialog, and the
// states kept between openings.
#include "tests/common/TestUtil.h"
#include "tests/support/FieldTyping.h"
#include "tests/support/HcmTestUtil.h"
#include "tests/support/TestSeams.h"

#include "fsmodel/AppCFG.h"
#include "fsmodel/CodeLists.h"
#include "fsmodel/HcmPack.h"
#include "fsviews/DlgState.h"
#include "fsviews/EntryDialogs.h"
#include "fsviews/EntryPages.h"
#include "fsviews/FieldEditors.h"
#include "fsviews/HcmViews.h"
#include "fsviews/LayGridCNV.h"
#include "fsviews/LayGridCpXp.h"
#include "fsviews/LayGridFA.h"
#include "maskdb/MaskDlg.h"
#include "maskdb/MaskSchema.h"
#include "uikit/Editors.h"
#include "uikit/ImageList.h"
#include "uikit/Layout.h"
#include "uikit/WindowState.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace HCMFS;
using namespace fsviews;
using namespace uikit;
using namespace fsmodel;

namespace {

// The countries of the demo file and the fixtures, which the co-ordination reference names.
struct CountriesScope {
    // Clearing before adding leaves just these three countries in the shared list, whatever a
    // previous test left there. The destructor clears it again, so a test must keep this object
    // alive as long as its dialogs check a country.
    CountriesScope() {
        CodeLists::Clear();
        CodeLists::Add(CodeList("4B", QStringList{"KEN", "TZA", "HRV"}));
    }
    ~CountriesScope() { CodeLists::Clear(); }
};

// The explicit conversion lets one helper serve a plain bool as well as a result type that does
// not convert to bool by itself inside an EXPECT macro.
template <class R> bool Loaded(R result) {
    return bool(result);
}

// Reads the captions from the model by logical column, so a user's reordering of the header
// sections would not change the result.
QStringList Captions(const QTableView* grid) {
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        out << grid->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// The codes come in the order of the grid's field list, so a comparison with an expected list also
// checks the order of the rows.
QStringList Codes(const LayGridCNV* grid) {
    QStringList out;
    for (const FldCVE& f : grid->fields)
        out << f.code;
    return out;
}

// Assigns each value list straight to the field, past the dialogs and their number checks, which
// is how texts such as "abc" get into an entry. The pointer from FindFld is used at once, so each
// code given must be one the entry has.
void SetValues(HcmEntry& e, const QList<QPair<QString, QStringList>>& values) {
    for (const auto& [code, vals] : values)
        e.FindFld(code)->val = vals;
}

// An entry with the texts a store must not touch: "7.50" and a non-number in the mask, pattern
// lists of unequal length, a non-number in a pattern.
HcmEntry AwkwardEntry() {
    // The co-polar lists hold four angles and three attenuations, so the grid pairs them as 0/0,
    // 10/3 and 2.34/5.67. The angle 30 has no partner: it survives as long as the pattern is not
    // stored and is dropped once it is. The cross-polar lists pair as 10/1, 10/2 and x/3, with the
    // attenuation 4 left over. Its two equal angles show whether an edit goes by row or by angle.
    // The mask text "1e1" is a number, shown as 10 when editable.
    HcmEntry e;
    e.FromTxt("TX;7.5;G;A;FX;CO;P;01032025;Voi Hill;KEN;038E340003S2400;1139;28M0D7W;Maker;Type-1;STM-1");
    SetValues(e, {{"7Gf1", {"7.50"}},
                  {"7Ga1", {"abc"}},
                  {"7Gf2", {"-28"}},
                  {"7Ga2", {"1e1"}},
                  {"9XCPan", {"0", "10", "2.34", "30"}},
                  {"9XCPat", {"0", "3", "5.67"}},
                  {"9XXPan", {"10", "10", "x"}},
                  {"9XXPat", {"1", "2", "3", "4"}}});
    return e;
}

// Every entry the round trip runs over: the demo file's, the fixtures' and the awkward one.
QList<QPair<std::string, HcmEntry>> AllEntries() {
    // Each entry is named after its file and its index, as in "demo_links.txt #0". The round trip
    // test looks at the start of that name to tell the demo entries from the fixtures.
    QList<QPair<std::string, HcmEntry>> out;
    const QString demo = QStringLiteral(HCM_SOURCE_DIR "/data/HCM/demo_links.txt");
    for (const QString& path :
         {demo, TestDataPath("fsmodel/hcm_roundtrip.txt"), TestDataPath("fsmodel/hcm_irregular.txt")}) {
        HcmPack pack;
        EXPECT_TRUE(Loaded(pack.LoadTxt(path))) << path.toStdString();
        for (int n = 0; n < pack.GetCount(); ++n)
            out.append(
                {QFileInfo(path).fileName().toStdString() + " #" + std::to_string(n), pack.GetEntry(n)});
    }
    // Guards against files that load but give few entries or none, which would let the loop over
    // them pass without checking much.
    EXPECT_GE(out.size(), 10);
    out.append({"awkward", AwkwardEntry()});
    return out;
}

void SelectRow(QTableView* grid, int row) {
    // EditPoint and DeletePoint of the pattern grids take the current row as their target, so the
    // current index is set here rather than a selection.
    grid->setCurrentIndex(grid->model()->index(row, 0));
}

// The program folder with mask.db made from the shipped text files, as at the first opening.
struct ShippedMaskDb {
    // Holds mask.db and the CSV files it is made from, so this object has to stay alive while a
    // test opens mask dialogs.
    TempProgramFolder program;
    ShippedMaskDb() {
        const QDir csv(QStringLiteral(HCM_SOURCE_DIR "/data/CSV"));
        for (const QString& name : csv.entryList(QDir::Files)) {
            // QFile::copy neither creates a folder nor overwrites a file. Writing an empty file
            // first brings the CSV folder into being, and removing it frees the name for the copy.
            program.write("CSV/" + name, QByteArray());
            QFile::remove(program.file("CSV/" + name));
            EXPECT_TRUE(QFile::copy(csv.filePath(name), program.file("CSV/" + name)));
        }
        // The answer has to be queued before the mask dialog is constructed, because the
        // construction alone makes mask.db; the dialog is never run.
        ScriptedPrompter prompter;
        prompter.Answer(0);
        maskdb::MaskDlg made(TwoCveList::SpectrumMask());
        EXPECT_TRUE(QFileInfo::exists(program.file("mask.db")));
    }
};

// The first mask of the tree: its item in a mask dialog.
QTreeWidgetItem* FirstMask(maskdb::MaskDlg& d, int skip = 0) {
    // Walks the nodes in the order of their container and counts only those of kind MSK: the &&
    // keeps skip from going down on other nodes. With skip = 0 the first mask matches, with skip =
    // 1 the first one lowers it to 0 and the second matches. The result is null when there are too
    // few masks.
    for (auto it = d.db.nodes.cbegin(); it != d.db.nodes.cend(); ++it)
        if (it.value().kind == int(maskdb::MaskNodeKind::MSK) && skip-- == 0)
            return d.ItemOf(it.key());
    return nullptr;
}

// The points the first mask gives, as the entry's texts.
std::map<QString, QStringList> FirstMaskTexts(int skip = 0) {
    // Picks the mask in a real dialog and clicks OK without running it modally, then reads the
    // fields the dialog filled. The tests take their expected values from here, so they hold no
    // numbers of the mask database themselves.
    maskdb::MaskDlg d(TwoCveList::SpectrumMask());
    d.tree.setCurrentItem(FirstMask(d, skip));
    d.ok.click();
    std::map<QString, QStringList> out;
    for (const CvePair& p : d.fields) {
        // The entry's empty mask fields hold no value and stay so.
        auto text = [](const QVariant& v) {
            // A double becomes the short text a store writes, so -28.0 gives "-28". Anything else
            // becomes an empty list, which is a field without a value and not the same as a list
            // with one empty text.
            return v.typeId() == QMetaType::Double ? QStringList{QString::number(v.toDouble())}
                                                   : QStringList{};
        };
        out[p.a.code] = text(p.a.val);
        out[p.b.code] = text(p.b.val);
    }
    return out;
}

// Every field of `after` equals `before`'s but the ones listed, which hold the values given.
void ExpectFields(const HcmEntry& after, const HcmEntry& before,
                  const std::map<QString, QStringList>& changed) {
    // Compares whole value lists, so a lost or added element counts as a difference too. An empty
    // map demands that no field changed at all.
    for (qsizetype i = 0; i < before.flds.size(); ++i) {
        const QString code = before.flds.valueAt(i).code();
        const auto found = changed.find(code);
        const QStringList want =
            found != changed.end() ? found->second : QStringList(before.flds.valueAt(i).val);
        EXPECT_EQ(QStringList(after.GetFld(code).val), want) << code.toStdString();
    }
}

} // namespace

TEST(EntryDialogs, GridsPagesAndDialogsAsBuilt) {
    LayGridFA fa(true);
    EXPECT_EQ(Captions(fa.grid), (QStringList{"Code", "Frequency, MHz", "Code", "Attenuation, bB"}));
    EXPECT_EQ(fa.btn_mask->text(), "Select Mask ...");
    EXPECT_TRUE(fa.btn_mask->font().bold());
    for (int c : {0, 2})
        EXPECT_GE(fa.grid->horizontalHeader()->sectionSize(c), 50);
    for (int c : {1, 3})
        EXPECT_GE(fa.grid->horizontalHeader()->sectionSize(c), 250);
    LayGridCpXp cp(true);
    EXPECT_EQ(Captions(cp.grid), (QStringList{"Angle", "Attenuation"}));

    LayEntryGeneral general(true);
    // The co-ordinates appear as 4C1 and 4C2; the combined field 4C has no row of its own.
    EXPECT_EQ(Codes(general.cnv),
              (QStringList{"4A", "1A", "1A1", "0A", "4C1", "4C2", "9A", "9B",  "9D", "4Z", "9L",
                           "6A", "6B", "6Z",  "1Z", "4B",  "13X", "2C", "13Y", "2W", "2Z", "13Z"}));
    LayEntryEquip equip(false);
    EXPECT_EQ(Codes(equip.cnv),
              (QStringList{"7H", "7I", "8B", "8B3", "7G1", "7G2", "9H", "7K", "7A", "7G3"}));
    EXPECT_EQ(equip.label->text(), " Transmitter spectrum mask or receiver selectivity mask:");
    // The six pairs run from 7Gf1/7Ga1 to 7Gf6/7Ga6, so checking the last one shows that the
    // numbering starts at 1 and ends at 6.
    EXPECT_EQ(equip.fa->pairs.size(), 6);
    EXPECT_EQ(equip.fa->pairs[5].a.code, "7Gf6");
    EXPECT_EQ(equip.fa->pairs[5].b.code, "7Ga6");
    EXPECT_EQ(equip.splitter->widget(0), equip.cnv);
    EXPECT_EQ(equip.label->parentWidget(), equip.fa->parentWidget()); // the caption moves with the grid
    LayEntryAnt ant(true);
    EXPECT_EQ(Codes(ant.cnv), (QStringList{"9XM", "9XT", "9Y", "9XFU", "9XFL", "9X1", "9Xptcp", "9Xcpsize",
                                           "9Xptxp", "9Xxpsize"}));
    EXPECT_EQ(ant.tab->tabText(0), "Co-polar");
    EXPECT_EQ(ant.tab->tabText(1), "Cross-polar");
    // Both tabs use the same grid class and differ only in the pattern they are given. Mixed up
    // codes would show and store one pattern under the other's caption.
    EXPECT_EQ(ant.cp->pattern.anCode, "9XCPan");
    EXPECT_EQ(ant.cp->pattern.atCode, "9XCPat");
    EXPECT_EQ(ant.xp->pattern.anCode, "9XXPan");
    EXPECT_EQ(ant.xp->pattern.atCode, "9XXPat");

    // The scale is fixed while the dialogs are constructed, so the sizes and button positions
    // below can be compared as exact pixels. It is set back to 0 straight after, before the
    // checks, so that no later test inherits it.
    SetLayoutScale(1.0);
    EntryEditDlg edit(true);
    EntryViewDlg view;
    PackHeadViewDlg head;
    CoEntryEditDlg co(true);
    SetLayoutScale(0);
    EXPECT_EQ(edit.windowTitle(), "Entry Edit Dlg");
    EXPECT_EQ(co.windowTitle(), "Entry Edit Dlg");
    EXPECT_EQ(view.windowTitle(), "Entry View Dlg");
    EXPECT_EQ(head.windowTitle(), "Head View Dlg-");
    // The dialogs with the Equipment page are higher, so its fields show above the mask.
    EXPECT_EQ(edit.size(), QSize(472, 520));
    EXPECT_EQ(view.size(), QSize(472, 520));
    EXPECT_EQ(co.size(), QSize(472, 380));
    EXPECT_EQ(head.size(), QSize(396, 292));
    // The buttons are placed from the lower right corner: OK starts at x = 472 - 80 - 64 = 328 and
    // y = 520 - 8 - 28 = 484, Cancel at x = 404. OK ends at 392, which leaves 12 pixels between
    // them.
    EXPECT_EQ(edit.ok.geometry(), QRect(472 - 80 - 64, 520 - 8 - 28, 64, 28));
    EXPECT_EQ(edit.cancel.geometry(), QRect(472 - 4 - 64, 520 - 8 - 28, 64, 28));
    EXPECT_EQ(co.ok.geometry(), QRect(472 - 80 - 64, 380 - 8 - 28, 64, 28));
    EXPECT_TRUE(edit.ok.isDefault());
    for (QTabWidget* t : {&edit.tab, &view.tab}) {
        ASSERT_EQ(t->count(), 3);
        EXPECT_EQ(t->tabText(0), "General");
        EXPECT_EQ(t->tabText(1), "Equipment");
        EXPECT_EQ(t->tabText(2), "Antenna");
    }
    EXPECT_EQ(co.tab.count(), 1);
    EXPECT_EQ(co.tab.tabText(0), "General");
    // A new dialog remembers no mask node; 0 is what the first mask dialog opened from it starts
    // with.
    EXPECT_EQ(edit.lastMaskNode, 0);
    EXPECT_FALSE(edit.IsModified());
}

// Shown and OK without edits, every entry keeps its text form byte for byte. An entry whose texts
// an editor refuses (the irregular fixture) cannot be OK'd; it is stored as if it had been.
TEST(EntryDialogs, UntouchedOkKeepsEveryEntry) {
    InControl control(false);
    CountriesScope countries;
    for (const auto& [name, original] : AllEntries()) {
        SCOPED_TRACE(name);
        // rfind with start position 0 can match only at the beginning, which makes this a test for
        // the prefix.
        const bool demo = name.rfind("demo_links", 0) == 0;
        HcmEntry entry = original;
        {
            // Each dialog gets a prompter and a runner of its own, so the text reported on a
            // failure belongs to this dialog and no queued step reaches the next one.
            ScriptedPrompter prompter;
            ScriptedModalRunner runner;
            // The press is queued before the dialog runs, since RunModalOK does not return until
            // the dialog is closed.
            runner.PressOk();
            EntryEditDlg dlg(true);
            dlg.ShowEntry(entry);
            const bool ok = RunModalOK(dlg);
            // The other fixtures may be refused, so their result is not checked. For these entries
            // an acceptance is required, or the store below would no longer show what a real OK
            // does.
            if (demo || name == "awkward") {
                EXPECT_TRUE(ok) << prompter.LastText().toStdString();
            }
            dlg.StoreRecord(entry);
            EXPECT_FALSE(dlg.IsModified());
            EXPECT_FALSE(dlg.UpdateModified());
        }
        // The text form is compared first, then each field's value list, so a change that the
        // joined text might not show is caught as well.
        EXPECT_EQ(entry.ToTxt(), original.ToTxt());
        ExpectFields(entry, original, {});
        {
            ScriptedPrompter prompter;
            ScriptedModalRunner runner;
            runner.PressOk();
            CoEntryEditDlg dlg(true);
            dlg.ShowEntry(entry);
            // Here OK has to work for the irregular entries too, unlike in the full editor above.
            EXPECT_TRUE(RunModalOK(dlg)) << prompter.LastText().toStdString();
            dlg.StoreRecord(entry);
            EXPECT_FALSE(dlg.IsModified());
        }
        EXPECT_EQ(entry.ToTxt(), original.ToTxt());
        ExpectFields(entry, original, {});
    }
}

TEST(EntryDialogs, EditActionsWriteWhatChanged) {
    InControl control(false);
    ShippedMaskDb db;
    // Read once before the cases, from the same database their mask dialogs use. The map has an
    // item for each field the mask dialog fills, so a field the mask gives no value for is
    // expected to end up empty in the entry.
    const std::map<QString, QStringList> mask = FirstMaskTexts();
    // Makes sure the mask has at least a second point; with an almost empty mask the cases below
    // could hardly tell a copied mask from a cleared one.
    ASSERT_FALSE(mask.at("7Gf2").isEmpty());

    using Step = std::function<void(ScriptedModalRunner&, EntryEditDlg&)>;
    // One user session on the awkward entry. The member edit says whether the dialog is built
    // editable, after lists only the fields that must differ from the original, and modified is
    // the state expected when the dialog has closed. The list prompts is compared exactly, so a
    // case that leaves it out also demands that no message appears.
    struct Case {
        const char* name;
        bool edit;
        Step script; // queues the user's steps, the entry editor's OK or Cancel included
        std::map<QString, QStringList> after;
        bool modified;
        QStringList prompts = {};
    };
    auto cp = [](EntryEditDlg& d) { return d.ant->cp; };
    auto xp = [](EntryEditDlg& d) { return d.ant->xp; };
    // Queues the filling of the point dialog and the OK that closes it, but not the entry editor's
    // own press, which the caller adds. A null text leaves that field untouched, so its exact
    // value has to survive.
    auto pointDlg = [](ScriptedModalRunner& r, const char* angle, const char* atten) {
        r.ThenAs<AntCpXpEditDlg>([angle, atten](AntCpXpEditDlg& p) {
            if (angle)
                p.ed_Angle.setText(angle);
            if (atten)
                p.ed_Attenuation.setText(atten);
        });
        r.PressOk();
    };
    std::map<QString, QStringList> maskAfter = mask;

    // The steps are queued in the order in which the dialogs open and close. A step for the entry
    // editor opens a second dialog from inside, so that dialog's step and its press come next, and
    // the press for the entry editor is last. In the mask cases, for example, the first press
    // answers the mask dialog and the second one the entry.
    const QList<Case> cases{
        {"one mask value typed",
         true,
         [](ScriptedModalRunner& r, EntryEditDlg&) {
             r.ThenAs<EntryEditDlg>([](EntryEditDlg& d) {
                  // Row 2 is the third mask point and column 0 its frequency, hence 7Gf3. The
                  // decimal comma is accepted and stored as a point, while the neighbouring "7.50"
                  // and "abc" keep their exact texts.
                  Type(d.equip->fa->PointEditor(2, 0), "1,5");
              }).PressOk();
         },
         {{"7Gf3", {"1.5"}}},
         true},
        {"mask chosen, OK", true,
         [](ScriptedModalRunner& r, EntryEditDlg&) {
             r.ThenAs<EntryEditDlg>([](EntryEditDlg& d) { d.equip->fa->btn_mask->click(); });
             r.ThenAs<maskdb::MaskDlg>([](maskdb::MaskDlg& m) {
                  m.tree.setCurrentItem(FirstMask(m));
              }).PressOk();
             r.PressOk();
         },
         maskAfter, true},
        {"mask chosen, entry cancelled",
         true,
         [](ScriptedModalRunner& r, EntryEditDlg&) {
             r.ThenAs<EntryEditDlg>([](EntryEditDlg& d) { d.equip->fa->btn_mask->click(); });
             r.ThenAs<maskdb::MaskDlg>([](maskdb::MaskDlg& m) {
                  m.tree.setCurrentItem(FirstMask(m));
              }).PressOk();
             // The chosen mask is already in the dialog and marks it modified, but without OK the
             // loop below does not call StoreRecord, so the entry stays as it was.
             r.PressCancel();
         },
         {},
         true},
        {"mask dialog cancelled",
         true,
         [](ScriptedModalRunner& r, EntryEditDlg&) {
             r.ThenAs<EntryEditDlg>([](EntryEditDlg& d) { d.equip->fa->btn_mask->click(); });
             r.ThenAs<maskdb::MaskDlg>([](maskdb::MaskDlg& m) {
                  // A mask is made current here and still has no effect, because the dialog's
                  // fields are taken over only on its OK.
                  m.tree.setCurrentItem(FirstMask(m));
              }).PressCancel();
             r.PressOk();
         },
         {},
         false},
        {"point edited on the current row",
         true,
         [&](ScriptedModalRunner& r, EntryEditDlg& d) {
             // The row is chosen before the dialog runs, which works because ShowEntry has already
             // filled the grid. Row 1 is the pair 10/3; the angle becomes 15 and the attenuation
             // stays. Storing the pattern also drops the angle 30 without a partner and writes the
             // count 3.
             SelectRow(cp(d)->grid, 1);
             r.ThenAs<EntryEditDlg>([&](EntryEditDlg& d) { cp(d)->EditPoint(); });
             pointDlg(r, "15", nullptr);
             r.PressOk();
         },
         {{"9XCPan", {"0", "15", "2.34"}}, {"9XCPat", {"0", "3", "5.67"}}, {"9Xcpsize", {"3"}}},
         true},
        {"point dialog OK untouched keeps 2.34",
         true,
         [&](ScriptedModalRunner& r, EntryEditDlg& d) {
             SelectRow(cp(d)->grid, 2);
             r.ThenAs<EntryEditDlg>([&](EntryEditDlg& d) { cp(d)->EditPoint(); });
             // The dialog shows 2.34 and 5.67 rounded to one decimal. Left untouched, the fields
             // give back the exact values, so the point does not become 2.3/5.7. The OK still
             // counts as an edit, and the pattern is stored as its three pairs with their count.
             r.ThenAs<AntCpXpEditDlg>([](AntCpXpEditDlg& p) {
                 EXPECT_EQ(p.ed_Angle.text(), "2.3");
                 EXPECT_EQ(p.ed_Attenuation.text(), "5.7");
             });
             r.PressOk();
             r.PressOk();
         },
         {{"9XCPan", {"0", "10", "2.34"}}, {"9XCPat", {"0", "3", "5.67"}}, {"9Xcpsize", {"3"}}},
         true},
        {"point added at an existing angle replaces it",
         true,
         [&](ScriptedModalRunner& r, EntryEditDlg&) {
             // The angle 10 exists already, so its attenuation 3 becomes 7 in place and the count
             // stays 3 instead of growing to 4.
             r.ThenAs<EntryEditDlg>([&](EntryEditDlg& d) { cp(d)->AddPoint(); });
             pointDlg(r, "10", "7");
             r.PressOk();
         },
         {{"9XCPan", {"0", "10", "2.34"}}, {"9XCPat", {"0", "7", "5.67"}}, {"9Xcpsize", {"3"}}},
         true},
        {"point added at a new angle",
         true,
         [&](ScriptedModalRunner& r, EntryEditDlg&) {
             // The new pair 45/20.5 comes last and the count becomes 4. The points are not sorted
             // by angle: 2.34 stays behind 10.
             r.ThenAs<EntryEditDlg>([&](EntryEditDlg& d) { cp(d)->AddPoint(); });
             pointDlg(r, "45", "20,5");
             r.PressOk();
         },
         {{"9XCPan", {"0", "10", "2.34", "45"}}, {"9XCPat", {"0", "3", "5.67", "20.5"}}, {"9Xcpsize", {"4"}}},
         true},
        {"point dialog cancelled",
         true,
         [&](ScriptedModalRunner& r, EntryEditDlg& d) {
             SelectRow(cp(d)->grid, 1);
             r.ThenAs<EntryEditDlg>([&](EntryEditDlg& d) { cp(d)->EditPoint(); });
             // Since no point changed, the pattern is not stored when the entry editor is OK'd,
             // and even the angle 30 without a partner stays in its list.
             r.ThenAs<AntCpXpEditDlg>([](AntCpXpEditDlg& p) { p.ed_Angle.setText("99"); }).PressCancel();
             r.PressOk();
         },
         {},
         false},
        {"Del answered No",
         true,
         [&](ScriptedModalRunner& r, EntryEditDlg& d) {
             SelectRow(cp(d)->grid, 1);
             r.ThenAs<EntryEditDlg>([&](EntryEditDlg& d) {
                 // A prompter created inside the step takes the question for itself. The outer
                 // prompter does not see it, which is why this case expects no prompts although
                 // "Delete?" was asked.
                 ScriptedPrompter prompter;
                 prompter.AnswerButton("No");
                 cp(d)->DeletePoint();
                 EXPECT_EQ(prompter.Texts(), QStringList{"Delete?"});
             });
             r.PressOk();
         },
         {},
         false},
        {"Del answered Yes",
         true,
         [&](ScriptedModalRunner& r, EntryEditDlg& d) {
             // The first pair 0/0 goes from both lists at once, leaving 10/3 and 2.34/5.67 and the
             // count 2.
             SelectRow(cp(d)->grid, 0);
             r.ThenAs<EntryEditDlg>([&](EntryEditDlg& d) {
                 ScriptedPrompter prompter;
                 prompter.AnswerButton("Yes");
                 cp(d)->DeletePoint();
             });
             r.PressOk();
         },
         {{"9XCPan", {"10", "2.34"}}, {"9XCPat", {"3", "5.67"}}, {"9Xcpsize", {"2"}}},
         true},
        {"equal angles: the chosen row is edited",
         true,
         [&](ScriptedModalRunner& r, EntryEditDlg& d) {
             // Rows 0 and 1 both have the angle 10. Only the attenuation of row 1 changes, from 2
             // to 9, while a search by angle would have hit row 0. The stored pattern writes the
             // angle "x" as an empty text and drops the attenuation 4 that has no angle.
             SelectRow(xp(d)->grid, 1);
             r.ThenAs<EntryEditDlg>([&](EntryEditDlg& d) { xp(d)->EditPoint(); });
             pointDlg(r, nullptr, "9");
             r.PressOk();
         },
         {{"9XXPan", {"10", "10", ""}}, {"9XXPat", {"1", "9", "3"}}, {"9Xxpsize", {"3"}}},
         true},
        {"equal angles: the chosen row is deleted",
         true,
         [&](ScriptedModalRunner& r, EntryEditDlg& d) {
             // Deletes the pair 10/2 and keeps 10/1, the other point with the same angle.
             SelectRow(xp(d)->grid, 1);
             r.ThenAs<EntryEditDlg>([&](EntryEditDlg& d) {
                 ScriptedPrompter prompter;
                 prompter.AnswerButton("Yes");
                 xp(d)->DeletePoint();
             });
             r.PressOk();
         },
         {{"9XXPan", {"10", ""}}, {"9XXPat", {"1", "3"}}, {"9Xxpsize", {"2"}}},
         true},
        {"no current row: Edit and Del do nothing",
         true,
         [&](ScriptedModalRunner& r, EntryEditDlg&) {
             r.ThenAs<EntryEditDlg>([&](EntryEditDlg& d) {
                 ScriptedPrompter prompter;
                 // An invalid index clears the current row. No answer is queued, so a question
                 // asked by DeletePoint would show in the count.
                 cp(d)->grid->setCurrentIndex({});
                 cp(d)->EditPoint();
                 cp(d)->DeletePoint();
                 EXPECT_EQ(prompter.Count(), 0);
                 EXPECT_FALSE(cp(d)->IsModified());
             });
             r.PressOk();
         },
         {},
         false},
        {"read-only dialog after a mask chosen",
         false,
         [](ScriptedModalRunner& r, EntryEditDlg&) {
             // The mask button works in a read-only dialog too and opens the mask dialog. What is
             // chosen there must not reach the entry, although the entry editor is OK'd and
             // StoreRecord is called.
             r.ThenAs<EntryEditDlg>([](EntryEditDlg& d) {
                 EXPECT_EQ(d.equip->fa->PointEditor(0, 0), nullptr);
                 d.equip->fa->btn_mask->click();
                 QMenu menu;
                 d.ant->cp->GridMenu(menu);
                 EXPECT_TRUE(menu.isEmpty());
             });
             r.ThenAs<maskdb::MaskDlg>([](maskdb::MaskDlg& m) {
                  m.tree.setCurrentItem(FirstMask(m));
              }).PressOk();
             r.PressOk();
         },
         {},
         true},
        {"a value that is no number is refused",
         true,
         [](ScriptedModalRunner& r, EntryEditDlg&) {
             // Sets the text of the first attenuation directly, so the check is made by OK and not
             // while typing.
             r.ThenAs<EntryEditDlg>([](EntryEditDlg& d) { d.equip->fa->PointEditor(0, 1)->setText("1-2"); });
             r.PressOk();
             // A refused OK leaves the dialog open, so a second answer is needed to end it. The
             // Cancel also keeps StoreRecord from being called.
             r.PressCancel();
         },
         {},
         false,
         {"Invalid number !"}},
        {"the point dialog refuses a value that is no number",
         true,
         [&](ScriptedModalRunner& r, EntryEditDlg& d) {
             SelectRow(cp(d)->grid, 0);
             r.ThenAs<EntryEditDlg>([&](EntryEditDlg& d) { cp(d)->EditPoint(); });
             r.ThenAs<AntCpXpEditDlg>([](AntCpXpEditDlg& p) { p.ed_Angle.setText("--1"); }).PressOk();
             // The point dialog is still open after its refused OK. This Cancel closes it, and the
             // press after it goes to the entry editor.
             r.PressCancel();
             r.PressOk();
         },
         {},
         false,
         {"Invalid number !"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HcmEntry original = AwkwardEntry();
        HcmEntry entry = original;
        // The prompter and the runner exist before the dialog, so whatever the dialog asks or
        // opens is answered by them.
        ScriptedPrompter prompter;
        ScriptedModalRunner runner;
        EntryEditDlg dlg(c.edit);
        dlg.ShowEntry(entry);
        // Runs after ShowEntry because several scripts choose a row, and the rows exist only once
        // the entry is shown.
        c.script(runner, dlg);
        // The entry is written only after an accepted OK; the cancelled cases rely on this to
        // leave it unchanged.
        if (RunModalOK(dlg))
            dlg.StoreRecord(entry);
        // Both counts at zero mean that the queued steps met the dialogs they were meant for.
        // Without this a case expecting no change could pass because its dialog did not open as
        // planned.
        EXPECT_EQ(runner.leftOpen, 0);
        EXPECT_EQ(runner.wrongClass, 0);
        // A read-only dialog must report no modification even after a mask was chosen in it, hence
        // the "and" with edit. IsModified is compared for editable dialogs only.
        EXPECT_EQ(dlg.UpdateModified(), c.edit && c.modified);
        if (c.edit) {
            EXPECT_EQ(dlg.IsModified(), c.modified);
        }
        ExpectFields(entry, original, c.after);
        EXPECT_EQ(prompter.Texts(), c.prompts);
    }
}

TEST(EntryDialogs, CoEntryEditsOnlyTheAnswerFields) {
    InControl control(false);
    CoEntryEditDlg dlg(true);
    const HcmEntry original = AwkwardEntry();
    dlg.ShowEntry(original);
    LayGridCNV* grid = dlg.coEntry->cnv;
    ASSERT_EQ(grid->RowCount(), 22);
    for (int row = 0; row < grid->RowCount(); ++row) {
        const QString code = grid->fields[row].code;
        // Checks both directions: the three answer fields have an editor, and the other nineteen
        // rows have none.
        EXPECT_EQ(grid->RowEditor(row) != nullptr, code == "13Y" || code == "2Z" || code == "13Z")
            << code.toStdString();
    }
    Type(grid->RowEditor(grid->FindRow("13Z")), "Agreed");
    Type(grid->RowEditor(grid->FindRow("2Z")), "05.06.2025");
    HcmEntry entry = original;
    // The store is called without running the dialog; the values are taken from the row editors as
    // they stand.
    dlg.StoreRecord(entry);
    EXPECT_TRUE(dlg.IsModified());
    ExpectFields(entry, original, {{"13Z", {"Agreed"}}, {"2Z", {"05.06.2025"}}});

    CoEntryEditDlg readOnly(false);
    readOnly.ShowEntry(original);
    EXPECT_EQ(readOnly.coEntry->cnv->RowEditor(readOnly.coEntry->cnv->FindRow("13Z")), nullptr);
    HcmEntry untouched = original;
    // A store from a read-only dialog has to be harmless, since a caller may call it after OK
    // without asking whether the dialog was editable.
    readOnly.StoreRecord(untouched);
    EXPECT_FALSE(readOnly.UpdateModified());
    ExpectFields(untouched, original, {});
}

// At the dialog's first size the antenna patterns get rows of their own below the fields.
TEST(EntryDialogs, ThePatternsHaveRoomAtTheFirstSize) {
    EntryEditDlg dlg(true);
    dlg.ShowEntry(AwkwardEntry());
    dlg.ant->tab->setCurrentIndex(0);
    dlg.show();
    // The dialog's own tabs choose the Antenna page; the tab widget used above sits inside that
    // page and chooses the co-polar pattern.
    dlg.tab.setCurrentWidget(dlg.ant);
    // The layout gets its final sizes only when the pending events have run; the height read
    // before that would not be the one a user sees.
    QApplication::processEvents();
    const QTableView* grid = dlg.ant->cp->grid;
    EXPECT_GE(grid->viewport()->height(), 2 * grid->verticalHeader()->defaultSectionSize());
}

// The Equipment page of both entry dialogs keeps the six mask points and "Select Mask ..." in view
// below the caption: at the first size, larger, and with the splitter pulled down as far as it goes.
// Unless the splitter was pulled down, the equipment fields show rows above the caption too.
TEST(EntryDialogs, TheMaskPointsHaveRoomAtEverySize) {
    struct Case {
        const char* name;
        QSize size; // empty: the first size
        bool splitterDown;
    };
    const Case cases[] = {{"first size", {}, false},
                          {"900 x 600", {900, 600}, false},
                          {"first size, splitter down", {}, true},
                          {"900 x 600, splitter down", {900, 600}, true}};
    // Maps a widget's rectangle into the dialog's co-ordinates. The caption, the grid and the
    // button have different parents, so their own geometries could not be compared with each
    // other.
    auto rectIn = [](const QWidget* w, const QWidget* top) {
        return QRect(w->mapTo(top, QPoint(0, 0)), w->size());
    };
    for (const bool editable : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(editable ? "EntryEditDlg, " : "EntryViewDlg, ") + c.name);
            EntryViewDlg view;
            EntryEditDlg edit(true);
            // Both dialogs are constructed in each round, but only one is filled, shown and
            // measured. The cast gives the two branches the common type QDialog, so the checks
            // below need not be written twice.
            QDialog& dlg = editable ? static_cast<QDialog&>(edit) : view;
            QTabWidget& tab = editable ? edit.tab : view.tab;
            LayEntryEquip* page = editable ? edit.equip : view.equip;
            editable ? edit.ShowEntry(AwkwardEntry()) : view.ShowEntry(AwkwardEntry());
            dlg.show();
            // A default QSize is -1 x -1 and thus invalid, which is how the table says that the
            // dialog keeps its first size.
            if (c.size.isValid())
                dlg.resize(c.size);
            tab.setCurrentWidget(page);
            QApplication::processEvents();
            if (!c.size.isValid()) {
                // The expected size goes through LayoutPx, so the check holds at whatever layout
                // scale the test runs with.
                EXPECT_EQ(dlg.size(), LayoutPx(QSize(472, 520)));
                // It fits a 1366 x 768 screen with its frame and a task bar.
                EXPECT_LE(dlg.height(), 768 - 100);
            }
            if (!c.splitterDown) {
                // At least three whole rows of 7H ... 7G3, wholly above the mask's caption.
                const QTableView* fields = page->cnv->grid;
                ASSERT_GE(fields->model()->rowCount(), 3);
                EXPECT_TRUE(fields->isVisible());
                // The position of row 2 plus its height is the lower edge of the third row. If
                // that lies inside the viewport, the two rows above it are in view as well,
                // provided the grid is not scrolled.
                EXPECT_LE(fields->rowViewportPosition(2) + fields->rowHeight(2),
                          fields->viewport()->height());
                // A row without height would pass the check above while showing nothing.
                EXPECT_GT(fields->rowHeight(2), 0);
                EXPECT_LE(rectIn(fields, &dlg).bottom(), rectIn(page->label, &dlg).top());
            }
            if (c.splitterDown) {
                // Asks for the whole height for the fields and nothing for the mask, the most a
                // user could pull. What the lower pane keeps after that comes from its own least
                // size.
                page->splitter->setSizes({page->height(), 0});
                QApplication::processEvents();
            }
            const QTableView* grid = page->fa->grid;
            ASSERT_EQ(grid->model()->rowCount(), 6);
            // The same measure for the sixth and last mask point, checked with the splitter in
            // either position.
            EXPECT_LE(grid->rowViewportPosition(5) + grid->rowHeight(5), grid->viewport()->height());
            EXPECT_GT(grid->rowHeight(5), 0);

            const QPushButton* button = page->fa->btn_mask;
            const QRect buttonRect = rectIn(button, &dlg);
            const QRect captionRect = rectIn(page->label, &dlg);
            EXPECT_TRUE(button->isVisible());
            // The button has to lie wholly inside its own pane and inside the page; isVisible
            // stays true even for a button that is cut off by its parent.
            EXPECT_TRUE(rectIn(page->fa, &dlg).contains(buttonRect));
            EXPECT_TRUE(rectIn(page, &dlg).contains(buttonRect));
            EXPECT_FALSE(buttonRect.intersects(captionRect));
            EXPECT_FALSE(buttonRect.intersects(rectIn(grid, &dlg)));
            EXPECT_LE(captionRect.bottom(), rectIn(grid, &dlg).top());
            EXPECT_GT(captionRect.height(), 0);
        }
    }
}

TEST(EntryDialogs, ViewDialogsShowAndClear) {
    const HcmEntry entry = AwkwardEntry();
    EntryViewDlg view;
    view.ShowEntry(entry);
    EXPECT_EQ(view.general->cnv->RowValue(view.general->cnv->FindRow("4A")), "Voi Hill");
    EXPECT_EQ(view.general->cnv->RowEditor(0), nullptr);
    LayGridFA* fa = view.equip->fa;
    ASSERT_EQ(fa->RowCount(), 6);
    EXPECT_EQ(fa->Cell(0, LayGridFA::T_A_VALUE), "7.50"); // read-only shows the texts unchanged
    EXPECT_EQ(fa->Cell(0, LayGridFA::T_B_VALUE), "abc");
    // Row 1 is the second pair, so its attenuation code ends in 2.
    EXPECT_EQ(fa->Cell(1, LayGridFA::T_B_CODE), "7Ga2");
    EXPECT_EQ(view.ant->cp->RowCount(), 3); // pairs while both lists have a value
    EXPECT_EQ(view.ant->cp->Cell(2, LayGridCpXp::T_ANGLE), "2.34");
    // The angle of this pair is the text "x". The pattern holds numbers, so a text that is none
    // shows as empty, and the pair still keeps its row.
    EXPECT_EQ(view.ant->xp->Cell(2, LayGridCpXp::T_ANGLE), "");
    // The button has no action of its own in the view dialog.
    {
        ScriptedModalRunner runner;
        fa->btn_mask->click();
        EXPECT_TRUE(runner.titles.isEmpty());
    }
    view.Clear();
    EXPECT_EQ(fa->RowCount(), 0);
    // Clearing removes the rows from view but keeps the list of pairs with their values emptied,
    // so indexing it stays valid after Clear.
    EXPECT_EQ(fa->pairs[0].a.val.toString(), "");
    EXPECT_EQ(view.ant->cp->RowCount(), 0);
    EXPECT_TRUE(view.ant->cp->pattern.points.isEmpty());
    EXPECT_EQ(view.general->cnv->RowCount(), 0);

    // Editable, the mask grid shows numbers in its editors.
    EntryEditDlg edit(true);
    edit.ShowEntry(entry);
    // The same texts as in the view dialog above, now as numbers: "7.50" shows as 7.5, "abc" as
    // nothing and "1e1" as 10. The stored texts do not change by being shown.
    EXPECT_EQ(edit.equip->fa->PointEditor(0, 0)->text(), "7.5");
    EXPECT_EQ(edit.equip->fa->PointEditor(0, 1)->text(), "");
    EXPECT_EQ(edit.equip->fa->Cell(1, LayGridFA::T_B_VALUE), "10");

    PackHeadViewDlg head;
    HcmHeader header;
    header.SetValue("H02", "Links");
    head.ShowHeader(header);
    EXPECT_EQ(head.headV->cnv->RowCount(), 10);
    // H02 is the second header field, hence row 1.
    EXPECT_EQ(head.headV->cnv->RowValue(1), "Links");
    EXPECT_EQ(head.headV->cnv->RowEditor(1), nullptr);
}

TEST(EntryDialogs, PatternMenuImagesFromTheRegisteredList) {
    std::map<QString, QColor> colours{{"EDIT", Qt::red}, {"ADD", Qt::green}, {"DEL", Qt::blue}};
    // The callback keeps a reference to the local colour map, so it may be called only while this
    // test runs. An id that is not in the map gives black, which would fail the comparison below.
    RegisterImageList("Images", [&colours](const QString& id) {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(colours.count(id) ? colours[id] : QColor(Qt::black));
        return image;
    });
    LayGridCpXp grid(true);
    QMenu menu;
    grid.GridMenu(menu);
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), "Edit ..");
    EXPECT_EQ(actions[1]->text(), "Add ..");
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->text(), "Del ..");
    // Index 2 is the separator, which has no image.
    for (int i : {0, 1, 3}) {
        // The pixel in the middle is enough because each image has one colour all over, and it is
        // away from edges that scaling might blur.
        const QImage shown = actions[i]->icon().pixmap(32, 32).toImage();
        const QString id = i == 0 ? "EDIT" : i == 1 ? "ADD" : "DEL";
        EXPECT_EQ(QColor(shown.pixel(16, 16)), colours[id]) << i;
    }
    // Replaces the callback before the colour map goes out of scope; otherwise a later menu would
    // read a map that no longer exists.
    RegisterImageList("Images", [](const QString&) { return QImage(); });
}

TEST(EntryDialogs, StatesComeBackThroughTheWindowStateFile) {
    TempFolder folder;
    DlgStateMap map;
    QList<int> widths;
    QList<int> splitter;
    QList<int> antSplitter;
    {
        EntryEditDlg dlg(true);
        dlg.ShowEntry(AwkwardEntry());
        // Larger than the dialog's least size at any font scale, so the placement is kept as set.
        dlg.setGeometry(QRect(30, 40, 720, 530));
        // The widths 333, 277 and 266 differ from one another, so a width restored to the wrong
        // grid would be noticed.
        dlg.general->cnv->grid->horizontalHeader()->resizeSection(1, 333);
        dlg.equip->fa->grid->horizontalHeader()->resizeSection(3, 277);
        dlg.ant->xp->grid->horizontalHeader()->resizeSection(0, 266);
        dlg.ant->tab->setCurrentIndex(1);
        dlg.show();
        // The splitters are set once the dialog is shown and their sizes are read back, because a
        // splitter fits the numbers asked for to the room it has. The sizes read, not the ones
        // asked for, are what the reopened dialog must show.
        dlg.equip->splitter->setSizes({100, 200});
        dlg.ant->splitter->setSizes({150, 150});
        splitter = dlg.equip->splitter->sizes();
        antSplitter = dlg.ant->splitter->sizes();
        StoreDlgState(dlg, "EditEntryDlg", map);
    }
    {
        PackHeadViewDlg head;
        head.setGeometry(QRect(50, 60, 500, 400));
        head.headV->cnv->grid->horizontalHeader()->resizeSection(2, 311);
        StoreDlgState(head, "ViewHeader", map);
    }
    {
        WindowState state;
        // This state object only saves, so its second callback merely reports success. The one
        // further down only restores and has no saving callback.
        state.AddCustom(
            "dlgState", [&] { return StoreStateTexts(map); }, [](const QByteArray&) { return true; });
        ASSERT_TRUE(bool(state.SaveToFile(folder.file("state.cfg"))));
    }
    DlgStateMap read;
    WindowState state;
    state.AddCustom("dlgState", {}, [&](const QByteArray& b) { return LoadStateTexts(b, read); });
    ASSERT_TRUE(bool(state.RestoreFromFile(folder.file("state.cfg"))));
    // The whole map survived the file, so a difference found below comes from applying a state and
    // not from writing or reading it.
    EXPECT_EQ(read, map);

    EntryEditDlg dlg(true);
    // The state is applied before the entry is filled in and the dialog shown; neither step may
    // undo the restored widths, tab and placement.
    LoadDlgState(dlg, "EditEntryDlg", read);
    dlg.ShowEntry(AwkwardEntry());
    dlg.show();
    EXPECT_EQ(dlg.geometry(), QRect(30, 40, 720, 530));
    EXPECT_EQ(dlg.general->cnv->grid->horizontalHeader()->sectionSize(1), 333);
    EXPECT_EQ(dlg.equip->fa->grid->horizontalHeader()->sectionSize(3), 277);
    EXPECT_EQ(dlg.ant->xp->grid->horizontalHeader()->sectionSize(0), 266);
    EXPECT_EQ(dlg.ant->tab->currentIndex(), 1);
    EXPECT_EQ(dlg.equip->splitter->sizes(), splitter);
    EXPECT_EQ(dlg.ant->splitter->sizes(), antSplitter);

    // With the scale fixed at 1.0, the header dialog's built size is exactly 396 x 292. Its state
    // was stored at 500 x 400, so the check below can tell a restored size from the built one.
    SetLayoutScale(1.0);
    PackHeadViewDlg head;
    LoadDlgState(head, "ViewHeader", read);
    SetLayoutScale(0);
    EXPECT_EQ(head.headV->cnv->grid->horizontalHeader()->sectionSize(2), 311);
    EXPECT_EQ(head.size(), QSize(396, 292)); // widths only

    // Keys of other dialogs are kept apart; a cancelled editor stores its state too.
    DlgStateMap other;
    {
        ScriptedModalRunner runner;
        runner.PressCancel();
        EntryEditDlg cancelled(true);
        cancelled.ant->tab->setCurrentIndex(1);
        // The dialog still exists after being cancelled, so its state can be stored although the
        // entry would not be.
        EXPECT_FALSE(RunModalOK(cancelled));
        StoreDlgState(cancelled, "EditEntryDlg", other);
    }
    EntryEditDlg fromOther(true);
    LoadDlgState(fromOther, "EditEntryDlg", other);
    EXPECT_EQ(fromOther.ant->tab->currentIndex(), 1);
    // Both maps use the same key, and the two texts differ because the dialogs had different sizes
    // and columns. The text is thus the state of one dialog and not a constant.
    EXPECT_NE(other.value("EditEntryDlg"), map.value("EditEntryDlg"));
}

TEST(EntryDialogs, DamagedOrMissingStateChangesNothing) {
    EntryEditDlg built(true);
    // The width of an untouched dialog, taken by measuring so that it holds at any font or scale.
    // A refused state must leave exactly this width.
    const int width = built.general->cnv->grid->horizontalHeader()->sectionSize(1);
    DlgStateMap good;
    {
        EntryEditDlg dlg(true);
        dlg.general->cnv->grid->horizontalHeader()->resizeSection(1, 401);
        dlg.ant->tab->setCurrentIndex(1);
        StoreDlgState(dlg, "EditEntryDlg", good);
    }
    QByteArray bytes;
    ASSERT_TRUE(StateBytes(good["EditEntryDlg"], bytes));
    // The texts fail at different stages: some cannot be decoded at all, others decode to bytes
    // that are cut in half or are no state. The last is a good text with one character too many.
    const QStringList damaged = {"not a state!", "", StateText(bytes.left(bytes.size() / 2)),
                                 StateText(QByteArray("HCMW garbage")), good["EditEntryDlg"] + "%"};
    for (const QString& text : damaged) {
        SCOPED_TRACE(text.left(20).toStdString());
        EntryEditDlg dlg(true);
        LoadDlgState(dlg, "EditEntryDlg", DlgStateMap{{"EditEntryDlg", text}});
        // The width and the tab are both checked, so a state that is applied in part before the
        // damage is found fails here too.
        EXPECT_EQ(dlg.general->cnv->grid->horizontalHeader()->sectionSize(1), width);
        EXPECT_EQ(dlg.ant->tab->currentIndex(), 0);
    }
    EntryEditDlg missing(true);
    // The map holds a good state under another key, which must not be used in place of the missing
    // one.
    LoadDlgState(missing, "ViewEntry", good);
    EXPECT_EQ(missing.ant->tab->currentIndex(), 0);
    // The counterpart to the damaged texts: the same state undamaged does change the tab and the
    // width, so the checks above are able to fail.
    EntryEditDlg fine(true);
    LoadDlgState(fine, "EditEntryDlg", good);
    EXPECT_EQ(fine.ant->tab->currentIndex(), 1);
    EXPECT_EQ(fine.general->cnv->grid->horizontalHeader()->sectionSize(1), 401);
}

TEST(EntryDialogs, MaskTreeReopensAtTheNodeChosenInThisDialog) {
    ShippedMaskDb db;
    HcmEntry entry = AwkwardEntry();
    EntryEditDlg dlg(true);
    dlg.ShowEntry(entry);
    QList<int> openedAt;
    int chosen = 0;
    ScriptedModalRunner runner;
    for (int round = 0; round < 2; ++round) {
        runner.ThenAs<maskdb::MaskDlg>([&, round](maskdb::MaskDlg& m) {
            // The node is noted before a new one is chosen, so the list holds where each dialog
            // opened. The first round then takes the first mask and the second round the second
            // one.
            openedAt << m.nodeId;
            m.tree.setCurrentItem(FirstMask(m, round));
            if (round == 0)
                chosen = m.nodeId;
        });
        runner.PressOk();
        dlg.SelectMask();
    }
    // Had the first choice been node 0, the comparison below could not tell a remembered node from
    // the starting value.
    ASSERT_GT(chosen, 0);
    EXPECT_EQ(openedAt, (QList<int>{0, chosen}));
    // The second choice has replaced the first one in the dialog's memory.
    EXPECT_NE(dlg.lastMaskNode, chosen);
    EXPECT_TRUE(dlg.IsModified());
    EXPECT_EQ(dlg.equip->fa->grid->currentIndex().row(), 5); // every row made current in turn
    dlg.StoreRecord(entry);
    // The second mask replaced the first one completely, so the values expected are those of the
    // mask after one skip.
    ExpectFields(entry, AwkwardEntry(), FirstMaskTexts(1));

    // The node is remembered by each dialog object, so a new editor starts at 0 again.
    EntryEditDlg next(true);
    EXPECT_EQ(next.lastMaskNode, 0);
}

// A mask.db beside the program whose MASKGROUP is a view without end: "Select Mask ..." names the
// file and why, the mask dialog opens empty and is cancelled, and neither the entry nor the file
// changes. Run in a process of its own with limits, so a dialog that reads for ever fails the test.
TEST(EntryDialogs, SelectMaskOverAMaskDbWhoseTableIsAViewWithoutEnd) {
    // The first function runs the case and reports through its text and its return value; the
    // second one judges that report. The dialog's checks are gathered in one line of text because
    // that is what comes back from the other process.
    EachCaseInAFreshProcess(
        1, qint64(512) << 20, 20,
        [](int, QString& said) {
            TempProgramFolder program;
            const QString path = program.file("mask.db");
            {
                QStringList sql = maskdb::SchemaStatements();
                // The recursive query has no end condition, so reading all groups would never
                // finish. The view takes the place of the first schema statement; the others are
                // run unchanged.
                sql[0] = "CREATE VIEW MASKGROUP(MG_ID, MG_NAME) AS WITH RECURSIVE n(i) AS "
                         "(SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i, 'Group ' || i FROM n";
                // The connection has a name of its own and lives in an inner block. Qt wants the
                // database handle gone before removeDatabase is called, and the block's end sees
                // to that.
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "entry-dialogs-mask-maker");
                db.setDatabaseName(path);
                if (!db.open())
                    return false;
                for (const QString& statement : sql)
                    if (!QSqlQuery(db).exec(statement))
                        return false;
                db.close();
            }
            QSqlDatabase::removeDatabase("entry-dialogs-mask-maker");
            // Taken when the connection is closed, so the comparison at the end sees only what the
            // dialog did to the file.
            const QByteArray before = program.read("mask.db");

            const HcmEntry entry = AwkwardEntry();
            EntryEditDlg dlg(true);
            dlg.ShowEntry(entry);
            ScriptedPrompter prompter;
            ScriptedModalRunner runner;
            QString tree;
            runner
                .ThenAs<maskdb::MaskDlg>([&](maskdb::MaskDlg& m) {
                    // The tree is described while the mask dialog is open, since the dialog is
                    // gone once the click returns. The enabled state prints as 0 or 1.
                    tree = QStringLiteral("%1 groups, OK %2")
                               .arg(m.tree.topLevelItemCount())
                               .arg(m.ok.isEnabled());
                })
                .PressCancel();
            dlg.equip->fa->btn_mask->click();

            HcmEntry stored = entry;
            dlg.StoreRecord(stored);
            // One line goes back: the message's line break as " // ".
            QStringList shown;
            // The folder differs from run to run, so the path is replaced by a fixed word before
            // the text is compared.
            for (const PromptRecord& r : prompter.records)
                shown << QString(r.text).replace(path, "<mask.db>").replace(u'\n', " // ");
            said = QStringList{shown.join(" || "), runner.titles.join(u','), tree,
                               stored.ToTxt() == entry.ToTxt() ? "entry kept" : "entry changed",
                               program.read("mask.db") == before ? "file kept" : "file changed"}
                       .join(u'|');
            // Demands exactly one message, of the exclamation kind, and an unmodified dialog. The
            // count is tested first, so the first record is read only when there is one.
            return prompter.Count() == 1 && prompter.records[0].kind == PromptKind::Exclamation &&
                   !dlg.IsModified();
        },
        [](int, const LimitedRun& run) {
            EXPECT_TRUE(run.ok) << run.said.toStdString();
            EXPECT_EQ(
                run.said.toStdString(),
                "Can't open database file: <mask.db> // MASKGROUP is a view, not a table.|...|0 groups, "
                "OK 0|entry kept|file kept");
        });
}

TEST(EntryDialogs, PointDialogStateKeptInTheGrid) {
    LayGridCpXp grid(true);
    HcmEntry entry = AwkwardEntry();
    // The pattern names the two fields to read, so it has to be set before ShowRecord.
    grid.pattern = CpXpPattern::CoPolar();
    grid.ShowRecord(entry);
    SelectRow(grid.grid, 0);
    ScriptedModalRunner runner;
    runner.ThenAs<AntCpXpEditDlg>([](AntCpXpEditDlg& p) {
        EXPECT_EQ(p.windowTitle(), "Edit...");
        p.setGeometry(QRect(20, 30, 300, 150));
    });
    runner.PressCancel();
    grid.EditPoint();
    // The point dialog was cancelled, and its placement is kept all the same, in the grid that
    // opened it.
    ASSERT_TRUE(grid.dlgState.contains("EditAntCP"));
    QRect second;
    // The step reads the placement as the dialog opens again; the Cancel then leaves the points
    // unchanged.
    runner.ThenAs<AntCpXpEditDlg>([&](AntCpXpEditDlg& p) { second = p.geometry(); }).PressCancel();
    grid.EditPoint();
    EXPECT_EQ(second, QRect(20, 30, 300, 150));
    EXPECT_FALSE(grid.IsModified());
    // A read-only grid's actions do nothing.
    LayGridCpXp readOnly(false);
    readOnly.pattern = CpXpPattern::CoPolar();
    readOnly.ShowRecord(entry);
    SelectRow(readOnly.grid, 0);
    readOnly.EditPoint();
    readOnly.AddPoint();
    readOnly.DeletePoint();
    // The two titles are those of the two openings above, so the read-only grid opened no dialog
    // for Edit or Add.
    EXPECT_EQ(runner.titles.size(), 2);
    EXPECT_FALSE(readOnly.IsModified());
}

// A splitter position stored at the old first size, where the fields pane had 17 px, does not bring
// the fault back: the fields pane takes the room the larger dialog has to spare.
TEST(EntryDialogs, AnEquipmentSplitterStoredAtTheOldSizeShowsTheFields) {
    // A bare splitter with two empty panes stands in for the page's own: a saved state holds sizes
    // and settings but nothing about the widgets, so it can be restored into any splitter with the
    // same number of panes.
    QSplitter old(Qt::Vertical);
    old.addWidget(new QWidget);
    old.addWidget(new QWidget);
    old.setSizes({17, 279});
    const QByteArray stored = old.saveState();
    EntryEditDlg dlg(true);
    dlg.ShowEntry(AwkwardEntry());
    // A rejected state would leave the default sizes, and the check at the end would then say
    // nothing about the stored ones.
    ASSERT_TRUE(dlg.equip->splitter->restoreState(stored));
    dlg.show();
    dlg.tab.setCurrentWidget(dlg.equip);
    QApplication::processEvents();
    const QTableView* fields = dlg.equip->cnv->grid;
    // The third row's lower edge has to be inside the viewport, far more room than the 17 pixels
    // that were stored.
    EXPECT_LE(fields->rowViewportPosition(2) + fields->rowHeight(2), fields->viewport()->height());
}
