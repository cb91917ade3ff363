/*
 * Checks how the parameter dialog moves values between its editors, a CalcParams record, the
 * configuration and the ini file. Each test works in a current folder of its own, so the ini it
 * writes or finds there is not shared. What the user does is queued on the scripted runner before
 * the modal run begins; afterwards the tests compare the editors, the record or the ini keys.
 * Keeping the values is the caller's part: after an accepted run it calls StoreParams and then
 * DialogToParams, and a cancelled run reaches neither.
 */
#include "fsapp/CalcParamDlg.h"
#include "fsapp/FormStart.h"
#include "fscalc/CalcParams.h"
#include "fsmodel/AppCFG.h"
#include "fsmodel/IniCfg.h"
#include "tests/common/TestUtil.h"
#include "tests/support/TestSeams.h"
#include "uikit/Layout.h"
#include "uikit/ModalRun.h"

#include <gtest/gtest.h>

using namespace korvessa;
using namespace fscalc;
using namespace fsmodel;
using namespace uikit;

namespace {

// The ini file is opened by its bare name, so each test works in a current folder of its own.
class CalcParamDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Dialog sizes depend on the layout scale, so it is fixed before a dialog is built.
        // TearDown sets it to 0 again for later tests.
        SetLayoutScale(1);
        // The tests expect this value in ed_MinTD and params.minTD, even over an ini that says
        // minTD=9.
        cfg.calc.coMinTD = 0.001;
    }
    void TearDown() override { SetLayoutScale(0); }

    QString Ini() const { return IniCfg::DefaultFileName(); }
    // A new IniCfg for each lookup, so the answer cannot come from an object made before the
    // dialog stored its values.
    QString IniValue(const QString& key) const { return IniCfg().Get(key); }

    // As the runs use the dialog: on OK the values go to the record and the ini file.
    bool RunDialog(CalcParams& params) {
        // Building the dialog already fills `params`: a cancelled run returns early below and
        // still leaves the ini's values in the record.
        CalcParamDlg dlg(params, cfg);
        if (!RunModalOK(dlg))
            return false;
        dlg.StoreParams();
        dlg.DialogToParams();
        return true;
    }

    // Declared first, so it is made before the other members and destroyed after them: the bare
    // ini name leads here as long as they live.
    TempCurrentFolder folder;
    AppCFG cfg;
    ScriptedPrompter prompter;
    ScriptedModalRunner runner;
};

// The editors' contents as text, so number formatting is compared too. Brace lists follow this
// field order: plz, time, press, temp, minTD, showUnCalc.
struct Shown {
    QString plz, time, press, temp, minTD;
    bool showUnCalc;
};

Shown ShownBy(const CalcParamDlg& d) {
    return {d.dl_Plz.KeyText(), d.ed_TimePercent.text(), d.ed_Press.text(),
            d.ed_Temp.text(),   d.ed_MinTD.text(),       d.opt_ShowUnCalc.Get()};
}

void ExpectShown(const Shown& s, const Shown& want) {
    EXPECT_EQ(s.plz, want.plz);
    EXPECT_EQ(s.time, want.time);
    EXPECT_EQ(s.press, want.press);
    EXPECT_EQ(s.temp, want.temp);
    EXPECT_EQ(s.minTD, want.minTD);
    EXPECT_EQ(s.showUnCalc, want.showUnCalc);
}

} // namespace

// The ini exists but holds an unrelated key, so each parameter falls back. dN and n0 are checked
// in the record, where their defaults are 45 and 325.
TEST_F(CalcParamDlgTest, AnIniWithoutKeysShowsTheDefaultsAndCoMinTD) {
    folder.write(Ini(), "topo_path=/nowhere\n");
    CalcParams params;
    CalcParamDlg dlg(params, cfg);
    EXPECT_EQ(dlg.windowTitle(), "Set the calculation parameters");
    EXPECT_EQ(dlg.dl_Plz.Count(), 2);
    EXPECT_EQ(dlg.dl_Plz.GetKey(0).toString(), "Hor");
    EXPECT_EQ(dlg.dl_Plz.GetKey(1).toString(), "Vert");
    ExpectShown(ShownBy(dlg), {"Hor", "20", "1013", "15", "0.001", false});
    EXPECT_EQ(params.minTD, 0.001);
    EXPECT_EQ(params.dN, 45.0);
    EXPECT_EQ(params.n0, 325.0);
    EXPECT_EQ(dlg.size(), QSize(LayoutPxX(384), LayoutPx(280)));
}

