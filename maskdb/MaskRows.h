#pragma once
// The rows of the mask database as the program holds them, and the parsers that read one line of
// the ";"-separated text files the database is first filled from.
//
// A fresh row is all-empty (0, 0.0, ""); the joined fields of MgBndRow, MgBndCspRow and MaskRow
// are filled only by the parent selects.
#include <QList>
#include <QString>

namespace maskdb {

struct MaskGroupRow {
    int MG_ID = 0;
    QString MG_NAME;
};

struct BandRow {
    int BND_ID = 0;
    QString BND_NAME;
};

struct ChSpacingRow {
    int CSP_ID = 0;
    double CSP_MHZ = 0.0;
};

struct BitrateRow {
    int BTR_ID = 0;
    QString BTR_BITRARE;
};

struct ClassRow {
    int CLA_ID = 0;
    QString CLA_NAME;
};

struct MgBndRow {
    int MGB_ID = 0;
    int MG_ID = 0;
    int BND_ID = 0;
    QString BND_NAME; // joined
};

struct MgBndCspRow {
    int MBC_ID = 0;
    int MGB_ID = 0;
    int CSP_ID = 0;
    double CSP_MHZ = 0.0; // joined
};

struct MaskRow {
    int MSK_ID = 0;
    int MBC_ID = 0;
    int BTR_ID = 0;
    int CLA_ID = 0;
    QString MSK_REMARK;
    QString BTR_BITRARE; // joined
    QString CLA_NAME;    // joined
};

struct MPointRow {
    int MP_ID = 0;
    int MSK_ID = 0;
    double MP_FREQ = 0.0;
    double MP_ATTEN = 0.0;
};

// One parser per file. Each resets the row, splits the line at ";" (quotes and doubled quotes as
// in every ";" file of the programs) and reads the fields its file has; missing fields stay empty,
// bad numbers read as null. With `parseOption` (what the import always uses) the files' own
// numbering is adjusted: channel spacing 0 is 1, and class numbers move up by one.
void ParseRow(MaskGroupRow& row, const QString& line, bool parseOption);
void ParseRow(BandRow& row, const QString& line, bool parseOption);
void ParseRow(ChSpacingRow& row, const QString& line, bool parseOption);
void ParseRow(BitrateRow& row, const QString& line, bool parseOption);
void ParseRow(ClassRow& row, const QString& line, bool parseOption);
void ParseRow(MgBndRow& row, const QString& line, bool parseOption);
void ParseRow(MgBndCspRow& row, const QString& line, bool parseOption);
void ParseRow(MaskRow& row, const QString& line, bool parseOption);
void ParseRow(MPointRow& row, const QString& line, bool parseOption);

} // namespace maskdb
