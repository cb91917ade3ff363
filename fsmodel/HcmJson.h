#pragma once
// The JSON form of an HCM data file: {"Header":{"Data":[...]},"Entry":[{"Data":[...]},...]}, each
// "Data" holding one {"code":..,"val":[..]} object per field in table order, values as stored.
// The mapping is the Jsonize members of HcmPack, HCMFS::HcmData and HCMFS::HcmEntry, defined with
// this form: the writing overloads append compact JSON (no blanks, no line end) to a QByteArray,
// the reading overloads take the next value from an HcmJsonIn. HcmPack::LoadJson and
// HcmPack::SaveJson are built on them.
#include "fsmodel/HcmPack.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace fsmodel {

// A JSON text read once from start to end, the values going straight into the records: a general
// document tree costs a container per field object and per value list, far too slow for files of
// ten thousand entries. It accepts the same texts as QJsonDocument and remembers, while it reads,
// where each code sits in a table and the values just read, so that the many values repeated from
// entry to entry share one text.
class HcmJsonIn {
public:
    // The text is shared, not copied; a byte-order mark before the document is allowed.
    explicit HcmJsonIn(const QByteArray& text);
    ~HcmJsonIn();
    HcmJsonIn(const HcmJsonIn&) = delete;
    HcmJsonIn& operator=(const HcmJsonIn&) = delete;

    // Why reading failed (the first fault met); empty while nothing failed.
    QString Error() const;

private:
    friend class HCMFS::HcmData;
    friend class HCMFS::HcmEntry;
    friend class HcmPack;
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace fsmodel
