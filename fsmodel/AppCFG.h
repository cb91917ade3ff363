#pragma once
// Korvessa's configuration: map-data and work folders, the list-calculation limits, the editor
// options and code-list names, kept in the program's ini file beside the calculation parameters.
#include "fsmodel/IniCfg.h"

#include <QString>

namespace fsmodel {

// Reads a number or a flag the way the configuration stores them (shared with the calculation
// parameters, which keep their keys in the same file).
bool IniReadDouble(const IniCfg& ini, const QString& key, double& field);
bool IniReadInt(const IniCfg& ini, const QString& key, int& field);
bool IniReadFlag(const IniCfg& ini, const QString& key, bool& field);
QString IniNumberText(double v);
inline QString IniFlagText(bool b) {
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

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
    void SetDefaults();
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

struct CalcCfg {
    double maxDeltaFreqTxRx = 300.0;
    double maxDistTxRX = 1000.0;
    double maxDistPtxRX = 2.0;
    double coMinTD = 0.001;
    QString fPackTest;
    QString fPackRef;
    QString fEditPack;

    void ReadIni(const IniCfg& ini);
    void WriteIni(IniCfg& ini) const;
};

struct EditCfg {
    bool isInControl = true;
    QString Countries = QStringLiteral("Countries");
    QString CategoryOfUse = QStringLiteral("CategoryOfUse");
    QString FreqCategory = QStringLiteral("FreqCategory");
    QString MaxCapacitLink = QStringLiteral("MaxCapacitLink");
    QString StatusOfCoo = QStringLiteral("StatusOfCoo");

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
    // Re-reads the file first so that the calculation parameters' keys keep their saved values.
    // False when the file could not be written; IniError() tells why.
    bool SaveIni();
    QString IniError() const { return ini.LastError(); }

    PathCfg paths;
    CalcCfg calc;
    EditCfg edit;
    IniCfg ini;
};

AppCFG& GetAppCFG();

} // namespace fsmodel
