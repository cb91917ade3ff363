#pragma once
// Lighter copies of record fields for the grids and dialogs that edit them: one field as edited
// (FldCVE), a code/name/value grid (OneCveList) and the pairs of the transmitter spectrum mask
// (TwoCveList).
#include "fsmodel/HcmData.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace HCMFS {

struct FldCVE {
    FldDef def;
    QString code;
    QString name;
    QVariant val = QString(); // the text of the field's values (HcmFld::GetText)
    bool isEdit = true;

    FldCVE() = default;
    explicit FldCVE(const QString& code_) : code(code_) {}
    FldCVE(const QString& code_, bool isEdit_) : code(code_), isEdit(isEdit_) {}
    FldCVE(const QString& code_, const QString& name_, const QString& value, const FldDef& def_)
        : def(def_), code(code_), name(name_), val(value) {}
    FldCVE(const FldCVE&) = default;
    FldCVE& operator=(const FldCVE&) = default;

    QVariant GetVal() const { return val; }
};

} // namespace HCMFS

namespace fsmodel {

class OneCveList : public QList<HCMFS::FldCVE> {
public:
    using QList<HCMFS::FldCVE>::QList;

    // The first item with exactly that code; a shared empty item (empty code) when none has it.
    HCMFS::FldCVE& Find(const QString& code);
    // An empty list is built from the record's field numbers 0 .. count-1; a list that has items
    // (a column template) keeps its codes, order and edit flags and takes names, values and
    // definitions from the record's fields of those codes.
    void Load(const HCMFS::HcmData& record);
    void ClearValues();
    QString ToString() const;
};

struct CvePair {
    HCMFS::FldCVE a;
    HCMFS::FldCVE b;
};

class TwoCveList : public QList<CvePair> {
public:
    using QList<CvePair>::QList;

    // The six mask points of the equipment tab: 7Gf1..7Gf6 (MHz) with 7Ga1..7Ga6 (attenuation).
    static TwoCveList SpectrumMask();

    // Side A, then side B of each pair in order; the shared empty item when no side has the code.
    HCMFS::FldCVE& Find(const QString& code);
    // Names and values of both sides from the record; definitions and edit flags stay.
    void Load(const HCMFS::HcmData& record);
    void ClearValues();
    QString ToString() const;
};

} // namespace fsmodel
