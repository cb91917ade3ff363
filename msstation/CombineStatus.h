#pragma once
// Gives each station of the answer file its co-ordination status from the smallest protection
// margins of the three result tables.
#include "base/Date.h"
#include "base/Null.h"
#include "base/Result.h"
#include "msstation/StationFile.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace msstation {

// One kind of calculation as the Combine step sees it.
struct CombineKind {
    bool use = false;                // it has results and its option is checked
    double limit = base::NullDouble; // dB; the null (an empty field) marks nothing
    QByteArray tag;                  // "P2P=", "Line=", "Cbr="
    // (transmitter name, protection margin) texts of its result table, row by row.
    QList<QPair<QString, QString>> rows;
};

// Appends `name` unless an equal text is in `names` already.
void AddUniqueName(QStringList& names, const QString& name);

// Resets every station to the no-interference letter and an empty remark, then for each kind in
// order and each name of the tables marks the first station of that name whose smallest margin is
// below the kind's limit: the interference letter, and "<tag><margin>;" appended to its remark.
// A row whose margin is empty comes from a failed call and is left out.
void CombineStationStatus(StationFile& file, const QList<CombineKind>& kinds, const QByteArray& jamLetter,
                          const QByteArray& noJamLetter);

// The header of the answer to `request` with `records` stations, written on `today`: the request's
// fields trimmed, its two countries exchanged (the request's origin is the answer's destination),
// contents code "A", no contact fields (H05 to H08), the number of stations and the date DDMMYYYY.
StationFileHeader AnswerHeader(const StationFileHeader& request, qsizetype records, const base::Date& today);

// The answer as its form shows it: `header` in place of the file's, and each station's remark from
// `remarks` (a station beyond the list keeps its own). The writers cut every field to its width.
StationFile AnswerAsShown(const StationFile& file, const StationFileHeader& header,
                          const QStringList& remarks);

// Saves the answer in the form its extension names (".json", ".xlsx"; any other, or none, is the
// text form); a failed write leaves an existing file as it was.
base::Result SaveAnswerFile(const QString& path, const StationFile& file);

} // namespace msstation
