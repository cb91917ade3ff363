// What the entry editors store reaches every file form: a typed longitude and latitude (4C follows
// 4C1 and 4C2) and an edited antenna pattern (its count follows its points), each saved as text,
// XLSX and JSON and opened again; the map markers and the calculation record of an edited pack.
#include "tests/common/TestUtil.h"
#include "tests/support/FieldTyping.h"
#include "tests/support/HcmTestUtil.h"
#include "tests/support/TestSeams.h"

#include "fscalc/CalcStation.h"
#include "fscalc/StdAnt.h"
#include "fsmodel/CodeLists.h"
#include "fsmodel/HcmPack.h"
#include "fsviews/CoEditPanel.h"
#include "fsviews/EntryDialogs.h"
#include "fsviews/EntryPages.h"
#include "fsviews/LayGridCNV.h"
#include "fsviews/LayGridCpXp.h"
#include "fsviews/LayGridViewH.h"
#include "fsviews/PackFiles.h"
#include "fsviews/PackPanels.h"
#include "fsviews/Selectors.h"

#include <QFile>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>

using namespace HCMFS;
using namespace fsviews;
using namespace fsmodel;

namespace {

const QString kDemo = QStringLiteral(HCM_SOURCE_DIR "/data/HCM/demo_links.txt");

struct Form {
    const char* name;
    HcmFileType type;
    int filter; // the chooser's type
    const char* extension;
};
const Form kForms[] = {{"text", HcmFileType::TXT, 0, ".txt"},
                       {"XLSX", HcmFileType::XLSX, 1, ".xlsx"},
                       {"JSON", HcmFileType::JSON, 2, ".json"}};

QString DemoCopy(const TempFolder& folder) {
    QFile demo(kDemo);
    EXPECT_TRUE(demo.open(QIODevice::ReadOnly));
    return folder.write("links.txt", demo.readAll());
}

void SelectRow(QTableView* grid, int row) {
    grid->setCurrentIndex(grid->model()->index(row, 0));
}

// Saves the panel's pack through "Save as" in the form and opens the file written.
template <class Panel> HcmPack SavedAndReopened(Panel& panel, const TempFolder& folder, const Form& form) {
    const QString path = folder.file(QStringLiteral("saved") + form.extension);
    ScriptedFileChooser chooser;
    chooser.Answer(path, HcmFileFilters().split(QStringLiteral(";;"))[form.filter]);
    EXPECT_TRUE(panel.SaveAs());
    HcmPack back;
    EXPECT_TRUE(OpenPackFile(back, path).IsOk()) << path.toStdString();
    EXPECT_EQ(back.fileType, form.type);
    return back;
}

// The entry's position in its three fields, on the map and in the calculation record.
void ExpectPosition(const HcmPack& pack, int n, const QString& lon, const QString& lat, double lonDeg,
                    double latDeg) {
    ASSERT_GT(pack.GetCount(), n);
    const HcmEntry& e = pack.GetEntry(n);
    EXPECT_EQ(e.GetFld("4C1").val, QStringList{lon});
    EXPECT_EQ(e.GetFld("4C2").val, QStringList{lat});
    EXPECT_EQ(e.GetFld("4C").val, QStringList{lon + lat});

    QList<base::StationRec> markers;
    pack.GetStations(false, markers);
    ASSERT_EQ(markers.size(), pack.GetCount());
    EXPECT_DOUBLE_EQ(markers[n].longitude, lonDeg);
    EXPECT_DOUBLE_EQ(markers[n].latitude, latDeg);

    const fscalc::TStdAnt stdAnt;
    const fscalc::CalcStation station(stdAnt, e);
    EXPECT_EQ(station.tError.code, 0) << station.tError.text.toStdString();
    EXPECT_EQ(station.sLonge, lon);
    EXPECT_EQ(station.sLat, lat);
    EXPECT_DOUBLE_EQ(station.longitude, lonDeg);
    EXPECT_DOUBLE_EQ(station.latitude, latDeg);
    // The answer file finds the run's rows of the entry by this hash.
    EXPECT_EQ(station.GetHashValue(), e.GetHashValue());
}

void TypePosition(LayGridCNV* grid, const char* lon, const char* lat) {
    Type(grid->RowEditor(grid->FindRow("4C1")), lon);
    Type(grid->RowEditor(grid->FindRow("4C2")), lat);
}

struct CountriesScope {
    CountriesScope() {
        CodeLists::Clear();
        CodeLists::Add(CodeList("4B", QStringList{"KEN", "TZA"}));
    }
    ~CountriesScope() { CodeLists::Clear(); }
};

} // namespace

