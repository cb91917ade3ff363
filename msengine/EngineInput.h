#pragma once
// Filling the engine's input record from the 219-byte records of text station files.
#include "engines/include/MsEngineRecords.h"
#include "msstation/StationLists.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstddef>
#include <optional>

namespace velantra {

// Numbers -999, flags 0, texts empty (first byte NUL), the character 'W'; offsets 120 and 196 and
// the padding are left as they are.
void ResetEngineInput(MsEngineInput& in);
// A record in its reset state: nothing of an earlier station or call.
MsEngineInput FreshEngineInput();

// A fixed text field of the record as a text (it may lack its NUL when the engine filled it).
QString EngineFieldText(const char* field, std::size_t size);

// The transmitter (Tx) or receiver (Rx) part from record `index` (0-based, header not counted) of
// the station file at `path`; `name` receives the station name. False when the file cannot be
// read, breaks the size rule or the record has no frequency; the record may then be partly filled.
// A station whose co-ordinates do not convert gets -999 for its position, so the engine reports it
// instead of calculating with the position of the station filled before.
bool FillTxInput(const QString& path, MsEngineInput& in, QString& name, int index);
bool FillRxInput(const QString& path, MsEngineInput& in, QString& name, int index);
// The same over the whole file's bytes as read before, for runs that read each file once.
bool FillTxInputFromBytes(const QByteArray& fileBytes, MsEngineInput& in, QString& name, int index);
bool FillRxInputFromBytes(const QByteArray& fileBytes, MsEngineInput& in, QString& name, int index);

// Station files read once per run; every station is filled from their bytes. A file that cannot
// be read fills nothing.
class StationFileCache {
public:
    const std::optional<QByteArray>& Of(const QString& path);
    bool FillTx(const msstation::StationItem& s, MsEngineInput& in, QString& name);
    bool FillRx(const msstation::StationItem& s, MsEngineInput& in, QString& name);

private:
    struct File {
        std::optional<QByteArray> bytes;
        bool readable = false; // its size allows reading records
        QByteArray text;       // the bytes before the first line end, where the records are read
    };
    const File& FileOf(const QString& path);
    bool Fill(const msstation::StationItem& s, MsEngineInput& in, QString& name, bool receiver);

    QHash<QString, File> files_;
};

// Longitude and latitude from the HCM text DDDEMMSSDDNMMSS into the Tx slots (0, 16) or, for the
// receiver, the Rx slots (8, 24). Both are stored only when every piece converts; false otherwise,
// and the slots keep what they held.
bool StoreHcmCoordinates(MsEngineInput& in, const QByteArray& text, bool receiver);

// Every blank removed, then the leading number; `fallback` when there is none or it is not finite.
double TextToReal(const QString& text, double fallback);
double TextToReal(const QByteArray& text, double fallback);

// Copies `text` into a fixed text field of `size` bytes: at most size - 1 bytes, the rest NUL.
void CopyEngineText(char* field, int size, const QByteArray& text);

} // namespace velantra
