/*
 * Turns the protection margins of the calculations into a status letter (f13Y) and a remark (f13Z)
 * on the stations, then prepares and saves the answer. CombineStationStatus rewrites both fields
 * in the StationFile it is given, so nothing of an earlier run remains in them. AnswerAsShown
 * leaves its input alone and returns a copy with the given header and remarks, and SaveAnswerFile
 * hands a file to the writer its path calls for.
 */
#include "msstation/CombineStatus.h"

#include "base/Format.h"
#include "base/Scan.h"
#include "base/Tr.h"
#include "msstation/StationEditorFields.h"
#include "msstation/StationJson.h"
#include "msstation/StationLists.h"
#include "msstation/StationXlsx.h"

using namespace base;

namespace msstation {

void AddUniqueName(QStringList& names, const QString& name) {
    if (!names.contains(name))
        names.append(name);
}

void CombineStationStatus(StationFile& file, const QList<CombineKind>& kinds, const QByteArray& jamLetter,
                          const QByteArray& noJamLetter) {
    QStringList names;
    for (const CombineKind& kind : kinds)
        for (const auto& row : kind.rows)
            AddUniqueName(names, row.first);
    for (StationRecord& s : file.stations) {
        s.f13Z.clear();
        s.f13Y = noJamLetter;
    }
    // Above every limit the limit fields accept: a name without rows changes nothing.
    constexpr double kNoMargin = 1001;
    for (const CombineKind& kind : kinds) {
        if (!kind.use)
            continue;
        for (const QString& name : names) {
            double min = kNoMargin;
            for (const auto& [rowName, margin] : kind.rows) {
                if (rowName.trimmed() != name || margin.trimmed().isEmpty())
                    continue;
                // Not a number reads as the null, the smallest margin of all.
                const double v = ScanDouble(margin);
                if (v < min)
                    min = v;
            }
            // The comparison is strict: margins 4 and -2 give a min of -2, which a limit of 0
            // marks and a limit of -2 does not.
            if (!(min < kind.limit))
                continue;
            for (StationRecord& s : file.stations) {
                if (QString::fromUtf8(s.f4A).trimmed() != name)
                    continue;
                // Entries of earlier kinds stay in front, so a station below two limits carries
                // both, in the order of `kinds`.
                s.f13Z = s.f13Z.trimmed() + kind.tag + FormatDouble(min).toUtf8() + ';';
                s.f13Y = jamLetter;
                // Further stations of the same name keep the no-interference letter.
                break;
            }
        }
    }
}

StationFileHeader AnswerHeader(const StationFileHeader& request, qsizetype records, const Date& today) {
    StationFileHeader h;
    using H = StationFileHeader;
    for (QByteArray H::*kept : {&H::H01, &H::H02, &H::H12, &H::H13, &H::H14})
        h.*kept = (request.*kept).trimmed();
    h.H04 = request.H11.trimmed();
    h.H11 = request.H04.trimmed();
    h.H03 = "A";
    h.H09 = QByteArray::number(records);
    h.H10 = EditorDateToPart(today);
    return h;
}

StationFile AnswerAsShown(const StationFile& file, const StationFileHeader& header,
                          const QStringList& remarks) {
    StationFile shown = file;
    shown.header = header;
    // The shorter of the two lists ends the loop, so surplus remarks are ignored.
    for (qsizetype i = 0; i < shown.stations.size() && i < remarks.size(); ++i)
        shown.stations[i].f13Z = remarks[i].toUtf8();
    return shown;
}

Result SaveAnswerFile(const QString& path, const StationFile& file) {
    switch (StationFileFormOf(path)) {
    case StationFileForm::Json:
        return SaveStationFileJson(path, file);
    case StationFileForm::Xlsx:
        return WriteStationFileXlsx(path, file); // its failure names the file
    case StationFileForm::Text:
        // The text form leaves the switch for the writer below it.
        break;
    }
    return SaveStationFile(path, file);
}

} // namespace msstation
