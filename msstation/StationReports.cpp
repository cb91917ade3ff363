/*
 * Joins the station-file loaders and savers to what the user sees: a converter runs one, then
 * sends its reason to standard output or to a message box. Text to JSON or workbook streams
 * through a StationTextReader, while the other direction fills a whole StationFile first.
 * OpenIntoListFile and SaveListFileAs sit on top and pick a converter from the form of the chosen
 * file. A failure that a converter has already reported comes back from them with an empty reason,
 * so a caller should show a box only for a reason that has text.
 */
#include "msstation/StationReports.h"

#include "base/Program.h"
#include "base/Tr.h"
#include "msstation/StationJson.h"
#include "msstation/StationLists.h"
#include "msstation/StationXlsx.h"
#include "msstation/TableExport.h"
#include "uikit/FileChooser.h"
#include "uikit/Prompter.h"

#include <climits>
#include <cstdio>

using namespace uikit;
using namespace base;

namespace msstation {

// Written by byte count rather than as a C string, and flushed at once so the text does not wait
// in the stdio buffer. No newline is added: callers append their own.
void StationStdout(const QString& text) {
    const QByteArray u = text.toUtf8();
    std::fwrite(u.constData(), 1, size_t(u.size()), stdout);
    std::fflush(stdout);
}

// The printed text ends in a newline for the console; the returned reason is the same text
// trimmed, ready for a box.
Result ReadStationFile(const QString& path, StationFile& file) {
    const Result r = LoadStationFile(path, file);
    if (r)
        return r;
    const QString text = r.Reason() + u'\n';
    StationStdout(text);
    return Result::Fail(text.trimmed());
}

bool WriteStationFile(const QString& path, const StationFile& file) {
    const Result r = SaveStationFile(path, file);
    if (!r)
        PromptError(r.Reason() + u'\n');
    return r.IsOk();
}

bool WriteStationFileJson(const QString& path, const StationFile& file) {
    const Result r = SaveStationFileJson(path, file);
    StationStdout((r ? QStringLiteral("JSON saved to: ") + path : r.Reason()) + u'\n');
    return r.IsOk();
}

bool ReadStationFileJson(const QString& path, StationFile& file) {
    const Result r = LoadStationFileJson(path, file);
    if (!r)
        StationStdout(r.Reason() + u'\n');
    return r.IsOk();
}

// The reader is opened before the JSON writer is called, so a text file that cannot be opened
// leaves jsonPath untouched.
bool ConvertStationTxtToJson(const QString& txtPath, const QString& jsonPath, Progress* progress) {
    // Read as it is written: the list is never held whole.
    StationTextReader reader;
    const Result opened = reader.Open(txtPath);
    if (!opened) {
        StationStdout(opened.Reason() + u'\n');
        return false;
    }
    const Result r = SaveStationFileJson(jsonPath, reader, progress);
    StationStdout((r ? QStringLiteral("JSON saved to: ") + jsonPath : r.Reason()) + u'\n');
    return r.IsOk();
}

// Unlike the streaming direction, this holds the whole list in memory, and txtPath is written only
// after the JSON has loaded completely.
bool ConvertStationJsonToTxt(const QString& jsonPath, const QString& txtPath) {
    StationFile file;
    if (!ReadStationFileJson(jsonPath, file))
        return false;
    return WriteStationFile(txtPath, file);
}

bool ConvertStationTxtToXlsx(const QString& txtPath, const QString& xlsxPath, Progress* progress) {
    StationTextReader reader;
    const Result opened = reader.Open(txtPath);
    if (!opened) {
        // Two channels: the detailed reason goes to standard output, the general message to the
        // box.
        StationStdout(opened.Reason() + u'\n');
        PromptError(tr_("Error while read Station File"));
        return false;
    }
    // The reason names the workbook.
    if (const Result written = WriteStationFileXlsx(xlsxPath, reader, progress); !written) {
        PromptError(written.Reason());
        return false;
    }
    return true;
}

bool ConvertStationXlsxToTxt(const QString& xlsxPath, const QString& txtPath) {
    StationFile file;
    // One Result carries both stages: the save runs only after a good load, so the reason shown
    // belongs to the stage that failed.
    Result r = LoadStationFileXlsx(xlsxPath, file);
    if (r)
        r = SaveStationFileRightJustified(txtPath, file);
    if (r)
        PromptOK(QStringLiteral("Station saved to: ") + txtPath);
    else
        PromptError(r.Reason());
    return r.IsOk();
}

// The same filter string goes to the dialog and to PathWithFilterExtension, so the extension added
// matches the type offered.
void SaveTableAsXlsx(const QList<QStringList>& rows, const QStringList& titles) {
    const QString filter = tr_("Excel files") + QStringLiteral(" (*.xlsx)");
    // A name typed without an extension gets the workbook's, as every other save gives its type's.
    const QString path =
        PathWithFilterExtension(ChooseSaveFile(tr_("Save as"), ProgramFolder(), filter), filter);
    if (path.isEmpty())
        return;
    if (const Result written = WriteTableXlsx(path, rows, titles); !written)
        PromptError(written.Reason()); // it names the workbook
}

// Each form is read or checked before stationsTxt is written, and that order is what protects the
// working file.
Result OpenIntoListFile(const QString& chosen, const QString& stationsTxt) {
    // The converters show their own failures.
    const auto shown = [](bool ok) { return ok ? Result::Ok() : Result::Fail({}); };
    // A file that does not read as a station file never replaces the list's working file.
    switch (StationFileFormOf(chosen)) {
    case StationFileForm::Json: {
        StationFile file;
        const Result r = LoadStationFileJson(chosen, file);
        if (!r)
            return Result::Fail(QStringLiteral("The file does not convert to a station file: ") + chosen +
                                QStringLiteral("\n") + r.Reason());
        // WriteStationFile has already shown its box, so only the bare failure is passed on.
        return shown(WriteStationFile(stationsTxt, file));
    }
    case StationFileForm::Xlsx:
        return shown(ConvertStationXlsxToTxt(chosen, stationsTxt));
    case StationFileForm::Text:
        break;
    }
    // Text needs no conversion: after the check its bytes are copied as they stand, not parsed and
    // written again.
    if (const Result checked = CheckStationTextFile(chosen); !checked)
        return checked;
    return CopyStationFileBytes(chosen, stationsTxt);
}

int StationsSavedWithProgress(StationFileForm form) {
    switch (form) {
    case StationFileForm::Json:
        return 150000;
    case StationFileForm::Xlsx:
        return 10000;
    case StationFileForm::Text:
        break;
    }
    // No int count exceeds INT_MAX, so a "more than" test against it never asks for a progress
    // window.
    return INT_MAX;
}

// The form comes from the chosen target, not from stationsTxt, which is text here. Failures of the
// JSON converter are printed, those of the workbook converter are shown in a box; both return with
// an empty reason.
Result SaveListFileAs(const QString& stationsTxt, const QString& chosen, Progress* progress) {
    // The converters show their own failures.
    const auto shown = [](bool ok) { return ok ? Result::Ok() : Result::Fail({}); };
    switch (StationFileFormOf(chosen)) {
    case StationFileForm::Json:
        return shown(ConvertStationTxtToJson(stationsTxt, chosen, progress));
    case StationFileForm::Xlsx:
        return shown(ConvertStationTxtToXlsx(stationsTxt, chosen, progress));
    case StationFileForm::Text:
        break;
    }
    return CopyStationFileBytes(stationsTxt, chosen);
}

} // namespace msstation
