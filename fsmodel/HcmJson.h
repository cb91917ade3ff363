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
    friend struct HcmJsonInAccess;
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// The whole document into `pack`, as HcmPack::Jsonize reads it; `workers` 0 reads it in one pass.
// From 1 on, a document in the compact form the program writes has its entries cut into pieces
// read at once by up to that many threads; anything else (another form, any fault) is read in one
// pass from the start, so the pack, or the message, is always the same. `pieces`, when given, is
// set to the number of pieces read at once (0 when read in one pass). HcmPack::Jsonize picks the
// workers by the size of the text and the machine.
bool ReadJsonPack(HcmPack& pack, HcmJsonIn& in, int workers, int* pieces = nullptr);

} // namespace fsmodel
