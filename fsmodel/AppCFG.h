#pragma once
// Korvessa's configuration: map-data and work folders, the list-calculation limits, the editor
// options and code-list names, kept in the program's ini file beside the calculation parameters.
#include "fsmodel/IniCfg.h"
#include "fsmodel/IniKeys.h"

#include <QString>
#include <QStringList>

namespace fsmodel {

struct PathCfg {
    QString topo_name;
    QString morpho_name;
    QString border_name;
    QString topo_path;
    QString morpho_path;
    QString border_path;
    QString calc_test_dir;
    QString calc_ref_dir;
    QString edit_work_dir;
    QString trig_work_dir;

    PathCfg();
    // The keys of the struct; the seven folders, defaults under the user's home.
    static IniKeys<PathCfg> Keys();
    void SetDefaults();
    // Takes the keys the file gives; the others keep what they held.
    void ReadIni(const IniCfg& ini);
    void WriteIni(IniCfg& ini) const;

    // Each takes the text only when it is not blank and names an existing folder.
    void SetTopoPath(const QString& path);
    void SetMorphoPath(const QString& path);
    void SetBorderPath(const QString& path);
    void SetCalcTestDir(const QString& path);
    void SetCalcRefDir(const QString& path);
    void SetEditWorkDir(const QString& path);
    void SetTrigWorkDir(const QString& path);

    // The three map folders exist and their paths name TOPO, MORPHO and BORDER.
    bool CheckMapDirs() const;
};

// The defaults of this struct and the next are those of their key tables.
struct CalcCfg {
    double maxDeltaFreqTxRx;
    double maxDistTxRX;
    double maxDistPtxRX;
    double coMinTD;
    QString fPackTest;
    QString fPackRef;
    QString fEditPack;

    CalcCfg() { IniSetDefaults(Keys(), *this); }
    static IniKeys<CalcCfg> Keys();
    // Defaults first, then the keys the file gives.
    void ReadIni(const IniCfg& ini);
    void WriteIni(IniCfg& ini) const;
};

struct EditCfg {
    bool isInControl;
    QString Countries;
    QString CategoryOfUse;
    QString FreqCategory;
    QString MaxCapacitLink;
    QString StatusOfCoo;

    EditCfg() { IniSetDefaults(Keys(), *this); }
    static IniKeys<EditCfg> Keys();
    // Defaults first, then the keys the file gives.
    void ReadIni(const IniCfg& ini);
    void WriteIni(IniCfg& ini) const;
};

class AppCFG {
public:
    // The program uses the one instance of GetAppCFG; tests make their own over a file of theirs.
    AppCFG();
    explicit AppCFG(const QString& iniFileName);
    AppCFG(const AppCFG&) = delete;
    AppCFG& operator=(const AppCFG&) = delete;

    void LoadIni();
    // Reads the file again while the program runs: what was edited in it by hand comes in, but a
    // value the program changed since the file was last read or written (the folder of a file just
    // chosen, a list run's two files) keeps what the program holds, so it is remembered for the
    // next time. The keys named in `fromFile` take the file's value all the same.
    void ReloadIni(const QStringList& fromFile);
    // Re-reads the file first so that the calculation parameters' keys keep their saved values.
    // False when the file could not be written; IniError() tells why.
    bool SaveIni();
    QString IniError() const { return ini.LastError(); }

    PathCfg paths;
    CalcCfg calc;
    EditCfg edit;
    IniCfg ini;

private:
    // The records as the file last gave or took them; a member that differs from them now was
    // changed in memory and is not in the file yet.
    void MarkSaved();
    PathCfg savedPaths_;
    CalcCfg savedCalc_;
    EditCfg savedEdit_;
};

AppCFG& GetAppCFG();

} // namespace fsmodel
