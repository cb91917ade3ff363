#pragma once
// Velantra's station file: a 219-byte header followed by 219-byte station records, every field at
// a fixed byte offset and width, no separators, no line breaks. Fields are kept as the raw bytes of
// their file columns (UTF-8, padding included): widths count bytes, never characters.
#include "base/Result.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <array>

class QJsonObject;

namespace msstation {

// Bytes of one header and of one station record.
constexpr int StationTxtRecordSize = 219;

// One station: 28 fields in this member order. 13Y is kept after 2Z here; in the files it stands
// between 13Z and 2W (see StationRecordFields()).
struct StationRecord {
    QByteArray f1A;  // transmitting frequency: number in 11 bytes + unit letter K, M or G
    QByteArray f1Z;  // frequency category
    QByteArray f6A;  // class of station
    QByteArray f6B;  // nature of service
    QByteArray f6Z;  // category of use
    QByteArray f10Z; // channel occupation
    QByteArray f2C;  // date of bringing into use, DDMMYYYY
    QByteArray f4A;  // name of station
    QByteArray f4B;  // country
    QByteArray f4C;  // coordinates DDDEMMSSDDNMMSS
    QByteArray f4D;  // radius of the operating area, km
    QByteArray f4Z;  // height above sea level, m
    QByteArray f7A;  // designation of emission
    QByteArray f8B1; // maximal radiated power, dBW
    QByteArray f8B2; // type of reference antenna
    QByteArray f9A;  // azimuth
    QByteArray f9B;  // elevation angle
    QByteArray f9D;  // polarization
    QByteArray f9G;  // gain, dB
    QByteArray f9Y;  // antenna height above ground, m
    QByteArray f9XH; // antenna type, horizontal pattern
    QByteArray f9XV; // antenna type, vertical pattern
    QByteArray f1Y;  // receiving frequency, same form as 1A
    QByteArray f13Z; // remarks
    QByteArray f2W;  // date of co-ordination request, DDMMYYYY
    QByteArray f2Z;  // final date of co-ordination, DDMMYYYY
    QByteArray f13Y; // status of co-ordination
    QByteArray f13X; // co-ordination reference

    // The JSON mapping (StationJson.cpp), both ways over the layout table below: writing appends the
    // compact text; reading takes the members present (null gives the empty text) and is false when
    // a value is of another kind.
    void Jsonize(QByteArray& out) const;
    bool Jsonize(const QJsonObject& in);

    bool operator==(const StationRecord&) const = default;
};

struct StationFileHeader {
    QByteArray H01; // file number on media
    QByteArray H02; // file contents
    QByteArray H03; // file contents code
    QByteArray H04; // originating country
    QByteArray H05; // e-mail address
    QByteArray H06; // phone
    QByteArray H07; // telefax
    QByteArray H08; // name of responsible person
    QByteArray H09; // number of records
    QByteArray H10; // writing date, DDMMYYYY
    QByteArray H11; // destination country
    QByteArray H12; // unique file number
    QByteArray H13; // file version
    QByteArray H14; // reserved

    void Clear() { *this = StationFileHeader(); }
    void Jsonize(QByteArray& out) const;
    bool Jsonize(const QJsonObject& in);
    bool operator==(const StationFileHeader&) const = default;
};

struct StationFile {
    StationFileHeader header;
    QList<StationRecord> stations;

    void Clear() {
        header.Clear();
        stations.clear();
    }
    // "header" and "stations"; reading fills "stations" afresh.
    void Jsonize(QByteArray& out) const;
    bool Jsonize(const QJsonObject& in);
    bool operator==(const StationFile&) const = default;
};

// The fixed layout (StationTxtFormat), in file order. The JSON and XLSX forms use the same codes
// and order, so every form walks these tables instead of naming the members again.
struct StationFieldDef {
    const char* code;
    int offset;
    int width;
    QByteArray StationRecord::*member;
};
struct StationHeaderFieldDef {
    const char* code;
    int offset;
    int width;
    QByteArray StationFileHeader::*member;
};
const std::array<StationFieldDef, 28>& StationRecordFields();
const std::array<StationHeaderFieldDef, 14>& StationHeaderFields();
// nullptr for an unknown code ("4A", "13Y", "H05").
const StationFieldDef* FindStationField(const QByteArray& code);
const StationHeaderFieldDef* FindStationHeaderField(const QByteArray& code);

// The text cut to `width` bytes at a character boundary, padded with spaces on the right to exactly
// `width` bytes. A UTF-8 character is never split: a cut falls before it and a space fills its place.
// A cut text never ends in stray continuation bytes either; a text that fits is kept byte for byte.
QByteArray FitFieldLeft(const QByteArray& text, int width);

// One record to and from its 219 bytes. Parsing never trims; bytes missing at the end leave the
// fields short or empty. Building fits every field with FitFieldLeft, so the result is 219 bytes.
StationRecord StationRecordFromText(const QByteArray& bytes);
QByteArray StationRecordToText(const StationRecord& rec);
StationFileHeader StationHeaderFromText(const QByteArray& bytes);
QByteArray StationHeaderToText(const StationFileHeader& header);

// The whole text form as bytes, and back (false when the size is no multiple of 219 or below 219).
QByteArray StationFileToText(const StationFile& file);
bool StationFileFromText(const QByteArray& bytes, StationFile& file);

// Reads a text station file; on failure leaves `file` as it was and gives the reason.
base::Result LoadStationFile(const QString& path, StationFile& file);
// Writes a text station file atomically: a failed write leaves any old file as it was and gives
// "Error cant open file to write: " + path.
base::Result SaveStationFile(const QString& path, const StationFile& file);

// A text station file read record by record, a piece of the file at a time, so a list of 100,000
// stations is converted without holding it whole. The records come as StationRecordFromText
// gives them.
class StationTextReader {
public:
    // Opens the file and reads its header; fails with the reasons of LoadStationFile.
    base::Result Open(const QString& path);
    const StationFileHeader& Header() const { return header_; }
    qsizetype Count() const { return count_; }
    // The next record; false after the last one, or when the file could not be read further
    // (ReadFailed() then tells).
    bool Next(StationRecord& rec);
    bool ReadFailed() const { return failed_; }

private:
    QFile file_;
    StationFileHeader header_;
    QByteArray piece_;
    qsizetype count_ = 0;   // records in the file
    qsizetype taken_ = 0;   // records handed out
    qsizetype inPiece_ = 0; // records in the piece
    qsizetype next_ = 0;    // the piece's next record
    bool failed_ = false;
};

} // namespace msstation
