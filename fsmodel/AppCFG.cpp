/*
 * Reads, holds and writes the settings as three records, each driven by a key table that ties an
 * ini key to a member and its default. AppCFG keeps a second copy of each record as the file last
 * gave or took it, and a member that differs from its copy is an unsaved change. LoadIni and
 * SaveIni renew the copies through MarkSaved, while ReloadIni uses them to carry unsaved changes
 * over a fresh read.
 */
#include "fsmodel/AppCFG.h"

#include "base/Format.h"
#include "base/Scan.h"
#include "base/Text.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

using namespace base;

namespace fsmodel {

// `field` is written only on success, so a default placed there beforehand survives text that does
// not read as a number.
bool IniReadDouble(const IniCfg& ini, const QString& key, double& field) {
    const double v = ScanDouble(ini.Get(key));
    // A value too large to hold ("1e999") reads as infinite: it keeps the default like one that
    // does not read, rather than being used and saved back as an empty value.
    if (IsNull(v) || !std::isfinite(v))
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

// Goes through the integer reader, so 2 and -1 give true as 1 does, and only 0 gives false;
// unreadable text leaves `field` alone.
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

// Trimming serves the blank test only; the path is looked up as given, outer spaces included.
bool IsFolder(const QString& path) {
    return !TrimBoth(path).isEmpty() && QFileInfo(path).isDir();
}

void SetIfFolder(QString& field, const QString& path) {
    if (IsFolder(path))
        field = path;
}

// NaN is unequal to itself, so without the second test a member that is NaN on both sides would
// count as changed at every reload.
bool SameValue(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}
// Serves the text and bool members; for two doubles overload resolution prefers the plain function
// above.
template <class T> bool SameValue(const T& a, const T& b) {
    return a == b;
}

// Puts back into `s` every member that `held` had changed from `saved`, but for the keys of
// `fromFile`; such a member stays changed in `nowSaved` until it is written.
template <class S>
void KeepChanged(IniKeys<S> keys, const S& held, const S& saved, const QStringList& fromFile, S& s,
                 S& nowSaved) {
    for (const IniKey<S>& k : keys) {
        if (fromFile.contains(QString::fromLatin1(k.name)))
            continue;
        std::visit(
            [&](auto member) {
                // This return leaves only the lambda, so the loop goes on to the next key.
                if (SameValue(held.*member, saved.*member))
                    return;
                // Say the file last gave maxDistTxRX as 1000, the program set 500 and the file now
                // says 800: `s` gets 500 back and `nowSaved` gets 1000, so the next reload still
                // sees a change.
                s.*member = held.*member;
                nowSaved.*member = saved.*member;
            },
            k.member);
    }
}

// The default of a map folder: <home>/_MAP/<name>.
QString MapFolder(const QString& name) {
    return QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/_MAP/") + name);
}

} // namespace

// The folders stay empty until SetDefaults runs. It needs the names set here, since the map
// folders' defaults are built from them.
PathCfg::PathCfg()
    : topo_name(QStringLiteral("TOPO")), morpho_name(QStringLiteral("MORPHO")),
      border_name(QStringLiteral("BORDER")) {}

IniKeys<PathCfg> PathCfg::Keys() {
    using K = IniKey<PathCfg>;
    static const K::TextDefault home = [](const PathCfg&) { return QDir::homePath(); };
    static const K keys[] = {
        {"topo_path", &PathCfg::topo_path, [](const PathCfg& p) { return MapFolder(p.topo_name); }},
        {"morpho_path", &PathCfg::morpho_path, [](const PathCfg& p) { return MapFolder(p.morpho_name); }},
        {"border_path", &PathCfg::border_path, [](const PathCfg& p) { return MapFolder(p.border_name); }},
        {"calc_test_dir", &PathCfg::calc_test_dir, home},
        {"calc_ref_dir", &PathCfg::calc_ref_dir, home},
        {"edit_work_dir", &PathCfg::edit_work_dir, home},
        {"trig_work_dir", &PathCfg::trig_work_dir, home},
    };
    return keys;
}

void PathCfg::SetDefaults() {
    IniSetDefaults(Keys(), *this);
}

void PathCfg::ReadIni(const IniCfg& ini) {
    IniReadKeys(Keys(), ini, *this);
}

void PathCfg::WriteIni(IniCfg& ini) const {
    IniWriteKeys(Keys(), *this, ini);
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

// The name test is case-sensitive and matches anywhere in the path: with the name TOPO, an
// existing /data/TOPO_2/x passes and /data/topo does not.
bool PathCfg::CheckMapDirs() const {
    return QFileInfo(topo_path).isDir() && QFileInfo(morpho_path).isDir() && QFileInfo(border_path).isDir() &&
           topo_path.contains(topo_name) && morpho_path.contains(morpho_name) &&
           border_path.contains(border_name);
}

IniKeys<CalcCfg> CalcCfg::Keys() {
    static const IniKey<CalcCfg> keys[] = {
        {"maxDeltaFreqTxRx", &CalcCfg::maxDeltaFreqTxRx, 300.0},
        {"maxDistTxRX", &CalcCfg::maxDistTxRX, 1000.0},
        {"maxDistPtxRX", &CalcCfg::maxDistPtxRX, 2.0},
        {"coMinTD", &CalcCfg::coMinTD, 0.001},
        {"fPackTest", &CalcCfg::fPackTest, ""},
        {"fPackRef", &CalcCfg::fPackRef, ""},
        {"fEditPack", &CalcCfg::fEditPack, ""},
    };
    return keys;
}

// A key removed from the file falls back to its default here, whereas a folder in PathCfg keeps
// its last value.
void CalcCfg::ReadIni(const IniCfg& ini) {
    IniSetDefaults(Keys(), *this);
    IniReadKeys(Keys(), ini, *this);
}

void CalcCfg::WriteIni(IniCfg& ini) const {
    IniWriteKeys(Keys(), *this, ini);
}

IniKeys<EditCfg> EditCfg::Keys() {
    static const IniKey<EditCfg> keys[] = {
        {"isInControl", &EditCfg::isInControl, true},
        {"Countries", &EditCfg::Countries, "Countries"},
        {"CategoryOfUse", &EditCfg::CategoryOfUse, "CategoryOfUse"},
        {"FreqCategory", &EditCfg::FreqCategory, "FreqCategory"},
        {"MaxCapacitLink", &EditCfg::MaxCapacitLink, "MaxCapacitLink"},
        {"StatusOfCoo", &EditCfg::StatusOfCoo, "StatusOfCoo"},
    };
    return keys;
}

void EditCfg::ReadIni(const IniCfg& ini) {
    IniSetDefaults(Keys(), *this);
    IniReadKeys(Keys(), ini, *this);
}

void EditCfg::WriteIni(IniCfg& ini) const {
    IniWriteKeys(Keys(), *this, ini);
}

AppCFG::AppCFG() : AppCFG(IniCfg::DefaultFileName()) {}

AppCFG::AppCFG(const QString& iniFileName) : ini(iniFileName) {
    // PathCfg's constructor sets no folders and its ReadIni applies no defaults, so they are
    // filled in here; the other two records do it in their constructors. MarkSaved follows so that
    // defaults do not pass for unsaved changes.
    paths.SetDefaults();
    MarkSaved();
}

void AppCFG::MarkSaved() {
    savedPaths_ = paths;
    savedCalc_ = calc;
    savedEdit_ = edit;
}

void AppCFG::LoadIni() {
    ini.Load();
    paths.ReadIni(ini);
    calc.ReadIni(ini);
    edit.ReadIni(ini);
    MarkSaved();
}

void AppCFG::ReloadIni(const QStringList& fromFile) {
    // These copies must be taken before LoadIni, which overwrites the records and, through
    // MarkSaved, the saved copies they are compared with.
    const PathCfg heldPaths = paths, savedPaths = savedPaths_;
    const CalcCfg heldCalc = calc, savedCalc = savedCalc_;
    const EditCfg heldEdit = edit, savedEdit = savedEdit_;
    LoadIni();
    KeepChanged(PathCfg::Keys(), heldPaths, savedPaths, fromFile, paths, savedPaths_);
    KeepChanged(CalcCfg::Keys(), heldCalc, savedCalc, fromFile, calc, savedCalc_);
    KeepChanged(EditCfg::Keys(), heldEdit, savedEdit, fromFile, edit, savedEdit_);
}

bool AppCFG::SaveIni() {
    ini.Load();
    paths.WriteIni(ini);
    calc.WriteIni(ini);
    edit.WriteIni(ini);
    // After a failed write the saved copies stay as they were, so the changes still count as
    // unsaved and a later ReloadIni can keep them.
    if (!ini.Save())
        return false;
    MarkSaved();
    return true;
}

// Built on the first call with the default values; nothing is read into the records until LoadIni
// or ReloadIni is called.
AppCFG& GetAppCFG() {
    static AppCFG cfg;
    return cfg;
}

} // namespace fsmodel