// Open the demo file, type 010E0000 / 10N0000 into the first entry, save in a form, reopen: the
// entry is where it was typed, for the map and the runs too, before the save and after it.
TEST(EditedEntryFiles, TypedPositionComesBackFromEveryForm) {
    InControl control(false);
    CountriesScope countries;
    struct Way {
        const char* name;
        std::function<void(LayHcmPackEdit&)> edit;
    };
    const Way ways[] = {
        {"entry dialog",
         [](LayHcmPackEdit& panel) {
             ScriptedModalRunner runner;
             runner.ThenAs<EntryEditDlg>(
                 [](EntryEditDlg& d) { TypePosition(d.general->cnv, "010E0000", "10N0000"); });
             runner.PressOk();
             SelectRow(panel.entris.table->grid, 0);
             panel.EditEntry();
             EXPECT_EQ(runner.results, QList<int>{QDialog::Accepted});
             EXPECT_TRUE(panel.IsModified());
         }},
        {"field grid",
         [](LayHcmPackEdit& panel) {
             LayEntryGeneral page(true);
             HcmEntry& entry = panel.pack.GetEntry(0);
             page.cnv->ShowRecord(entry);
             TypePosition(page.cnv, "010E0000", "10N0000");
             page.cnv->StoreRecord(entry);
             EXPECT_TRUE(page.cnv->IsModified());
         }},
    };
    for (const Way& way : ways) {
        for (const Form& form : kForms) {
            SCOPED_TRACE(std::string(way.name) + ", " + form.name);
            TempFolder folder;
            ScriptedPrompter prompter;
            LayHcmPackEdit panel;
            ASSERT_TRUE(panel.OpenFile(DemoCopy(folder)));
            const HcmEntry second = panel.pack.GetEntry(1);
            ExpectPosition(panel.pack, 0, "038E3400", "03S2400", 38 + 34.0 / 60, -(3 + 24.0 / 60));
            way.edit(panel);
            ExpectPosition(panel.pack, 0, "010E0000", "10N0000", 10, 10);
            const HcmPack back = SavedAndReopened(panel, folder, form);
            ExpectPosition(back, 0, "010E0000", "10N0000", 10, 10);
            EXPECT_EQ(back.GetEntry(1).ToTxt(), second.ToTxt());
            EXPECT_EQ(prompter.Count(), 0) << prompter.LastText().toStdString();
        }
    }
}

// The answer panel's editor leaves the co-ordinates alone, and its JSON file keeps the position in
// all three fields.
TEST(EditedEntryFiles, AnswerEntryKeepsItsPositionInJson) {
    InControl control(false);
    TempFolder folder;
    LayHcmPackCoEdit panel;
    ASSERT_TRUE(panel.OpenFile(DemoCopy(folder)));
    ScriptedModalRunner runner;
    runner.ThenAs<CoEntryEditDlg>(
        [](CoEntryEditDlg& d) { Type(d.coEntry->cnv->RowEditor(d.coEntry->cnv->FindRow("13Z")), "Agreed"); });
    runner.PressOk();
    SelectRow(panel.entris.table->grid, 0);
    panel.EditEntry();
    ASSERT_TRUE(panel.IsModified());
    const HcmPack back = SavedAndReopened(panel, folder, kForms[2]);
    ExpectPosition(back, 0, "038E3400", "03S2400", 38 + 34.0 / 60, -(3 + 24.0 / 60));
    EXPECT_EQ(back.GetEntry(0).GetFld("13Z").GetText(), "Agreed");
}

