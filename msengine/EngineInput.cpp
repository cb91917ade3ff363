/*
 * Fills the engine's input from station files made of fixed-width records. A fill finds the record
 * of a station index, checks one gate field and then converts the record's fields into the
 * transmitter or the receiver half of the input. The path, byte array and cache routes differ in
 * how they get the bytes and share the record lookup and FillFrom; the cache keeps a file once it
 * has been asked for, so a long station list does not read it again. Numbers that cannot be read
 * are stored as -999, the value a reset input starts from.
 */
#include "msengine/EngineInput.h"

#include "base/Null.h"
#include "base/SaveFile.h"
#include "base/Scan.h"
#include "base/Text.h"
#include "msstation/StationConvert.h"
#include "msstation/StationFile.h"

#include <QFile>
#include <cmath>
#include <cstring>
#include <limits>

using namespace base;
using namespace msstation;

namespace velantra {

namespace {

constexpr int kRecordBytes = 219;
constexpr double kNull = -999.0;

// The field of the record starting at `start`, cut short where the text ends.
QByteArray Field(const QByteArray& text, qsizetype start, const char* code) {
    // `code` must be one that FindStationField knows, as its result is used without a test.
    const StationFieldDef* f = FindStationField(code);
    const qsizetype from = start + f->offset;
    if (from >= text.size())
        return {};
    return text.mid(from, f->width);
}

// The size is deduced from the array itself, so it cannot drift from the declaration of the
// input's field.
template <std::size_t N> void CopyText(char (&field)[N], const QByteArray& text) {
    CopyEngineText(field, int(N), text);
}

int32_t TruncatedInt(double v) {
    if (!std::isfinite(v) || v >= 2147483648.0 || v <= -2147483649.0)
        return -999;
    return int32_t(std::trunc(v));
}

// The whole field must be that one character in either case: "i" matches 'I', but "I " does not.
// `set` has to be upper case.
int32_t Flag(const QByteArray& field, char set) {
    return field.toUpper() == QByteArray(1, set) ? 1 : 0;
}

// Whether a file of this size is read at all: a whole number of records, or less than two.
bool ReadableSize(const QByteArray& bytes) {
    // A size of 438 passes and 300 does not. A size below 220 passes too but yields no station,
    // since index 0 already starts at byte 219.
    return bytes.size() % kRecordBytes == 0 || bytes.size() < 220;
}

// The part of the file the records are read from: the bytes before the first line end.
QByteArray RecordText(const QByteArray& bytes) {
    const qsizetype lineEnd = bytes.indexOf('\n');
    return lineEnd >= 0 ? bytes.left(lineEnd) : bytes;
}

// Step 3: the record's start in the file's record text, or -1 when its gate field is empty.
qsizetype StartInText(const QByteArray& text, int index, const char* gateCode) {
    if (index < 0)
        return -1;
    // The first 219 bytes are skipped, so index 2 starts at 219 + 438 = 657. The product is
    // widened first because a large index would overflow int.
    const qsizetype start = qsizetype(kRecordBytes) + qsizetype(kRecordBytes) * index;
    // A single character left after trimming counts as empty.
    if (TrimBoth(Field(text, start, gateCode)).size() < 2)
        return -1;
    return start;
}

// Steps 2 and 3 of both fills over the file's bytes: the record's start in the file's text, or -1.
qsizetype RecordStart(const QByteArray& bytes, int index, const char* gateCode, QByteArray& text) {
    if (index < 0 || !ReadableSize(bytes))
        return -1;
    text = RecordText(bytes);
    return StartInText(text, index, gateCode);
}

// Steps 1 to 3 of both fills: the record's start in the file's text, or -1.
qsizetype ReadRecord(const QString& path, int index, const char* gateCode, QByteArray& text) {
    QByteArray bytes;
    if (index < 0 || !ReadWholeFile(path, bytes, kDataFileLimit))
        return -1;
    return RecordStart(bytes, index, gateCode, text);
}

// Writes one half of the input and leaves the other half's fields alone, so a Tx and an Rx fill on
// the same input combine into one pair. Unreadable fields do not fail the fill; they are stored as
// missing values.
bool FillFrom(const QByteArray& text, qsizetype s, MsEngineInput& in, QString& name, bool receiver) {
    name = QString::fromUtf8(TrimBoth(Field(text, s, "4A")));
    if (!StoreHcmCoordinates(in, Field(text, s, "4C"), receiver)) {
        // Never the position of the station filled before: the engine reports the -999.
        (receiver ? in.rxLon : in.txLon) = kNull;
        (receiver ? in.rxLat : in.txLat) = kNull;
    }
    // The height is stored as whole units, so "12.7" becomes 12.
    const int32_t site = TruncatedInt(TextToReal(TrimBoth(Field(text, s, "4Z")), kNull));
    (receiver ? in.rxSiteHeight : in.txSiteHeight) = site;
    CopyText(receiver ? in.rxAntennaH : in.txAntennaH, Field(text, s, "9XH"));
    CopyText(receiver ? in.rxAntennaV : in.txAntennaV, Field(text, s, "9XV"));
    (receiver ? in.rxAzimuth : in.txAzimuth) = TextToReal(Field(text, s, "9A"), kNull);
    (receiver ? in.rxElevation : in.txElevation) = TextToReal(Field(text, s, "9B"), kNull);
    (receiver ? in.rxAntennaHeight : in.txAntennaHeight) = TextToReal(Field(text, s, "9Y"), kNull);
    (receiver ? in.rxIsotropic : in.txIsotropic) = Flag(Field(text, s, "8B2"), 'I');
    if (!receiver)
        in.txPowerDbw = TextToReal(Field(text, s, "8B1"), kNull);
    if (receiver)
        in.rxFreqMHz = FreqToMHz(Field(text, s, "1Y"));
    else
        in.txFreqMHz = FreqToMHz(Field(text, s, "1A"));
    // Both halves share this flag, so the later of two fills decides it.
    in.channelOccupation = Flag(Field(text, s, "10Z"), '1');
    (receiver ? in.rxRadiusKm : in.txRadiusKm) = TextToReal(Field(text, s, "4D"), kNull);
    CopyText(receiver ? in.rxEmission : in.txEmission, Field(text, s, "7A"));
    CopyText(receiver ? in.rxCountry : in.txCountry, Field(text, s, "4B"));
    if (receiver)
        in.rxGainDb = TextToReal(Field(text, s, "9G"), kNull);
    return true;
}

bool Fill(const QString& path, MsEngineInput& in, QString& name, int index, bool receiver) {
    QByteArray text;
    // The gate is the same field the frequency is taken from, 1Y for a receiver and 1A for a
    // transmitter, so one record can fill as one and be refused as the other.
    const qsizetype s = ReadRecord(path, index, receiver ? "1Y" : "1A", text);
    return s >= 0 && FillFrom(text, s, in, name, receiver);
}

bool FillBytes(const QByteArray& bytes, MsEngineInput& in, QString& name, int index, bool receiver) {
    QByteArray text;
    const qsizetype s = RecordStart(bytes, index, receiver ? "1Y" : "1A", text);
    return s >= 0 && FillFrom(text, s, in, name, receiver);
}

// The leading number of one piece of the coordinate text; false when there is none.
bool Piece(const QByteArray& text, int from, int length, double& value) {
    if (from + length > text.size())
        return false;
    const QByteArray piece = text.mid(from, length);
    int end = 0;
    value = ScanDouble(piece, &end);
    return !IsNull(value) && std::isfinite(value);
}

} // namespace

// Clearing the field first removes the tail of a longer earlier text. At most size - 1 bytes are
// copied, so the result always ends in a zero; a field of 10 takes 9 characters.
void CopyEngineText(char* field, int size, const QByteArray& text) {
    if (size <= 0)
        return;
    std::memset(field, 0, size_t(size));
    const int n = int(std::min<qsizetype>(text.size(), size - 1));
    std::memcpy(field, text.constData(), size_t(n));
}

// Text fields are emptied by their first byte alone, so old characters may remain behind the
// terminator.
void ResetEngineInput(MsEngineInput& in) {
    double* numbers[] = {&in.txLon,       &in.rxLon,           &in.txLat,           &in.rxLat,
                         &in.txPowerDbw,  &in.txAntennaHeight, &in.rxAntennaHeight, &in.txRadiusKm,
                         &in.rxRadiusKm,  &in.txFreqMHz,       &in.rxFreqMHz,       &in.txAzimuth,
                         &in.rxAzimuth,   &in.txElevation,     &in.rxElevation,     &in.rxGainDb,
                         &in.depolLossDb, &in.constant01,      &in.permissibleFs,   &in.reserved160,
                         &in.reserved168};
    for (double* d : numbers)
        *d = kNull;
    in.txIsotropic = 0;
    in.rxIsotropic = 0;
    in.channelOccupation = 0;
    in.mode = -999;
    in.lineDistanceKm = -999;
    in.annex1 = 0;
    in.rxSiteHeight = -999;
    in.txSiteHeight = -999;
    for (char* t :
         {in.txAntennaH, in.txAntennaV, in.rxAntennaH, in.rxAntennaV, in.txEmission, in.rxEmission,
          in.borderFolder, in.topoFolder, in.morphoFolder, in.debugPath, in.txCountry, in.rxCountry})
        t[0] = '\0';
    in.w = 'W';
}

MsEngineInput FreshEngineInput() {
    MsEngineInput in;
    // Zeroes what ResetEngineInput does not touch, such as padding and the text bytes after the
    // first.
    std::memset(&in, 0, sizeof in);
    ResetEngineInput(in);
    return in;
}

QString EngineFieldText(const char* field, std::size_t size) {
    // The length is bounded by `size`, so a field filled to its last byte without a terminator is
    // still read correctly.
    return QString::fromUtf8(field, qstrnlen(field, uint(size)));
}

// When the record is refused, `in` and `name` stay unchanged, because the gate is checked before
// FillFrom writes. An exception, for example from a failed allocation, also gives false but may
// leave the input partly filled.
bool FillTxInput(const QString& path, MsEngineInput& in, QString& name, int index) {
    try {
        return Fill(path, in, name, index, false);
    } catch (...) {
        return false;
    }
}

bool FillRxInput(const QString& path, MsEngineInput& in, QString& name, int index) {
    try {
        return Fill(path, in, name, index, true);
    } catch (...) {
        return false;
    }
}

bool FillTxInputFromBytes(const QByteArray& fileBytes, MsEngineInput& in, QString& name, int index) {
    try {
        return FillBytes(fileBytes, in, name, index, false);
    } catch (...) {
        return false;
    }
}

bool FillRxInputFromBytes(const QByteArray& fileBytes, MsEngineInput& in, QString& name, int index) {
    try {
        return FillBytes(fileBytes, in, name, index, true);
    } catch (...) {
        return false;
    }
}

const StationFileCache::File& StationFileCache::FileOf(const QString& path) {
    auto it = files_.find(path);
    if (it == files_.end()) {
        File file;
        // An unreadable file is cached as an entry without bytes, so it is not tried again for
        // each of its stations.
        if (QByteArray bytes; ReadWholeFile(path, bytes, kDataFileLimit)) {
            file.bytes = std::move(bytes);
            file.readable = ReadableSize(*file.bytes);
            file.text = RecordText(*file.bytes);
        }
        it = files_.insert(path, std::move(file));
    }
    return *it;
}

// An empty optional means the file could not be read; an empty file gives an empty array instead.
const std::optional<QByteArray>& StationFileCache::Of(const QString& path) {
    return FileOf(path).bytes;
}

bool StationFileCache::Fill(const msstation::StationItem& s, MsEngineInput& in, QString& name,
                            bool receiver) {
    // The line end is looked for once per file, not once per station of a list of 100,000.
    const File& file = FileOf(s.file);
    if (!file.bytes || !file.readable)
        return false;
    try {
        const qsizetype start = StartInText(file.text, s.index, receiver ? "1Y" : "1A");
        return start >= 0 && FillFrom(file.text, start, in, name, receiver);
    } catch (...) {
        return false;
    }
}

bool StationFileCache::FillTx(const msstation::StationItem& s, MsEngineInput& in, QString& name) {
    return Fill(s, in, name, false);
}

bool StationFileCache::FillRx(const msstation::StationItem& s, MsEngineInput& in, QString& name) {
    return Fill(s, in, name, true);
}

// Reads 15 characters: "015E300048N1230" gives longitude 15 + 30/60 = 15.5 and latitude 48 + 12/60
// + 30/3600 = 48.2083. All six numbers are read before anything is stored, so a failure leaves the
// old position, which FillFrom then overwrites.
bool StoreHcmCoordinates(MsEngineInput& in, const QByteArray& text, bool receiver) {
    double lonD, lonM, lonS, latD, latM, latS;
    if (!Piece(text, 0, 3, lonD) || !Piece(text, 4, 2, lonM) || !Piece(text, 6, 2, lonS) ||
        !Piece(text, 8, 2, latD) || !Piece(text, 11, 2, latM) || !Piece(text, 13, 2, latS))
        return false;
    double lon = lonD + lonM / 60.0 + lonS / 3600.0;
    double lat = latD + latM / 60.0 + latS / 3600.0;
    // The pieces above already proved the text long enough for positions 3 and 10. Any letter
    // other than W or S counts as east or north.
    if (QChar::fromLatin1(text.at(3)).toUpper() == u'W')
        lon = -lon;
    if (QChar::fromLatin1(text.at(10)).toUpper() == u'S')
        lat = -lat;
    (receiver ? in.rxLon : in.txLon) = lon;
    (receiver ? in.rxLat : in.txLat) = lat;
    return true;
}

double TextToReal(const QByteArray& text, double fallback) {
    // Blanks inside the number go as well, so "1 2.5" is read as 12.5.
    QByteArray compact = text;
    compact.replace(' ', QByteArray());
    const double v = ScanDouble(compact);
    return IsNull(v) || !std::isfinite(v) ? fallback : v;
}

double TextToReal(const QString& text, double fallback) {
    return TextToReal(text.toUtf8(), fallback);
}

} // namespace velantra
