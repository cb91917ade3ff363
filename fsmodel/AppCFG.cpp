#include "fsmodel/AppCFG.h"

#include "base/Format.h"
#include "base/Scan.h"
#include "base/Text.h"

#include <QDir>
#include <QFileInfo>

using namespace base;

namespace fsmodel {

bool IniReadDouble(const IniCfg& ini, const QString& key, double& field) {
    double v = ScanDouble(ini.Get(key));
    if (IsNull(v))
        return false;
    field = v;
    return true;
}

bool IniReadInt(const IniCfg& ini, const QString& key, int& field) {
    int v = ScanInt(ini.Get(key));
    if (IsNull(v))
        return false;
    field = v;
    return true;
}

bool IniReadFlag(const IniCfg& ini, const QString& key, bool& field) {
    int v = 0;
    if (!IniReadInt(ini, key, v))
        return false;
    field = v != 0;
    return true;
}

QString IniNumberText(double v) {
    return FormatDouble(v);
}

namespace {

void ReadText(const IniCfg& ini, const QString& key, QString& field) {
    QString v = ini.Get(key);
    if (!v.isEmpty())
        field = v;
}

bool IsFolder(const QString& path) {
    return !TrimBoth(path).isEmpty() && QFileInfo(path).isDir();
}

void SetIfFolder(QString& field, const QString& path) {
    if (IsFolder(path))
        field = path;
}

} // namespace

PathCfg::PathCfg()
    : topo_name(QStringLiteral("TOPO")), morpho_name(QStringLiteral("MORPHO")),
      border_name(QStringLiteral("BORDER")) {}

void PathCfg::SetDefaults() {
    const QString home = QDir::homePath();
    topo_path = QDir::toNativeSeparators(home + QStringLiteral("/_MAP/") + topo_name);
    morpho_path = QDir::toNativeSeparators(home + QStringLiteral("/_MAP/") + morpho_name);
    border_path = QDir::toNativeSeparators(home + QStringLiteral("/_MAP/") + border_name);
    calc_test_dir = home;
    calc_ref_dir = home;
    edit_work_dir = home;
    trig_work_dir = home;
}

void PathCfg::ReadIni(const IniCfg& ini) {
    ReadText(ini, QStringLiteral("topo_path"), topo_path);
    ReadText(ini, QStringLiteral("morpho_path"), morpho_path);
    ReadText(ini, QStringLiteral("border_path"), border_path);
    ReadText(ini, QStringLiteral("calc_test_dir"), calc_test_dir);
    ReadText(ini, QStringLiteral("calc_ref_dir"), calc_ref_dir);
    ReadText(ini, QStringLiteral("edit_work_dir"), edit_work_dir);
    ReadText(ini, QStringLiteral("trig_work_dir"), trig_work_dir);
}

void PathCfg::WriteIni(IniCfg& ini) const {
    ini.Set(QStringLiteral("topo_path"), topo_path);
    ini.Set(QStringLiteral("morpho_path"), morpho_path);
    ini.Set(QStringLiteral("border_path"), border_path);
    ini.Set(QStringLiteral("calc_test_dir"), calc_test_dir);
    ini.Set(QStringLiteral("calc_ref_dir"), calc_ref_dir);
    ini.Set(QStringLiteral("edit_work_dir"), edit_work_dir);
    ini.Set(QStringLiteral("trig_work_dir"), trig_work_dir);
}

void PathCfg::SetTopoPath(const QString& path) {
    SetIfFolder(topo_path, path);
}
void PathCfg::SetMorphoPath(const QString& path) {
    SetIfFolder(morpho_path, path);
}
void PathCfg::SetBorderPath(const QString& path) {
    SetIfFolder(border_path, path);
}
void PathCfg::SetCalcTestDir(const QString& path) {
    SetIfFolder(calc_test_dir, path);
}
void PathCfg::SetCalcRefDir(const QString& path) {
    SetIfFolder(calc_ref_dir, path);
}
void PathCfg::SetEditWorkDir(const QString& path) {
    SetIfFolder(edit_work_dir, path);
}
void PathCfg::SetTrigWorkDir(const QString& path) {
    SetIfFolder(trig_work_dir, path);
}

bool PathCfg::CheckMapDirs() const {
    return QFileInfo(topo_path).isDir() && QFileInfo(morpho_path).isDir() && QFileInfo(border_path).isDir() &&
           topo_path.contains(topo_name) && morpho_path.contains(morpho_name) &&
           border_path.contains(border_name);
}

void CalcCfg::ReadIni(const IniCfg& ini) {
    *this = CalcCfg();
    IniReadDouble(ini, QStringLiteral("maxDeltaFreqTxRx"), maxDeltaFreqTxRx);
    IniReadDouble(ini, QStringLiteral("maxDistTxRX"), maxDistTxRX);
    IniReadDouble(ini, QStringLiteral("maxDistPtxRX"), maxDistPtxRX);
    IniReadDouble(ini, QStringLiteral("coMinTD"), coMinTD);
    ReadText(ini, QStringLiteral("fPackTest"), fPackTest);
    ReadText(ini, QStringLiteral("fPackRef"), fPackRef);
    ReadText(ini, QStringLiteral("fEditPack"), fEditPack);
}

void CalcCfg::WriteIni(IniCfg& ini) const {
    ini.Set(QStringLiteral("maxDeltaFreqTxRx"), IniNumberText(maxDeltaFreqTxRx));
    ini.Set(QStringLiteral("maxDistTxRX"), IniNumberText(maxDistTxRX));
    ini.Set(QStringLiteral("maxDistPtxRX"), IniNumberText(maxDistPtxRX));
    ini.Set(QStringLiteral("coMinTD"), IniNumberText(coMinTD));
    ini.Set(QStringLiteral("fPackTest"), fPackTest);
    ini.Set(QStringLiteral("fPackRef"), fPackRef);
    ini.Set(QStringLiteral("fEditPack"), fEditPack);
}

void EditCfg::ReadIni(const IniCfg& ini) {
    *this = EditCfg();
    IniReadFlag(ini, QStringLiteral("isInControl"), isInControl);
    ReadText(ini, QStringLiteral("Countries"), Countries);
    ReadText(ini, QStringLiteral("CategoryOfUse"), CategoryOfUse);
    ReadText(ini, QStringLiteral("FreqCategory"), FreqCategory);
    ReadText(ini, QStringLiteral("MaxCapacitLink"), MaxCapacitLink);
    ReadText(ini, QStringLiteral("StatusOfCoo"), StatusOfCoo);
}

void EditCfg::WriteIni(IniCfg& ini) const {
    ini.Set(QStringLiteral("isInControl"), IniFlagText(isInControl));
    ini.Set(QStringLiteral("Countries"), Countries);
    ini.Set(QStringLiteral("CategoryOfUse"), CategoryOfUse);
    ini.Set(QStringLiteral("FreqCategory"), FreqCategory);
    ini.Set(QStringLiteral("MaxCapacitLink"), MaxCapacitLink);
    ini.Set(QStringLiteral("StatusOfCoo"), StatusOfCoo);
}

AppCFG::AppCFG() : AppCFG(IniCfg::DefaultFileName()) {}

AppCFG::AppCFG(const QString& iniFileName) : ini(iniFileName) {
    paths.SetDefaults();
}

void AppCFG::LoadIni() {
    ini.Load();
    paths.ReadIni(ini);
    calc.ReadIni(ini);
    edit.ReadIni(ini);
}

bool AppCFG::SaveIni() {
    ini.Load();
    paths.WriteIni(ini);
    calc.WriteIni(ini);
    edit.WriteIni(ini);
    return ini.Save();
}

AppCFG& GetAppCFG() {
    static AppCFG cfg;
    return cfg;
}

} // namespace fsmodel
