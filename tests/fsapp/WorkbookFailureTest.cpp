// The workbook exports of the calculation and trigger windows say a failed write in the writer's
// one text, which names the file once.
#include "base/Program.h"
#include "fsapp/FormCalcHCM.h"
#include "fsapp/FormHTrigCalc.h"
#include "tests/common/TestUtil.h"
#include "tests/support/TestSeams.h"

#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace korvessa;

TEST(WorkbookFailure, EveryExportOfTheWindowsNamesTheFileOnce) {
    TempCurrentFolder cwd; // the ini file is opened by bare name
    TempFolder folder;
    const QString oldProgram = base::ProgramFolder();
    base::SetProgramFolder(folder.path());
    FormCalcHCM calc;
    calc.rows.resize(2);
    FormHTrigCalc trigger;
    trigger.panel.Fill(std::vector<fscalc::TriggerResultRow>(2), folder.file("north.txt"));
    const struct {
        const char* name;
        std::function<void()> save;
    } saves[] = {
        {"single result", [&] { calc.ExportSingleXlsx(); }},
        {"list result", [&] { calc.ExportListXlsx(); }},
        {"trigger", [&] { trigger.panel.btn_SaveAs.click(); }},
    };
    for (const auto& s : saves) {
        for (const FailingSave& f : FailingSaves(folder, QStringLiteral("result.xlsx"))) {
            SCOPED_TRACE(std::string(s.name) + ", " + f.what);
            ScriptedFileChooser chooser;
            ScriptedPrompter prompter;
            chooser.Answer(f.path);
            s.save();
            EXPECT_EQ(prompter.Texts(), QStringList{"Cannot write " + f.path + ": " + f.reason});
            EXPECT_EQ(prompter.records.value(0).kind, uikit::PromptKind::Exclamation);
        }
    }
    base::SetProgramFolder(oldProgram);
}