// A zero time or pressure resets the set, not just itself: with time 0, plz=2, press=990 and
// temp=3 turn into "Hor", "1013" and "15". isShowUnCalc=1 survives the reset.
TEST_F(CalcParamDlgTest, OnlyAZeroTimeOrPressureIsReset) {
    struct Case {
        const char* ini;
        Shown shown;
    } cases[] = {
        // A surface temperature of 0 degrees is kept: nothing is reset.
        {"plz=2\ntime_percentage=5\npress=990\ntemp=0\nisShowUnCalc=1\n",
         {"Vert", "5", "990", "0", "0.001", true}},
        {"plz=2\ntime_percentage=0\npress=990\ntemp=3\nisShowUnCalc=1\n",
         {"Hor", "20", "1013", "15", "0.001", true}},
        {"plz=2\ntime_percentage=5\npress=0\ntemp=3\nisShowUnCalc=1\n",
         {"Hor", "20", "1013", "15", "0.001", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        folder.write(Ini(), QByteArray(c.ini) + "minTD=9\n");
        CalcParams params;
        CalcParamDlg dlg(params, cfg);
        ExpectShown(ShownBy(dlg), c.shown);
    }
}

// Choosing "Vert" stores plz 2 and clears dN and n0, so the ini's 40 and 300 become 0 in the
// record and the file, while isInputDN keeps its 1.
TEST_F(CalcParamDlgTest, VertIsStoredAndShownAgainWithDNAndN0Cleared) {
    folder.write(Ini(), "isInputDN=1\ndN=40\nn0=300\n");
    CalcParams params;
    runner.ThenAs<CalcParamDlg>([](CalcParamDlg& d) {
        d.dl_Plz.SetKey("Vert");
        d.ed_Temp.setText("-5.5");
        d.opt_ShowUnCalc.Set(true);
    });
    runner.PressOk();
    ASSERT_TRUE(RunDialog(params));
    EXPECT_EQ(params.plz, 2);
    EXPECT_EQ(params.temp, -5.5);
    EXPECT_EQ(params.dN, 0.0);
    EXPECT_EQ(params.n0, 0.0);
    EXPECT_TRUE(params.isInputDN);
    EXPECT_EQ(IniValue("plz"), "2");
    EXPECT_EQ(IniValue("dN"), "0");
    EXPECT_EQ(IniValue("n0"), "0");
    EXPECT_EQ(IniValue("isInputDN"), "1");

    // Two more OKs, the second from a record of another run: isInputDN is never lost.
    for (int i = 0; i < 2; ++i) {
        // A fresh record each turn, so isInputDN cannot be carried over from the first one.
        CalcParams again;
        Shown seen{};
        // Read inside the step, because the dialog is local to RunDialog and gone when that
        // returns.
        runner.ThenAs<CalcParamDlg>([&](CalcParamDlg& d) { seen = ShownBy(d); });
        runner.PressOk();
        ASSERT_TRUE(RunDialog(again));
        ExpectShown(seen, {"Vert", "20", "1013", "-5.5", "0.001", true});
        EXPECT_TRUE(again.isInputDN);
        EXPECT_EQ(again.dN, 0.0);
        EXPECT_EQ(IniValue("isInputDN"), "1");
    }
    EXPECT_EQ(prompter.Count(), 0);
}

TEST_F(CalcParamDlgTest, TheEditorsRefuseValuesOutsideTheirRanges) {
    struct Case {
        // A pointer to member lets one table drive different editors; `dlg.*c.editor` picks the
        // one of the case.
        uikit::EditDoubleNotNull CalcParamDlg::*editor;
        const char* text;
        const char* refusal; // "" when accepted
    } cases[] = {
        {&CalcParamDlg::ed_TimePercent, "0.01", ""},
        {&CalcParamDlg::ed_TimePercent, "50", ""},
        {&CalcParamDlg::ed_TimePercent, "0.0099", "Number must be between 0.01 and 50."},
        {&CalcParamDlg::ed_TimePercent, "50.001", "Number must be between 0.01 and 50."},
        {&CalcParamDlg::ed_TimePercent, "", "Null value not allowed."},
        {&CalcParamDlg::ed_Press, "", "Null value not allowed."},
        {&CalcParamDlg::ed_Temp, "", "Null value not allowed."},
        {&CalcParamDlg::ed_Temp, "-60", ""},
        {&CalcParamDlg::ed_MinTD, "0", ""},
        {&CalcParamDlg::ed_MinTD, "-0.1", "Number must be at least 0."},
        {&CalcParamDlg::ed_MinTD, "", "Null value not allowed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        prompter.Clear();
        CalcParams params;
        CalcParamDlg dlg(params, cfg);
        bool openAfterOk = false;
        // A refused value leaves the dialog visible after accept(). The step then rejects it
        // itself, since the modal run would otherwise not end.
        runner.Then([&](QDialog& d) {
            (dlg.*c.editor).setText(c.text);
            d.accept();
            openAfterOk = d.isVisible();
            if (openAfterOk)
                d.reject();
        });
        const bool accepted = RunModalOK(dlg);
        if (*c.refusal) {
            EXPECT_FALSE(accepted);
            EXPECT_TRUE(openAfterOk);
            EXPECT_EQ(prompter.LastText(), c.refusal);
        } else {
            EXPECT_TRUE(accepted);
            EXPECT_EQ(prompter.Count(), 0);
            dlg.DialogToParams();
            // Both sides go through QString::number, which prints six significant digits, so they
            // are compared as printed numbers and not bit by bit.
            EXPECT_EQ(QString::number((dlg.*c.editor).Value()), QString::number(QString(c.text).toDouble()));
        }
    }
}

TEST_F(CalcParamDlgTest, CancelKeepsWhatTheOpeningRead) {
    folder.write(Ini(), "plz=2\ntemp=7\n");
    // The whole file is compared, so a rewrite that kept the values but changed the layout would
    // show as well.
    const QByteArray before = folder.read(Ini());
    CalcParams params;
    runner.ThenAs<CalcParamDlg>([](CalcParamDlg& d) { d.ed_Temp.setText("30"); });
    runner.PressCancel();
    EXPECT_FALSE(RunDialog(params));
    EXPECT_EQ(params.plz, 2);
    EXPECT_EQ(params.temp, 7.0);
    EXPECT_EQ(params.minTD, 0.001);
    EXPECT_EQ(folder.read(Ini()), before);
}

TEST_F(CalcParamDlgTest, TheParametersStayInTheIniAfterTheExitSave) {
    TempProgramFolder program; // the window-state file goes beside the program
    AppCFG& appCfg = GetAppCFG();
    // This configuration is shared by the whole process, so it is reset before the test and again
    // at its end.
    appCfg.paths.SetDefaults();
    appCfg.calc = CalcCfg();
    appCfg.edit = EditCfg();
    appCfg.ini.values.clear();

    CalcParams params;
    runner.ThenAs<CalcParamDlg>([](CalcParamDlg& d) { d.dl_Plz.SetKey("Vert"); });
    runner.PressOk();
    {
        CalcParamDlg dlg(params); // over the program's configuration
        ASSERT_TRUE(RunModalOK(dlg));
        dlg.StoreParams();
        dlg.DialogToParams();
    }
    {
        FormStart form;
        StoreAppState(form);
    }
    const IniCfg file;
    // plz is 2 from the step and dN and n0 are 0 because of "Vert"; the others are the defaults
    // the dialog showed.
    for (const auto& [key, value] : {std::pair{"plz", "2"},
                                     {"time_percentage", "20"},
                                     {"press", "1013"},
                                     {"temp", "15"},
                                     {"dN", "0"},
                                     {"n0", "0"},
                                     {"isInputDN", "0"},
                                     {"minTD", "0.001"},
                                     {"isShowUnCalc", "0"}})
        EXPECT_EQ(file.Get(key), value) << key;
    EXPECT_EQ(file.Get("coMinTD"), "0.001");

    CalcParams back;
    CalcParamDlg reopened(back);
    EXPECT_EQ(reopened.dl_Plz.KeyText(), "Vert");

    appCfg.paths.SetDefaults();
    appCfg.calc = CalcCfg();
    appCfg.ini.values.clear();
}
