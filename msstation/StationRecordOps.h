#pragma once
// Record-at-a-time changes of a text station file, without loading it into a StationFile. Record n
// (from 0) is the 219 bytes at 219 + 219*n. A call that changes the file writes a new one beside it,
// copying the unchanged bytes straight from the old file, and renames it over the old one: a failed
// write leaves the old file, and a file that fails an operation's size test is left untouched. Nothing is
// shown to the user; the writers return true when the file was changed and false otherwise (`error` receives
// the reason when a write itself failed).
#include "base/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace msstation {

// The record appended by "Add New".
QByteArray DefaultStationRecord();

// 0 when the file is missing or its size is no multiple of 219; otherwise size / 219 - 1, so an
// empty file gives -1. Callers treat a count below 1 as "no records".
int CountStationRecords(const QString& path);

// Record n of a station file's bytes, as they stand: short or empty when the bytes end before it.
QByteArray StationRecordBytes(const QByteArray& fileBytes, int n);

// The 219 bytes of record n, or empty when it does not exist; only that record is read.
QByteArray ReadStationRecord(const QString& path, int n);

// The 219 bytes of every record, from one read of the file (empty when it has none). For walking a
// whole file: ReadStationRecord reads the file again on every call.
QList<QByteArray> ReadStationRecords(const QString& path);

// The writers below fail with no reason when the file has not the records they need, and with the
// reason when the file cannot be read or written.

// Appends a copy of record n at the end of the file.
base::Result DuplicateStationRecord(const QString& path, int n);

// Removes record n; the only record of a file is never removed.
base::Result DeleteStationRecord(const QString& path, int n);

// Record k counted from 1: its name (4A) becomes prefix + "_" + the trimmed old name,
// right-justified in 20 bytes and cut at the end when longer (never inside a UTF-8 character).
// On success `prefix` receives the new 20-byte name.
base::Result PrefixStationRecordName(const QString& path, int k, QByteArray& prefix);

// Appends the records `writeRecords` writes into the new file's descriptor (whole 219-byte
// records) after those of the station file at `path`, which gets a blank header first when it is
// missing or empty. Fails with an empty reason when the file is no whole number of records.
base::Result AppendToStationFile(const QString& path, const std::function<bool(int fd)>& writeRecords);

// Appends DefaultStationRecord(), creating the file with a blank header when missing or empty.
base::Result AppendDefaultStationRecord(const QString& path);

// Appends every record of the source file to the target (a missing or empty target gets a blank
// header first).
base::Result AppendStationRecords(const QString& target, const QString& source);

} // namespace msstation