// A point added, deleted or edited in either pattern of the first entry sets that pattern's count
// to its pairs, in memory, in the dialog opened again and in every form; the other pattern keeps
// its texts exactly.
TEST(EditedEntryFiles, PatternCountsFollowThePointsInEveryForm) {
    InControl control(false);
    CountriesScope countries;
    struct Pattern {
        const char* name;
        LayGridCpXp* (*grid)(EntryEditDlg&);
        const char *size, *an, *at;
        int points; // in the demo's first entry
    };
    const Pattern patterns[] = {
        {"co-polar", [](EntryEditDlg& d) { return d.ant->cp; }, "9Xcpsize", "9XCPan", "9XCPat", 4},
        {"cross-polar", [](EntryEditDlg& d) { return d.ant->xp; }, "9Xxpsize", "9XXPan", "9XXPat", 3},
    };
    struct Step {
        const char* name;
        int change; // of the number of points
        std::function<void(ScriptedPrompter&, LayGridCpXp*)> act;
        const char* angle = nullptr; // typed into the point dialog, when the step opens it
        const char* attenuation = nullptr;
    };
    const Step steps[] = {
        {"add", 1, [](ScriptedPrompter&, LayGridCpXp* g) { g->AddPoint(); }, "45", "20"},
        {"delete", -1,
         [](ScriptedPrompter& p, LayGridCpXp* g) {
             p.AnswerButton("Yes");
             SelectRow(g->grid, 1);
             g->DeletePoint();
         }},
        {"edit", 0,
         [](ScriptedPrompter&, LayGridCpXp* g) {
             SelectRow(g->grid, 1);
             g->EditPoint();
         },
         "7", "4"},
    };
    for (const Pattern& pattern : patterns) {
        const Pattern& other = &pattern == &patterns[0] ? patterns[1] : patterns[0];
        for (const Step& step : steps) {
            for (const Form& form : kForms) {
                SCOPED_TRACE(std::string(pattern.name) + ", " + step.name + ", " + form.name);
                TempFolder folder;
                ScriptedPrompter prompter;
                LayHcmPackEdit panel;
                ASSERT_TRUE(panel.OpenFile(DemoCopy(folder)));
                const HcmEntry original = panel.pack.GetEntry(0);
                ASSERT_EQ(original.GetFld(pattern.size).GetText(), QString::number(pattern.points));

                ScriptedModalRunner runner;
                runner.ThenAs<EntryEditDlg>([&](EntryEditDlg& d) {
                    d.tab.setCurrentWidget(d.ant);
                    step.act(prompter, pattern.grid(d));
                });
                if (step.angle) {
                    runner.ThenAs<AntCpXpEditDlg>([&](AntCpXpEditDlg& p) {
                        p.ed_Angle.setText(step.angle);
                        p.ed_Attenuation.setText(step.attenuation);
                    });
                    runner.PressOk();
                }
                runner.PressOk();
                SelectRow(panel.entris.table->grid, 0);
                panel.EditEntry();
                EXPECT_EQ(runner.leftOpen, 0);
                EXPECT_EQ(runner.wrongClass, 0);
                ASSERT_TRUE(panel.IsModified());

                const int pairs = pattern.points + step.change;
                auto expectCounts = [&](const HcmEntry& e) {
                    EXPECT_EQ(e.GetFld(pattern.an).val.size(), pairs);
                    EXPECT_EQ(e.GetFld(pattern.at).val.size(), pairs);
                    EXPECT_EQ(e.GetFld(pattern.size).val, QStringList{QString::number(pairs)});
                    for (const char* code : {other.size, other.an, other.at})
                        EXPECT_EQ(e.GetFld(code).val, original.GetFld(code).val) << code;
                };
                expectCounts(panel.pack.GetEntry(0));
                {
                    EntryViewDlg view;
                    view.ShowEntry(panel.pack.GetEntry(0));
                    LayGridCNV* cnv = view.ant->cnv;
                    EXPECT_EQ(cnv->RowValue(cnv->FindRow(pattern.size)), QString::number(pairs));
                }
                const HcmPack back = SavedAndReopened(panel, folder, form);
                expectCounts(back.GetEntry(0));
                EXPECT_EQ(back.GetEntry(0).GetFld(pattern.an).val,
                          panel.pack.GetEntry(0).GetFld(pattern.an).val);
                EXPECT_EQ(back.GetEntry(0).GetFld(pattern.at).val,
                          panel.pack.GetEntry(0).GetFld(pattern.at).val);
                for (int n = 1; n < back.GetCount(); ++n)
                    EXPECT_EQ(back.GetEntry(n).ToTxt(), panel.pack.GetEntry(n).ToTxt()) << n;
            }
        }
    }
}
