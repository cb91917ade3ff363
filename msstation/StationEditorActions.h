#pragma once
// What the Station Editor does to its station file, apart from the window: the checks before it
// opens a file, the table of station names, saving one record and copying one. Every action
// reads the file again; a change writes a new file beside it, copying the old file's other bytes,
// and renames it over the old one, so a failed write leaves the old file and every record the
// action does not change keeps its bytes.
#include "msstation/StationLists.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace msstation {

// The list kinds the double-click handlers pass.
constexpr int kEditorRefList = 11;
constexpr int kEditorTestList = 21;

// The station file and record behind row `row` of a list (kind 11: Reference, 21: Test): rows
// count the list's items in order. False, with an empty path and index 0, when no item matches
// (or the kind is neither).
bool FindListStation(const QList<StationItem>& items, int kind, int row, QString& path, int& index);

// Empty when the editor can open the file; otherwise the message to show: a missing file, or a
// length that is no multiple of 219 and over 219 (a shorter file opens).
QString EditorOpenProblem(const QString& path);
// Whether the header and records of the file can be shown: it exists and its size is a multiple
// of 219 or below 220.
bool EditorFileShowable(const QString& path);
// The whole file ("" when missing or unreadable).
QByteArray EditorFileText(const QString& path);
// The file's first 219 bytes, its header (fewer when the file is shorter; "" when missing or
// unreadable).
QByteArray EditorFileHead(const QString& path);
// The trimmed name (4A) of every record, in record order; empty when the file has no records.
QStringList EditorStationNames(const QString& path);

// Puts `header` and `record` (219 bytes each) over the header and record n. Nothing happens
// (a failure with no reason) when the file does not have record n; fails with the reason when the
// texts are not 219 bytes or the write failed.
base::Result SaveEditorRecord(const QString& path, int n, const QByteArray& header, const QByteArray& record);

// Appends a copy of record n and prefixes the copy's name with "Copy_". `copied` receives the new
// record's number, or -1 when nothing was copied.
base::Result CopyEditorRecord(const QString& path, int n, int& copied);

// Writes a station file of one header and one record, creating its folder when missing.
base::Result WriteEditorFileText(const QString& path, const QByteArray& header, const QByteArray& record);

} // namespace msstation
