#pragma once
// A field flattened to texts, for writing and for result views.
#include "fsmodel/HcmData.h"

#include <QList>
#include <QString>

namespace HCMFS {

struct FldCNV {
    QString code;
    QString name;
    QString value; // HcmFld::GetText
    bool flag = true;
    FldDef def;

    FldCNV(const QString& code_, const QString& name_, const QString& value_, const FldDef& def_)
        : code(code_), name(name_), value(value_), flag(true), def(def_) {}
    explicit FldCNV(const HcmFld& fld) : FldCNV(fld.code(), fld.name(), fld.GetText(), fld.def()) {}
    FldCNV(const FldCNV&) = default;
    FldCNV& operator=(const FldCNV&) = default;
};

} // namespace HCMFS
