/*
 * Opens, saves, checks and edits packs of HCM entries. The file type comes from the extension or
 * an index; the load and save functions pick the pack's method for it, show the progress window
 * for large work alone, and return a Result whose failure carries a text to display. Other
 * functions work on a pack already in memory: they delete and renumber entries, name an entry's
 * station and build the validation text.
 */
#include "fsviews/PackFiles.h"

#include "base/Progress.h"
#include "base/Tr.h"

#include <QFileInfo>

#include <utility>

using namespace fsmodel;
using namespace base;

namespace fsviews {

namespace {

// Work this large takes over a second on a loaded machine: its progress window is shown.
constexpr qint64 kLargeFileBytes = qint64(8) << 20;

void ShowLarge(Progress* progress, bool large, const QString& text) {
    if (!progress || !large)
        return;
    progress->SetText(text);
    progress->Show();
}

// A failure always says something: the fallback where the loader or writer gave no reason.
Result WithFallback(const Result& r, const QString& fallback) {
    if (r || !r.Reason().isEmpty())
        return r;
    return Result::Fail(fallback);
}

} // namespace

// The result includes the dot. A dot before the last separator belongs to a folder: in "a.b/c" the
// name starts at 4 and the dot is at 1, so the extension is empty. Without a dot the index is -1,
// below any nameStart, which also gives an empty string.
QString PathExtension(const QString& path) {
    qsizetype nameStart = 0;
    for (QChar sep : {QChar('/'), QChar('\\'), QChar(':')})
        nameStart = std::max(nameStart, path.lastIndexOf(sep) + 1);
    const qsizetype dot = path.lastIndexOf(QChar('.'));
    return dot < nameStart ? QString() : path.mid(dot);
}

std::optional<HcmFileType> HcmTypeOfExtension(const QString& extension) {
    if (extension == QLatin1String(".json"))
        return HcmFileType::JSON;
    if (extension == QLatin1String(".xlsx"))
        return HcmFileType::XLSX;
    if (extension == QLatin1String(".txt"))
        return HcmFileType::TXT;
    return std::nullopt;
}

std::optional<HcmFileType> HcmTypeOfIndex(int index) {
    switch (index) {
    case 0:
        return HcmFileType::TXT;
    case 1:
        return HcmFileType::XLSX;
    case 2:
        return HcmFileType::JSON;
    default:
        return std::nullopt;
    }
}

QString HcmExtension(HcmFileType type) {
    switch (type) {
    case HcmFileType::JSON:
        return QStringLiteral(".json");
    case HcmFileType::XLSX:
        return QStringLiteral(".xlsx");
    default:
        return QStringLiteral(".txt");
    }
}

Result OpenPackFile(HcmPack& pack, const QString& path, Progress* progress) {
    const auto type = HcmTypeOfExtension(PathExtension(path));
    if (!type)
        return Result::Fail(OpenErrorText(path));
    return LoadPackFile(pack, path, *type, progress);
}

// The limit is 8 << 20 = 8388608 bytes. QFileInfo gives a missing file the size 0, so it counts as
// small and no window comes up for it.
Result LoadPackFile(HcmPack& pack, const QString& path, HcmFileType type, Progress* progress) {
    // Small files read in a blink: no window comes up for them.
    const bool large = QFileInfo(path).size() >= kLargeFileBytes;
    ShowLarge(progress, large, tr_("Opening %1").arg(path));
    Progress* shown = large ? progress : nullptr;
    Result loaded;
    switch (type) {
    case HcmFileType::JSON:
        loaded = pack.LoadJson(path, shown);
        break;
    case HcmFileType::XLSX:
        loaded = pack.LoadXlsx(path, shown);
        break;
    case HcmFileType::TXT:
        loaded = pack.LoadTxt(path, shown);
        break;
    }
    return WithFallback(loaded, OpenErrorText(path));
}

Result SavePackFile(HcmPack& pack, const QString& path, HcmFileType type, Progress* progress) {
    // An empty pack is refused before anything is written, so a file already at path stays as it
    // is.
    if (pack.GetCount() == 0)
        return Result::Fail(NoEntriesText());
    const bool large = pack.GetCount() >= kLargeEntryCount;
    ShowLarge(progress, large, tr_("Saving %1").arg(path));
    Progress* shown = large ? progress : nullptr;
    Result saved;
    switch (type) {
    case HcmFileType::JSON:
        saved = pack.SaveJson(path, shown);
        break;
    case HcmFileType::XLSX:
        saved = pack.SaveXlsx(path, shown);
        break;
    case HcmFileType::TXT:
        saved = pack.SaveTxt(path, shown);
        break;
    }
    return WithFallback(saved, tr_("The file could not be written."));
}

// Any extension counts, not just the known ones: "plan" saved as JSON becomes "plan.json", but
// "plan.v2" stays as typed. An empty name stays empty and does not turn into a bare extension.
QString SaveAsPath(const QString& typed, HcmFileType type) {
    if (typed.isEmpty() || !PathExtension(typed).isEmpty())
        return typed;
    return typed + HcmExtension(type);
}

QString NoEntriesText() {
    return tr_("A file without entries is not saved.");
}

QString OpenErrorText(const QString& path) {
    return tr_("Error opening file: \"%1\"\nThe selected file is not an hcm data file").arg(path);
}

QString OpenFailureText(const QString& path, HcmFileType type, const Result& loaded) {
    // A workbook fails for reasons the user can act on (a damaged part, one that unpacks too large).
    const QString said = OpenErrorText(path);
    // LoadPackFile may itself have put the general text in as the reason, so an equal reason is
    // not added a second time.
    if (type != HcmFileType::XLSX || loaded || loaded.Reason().isEmpty() || loaded.Reason() == said)
        return said;
    return said + u'\n' + loaded.Reason();
}

// The entries left are numbered from 0 without gaps: deleting 1 from 0, 1, 2, 3 turns 2 into 1 and
// 3 into 2. Numbers a caller kept from before are out of date afterwards. An unknown number leaves
// the pack unchanged.
bool DeletePackEntry(HcmPack& pack, int number) {
    const qsizetype at = pack.entries.indexOf(number);
    if (at < 0)
        return false;
    HcmEntryMap renumbered;
    renumbered.reserve(pack.entries.size() - 1);
    int next = 0;
    for (qsizetype i = 0; i < pack.entries.size(); i++)
        if (i != at)
            renumbered.insert(next++, std::move(pack.entries.valueAt(i)));
    pack.entries = std::move(renumbered);
    return true;
}

// No value gives an empty name, one value gives that value, and several give a bracketed list such
// as "[A, B]".
QString EntryStationName(const HCMFS::HcmData& entry) {
    const HCMFS::HcmFld* fld = entry.FindFld(HCMFS::EntryFld::F4A);
    if (!fld || fld->val.size() == 0)
        return QString();
    if (fld->val.size() == 1)
        return fld->val.first();
    return QLatin1Char('[') + fld->val.toList().join(QLatin1String(", ")) + QLatin1Char(']');
}

QString PackValidationText(HcmPack& pack, Progress* progress) {
    const int count = pack.GetCount();
    if (progress && count >= kLargeEntryCount) {
        progress->SetTotal(count);
        ShowLarge(progress, true, tr_("Validating"));
    }
    QString out = tr_("Header") + QStringLiteral(":\n");
    pack.header.Validate(out);
    int done = 0;
    for (HCMFS::HcmEntry& entry : pack.entries) {
        if (progress && ++done % 1024 == 0)
            progress->SetPos(done);
        // The type is checked as a number first, so a value outside 0 to 5 is named "None" and
        // does not reach HcmEntityName.
        const int kind = int(entry.type);
        const QString kindName =
            kind >= 0 && kind <= 5 ? HCMFS::HcmEntityName(entry.type) : QStringLiteral("None");
        out += QStringLiteral("%1 \"%2\":\n").arg(kindName, EntryStationName(entry));
        entry.Validate(out);
    }
    return out;
}

// One of the three shapes is enough. NotValidatedText names the same three, so a change to one
// needs the other.
bool PassesStructureCheck(const HcmPack& pack) {
    return pack.IsSingleTxRx() || pack.IsTxRxPairs() || pack.IsPassiveChains();
}

QString NotValidatedText() {
    return tr_("The file is not validated: its entries are neither a single TX and RX, nor TX and RX pairs, "
               "nor passive chains.");
}

} // namespace fsviews
