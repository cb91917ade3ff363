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

Result FromBool(bool ok, const QString& error, const QString& fallback) {
    if (ok)
        return Result::Ok();
    return Result::Fail(error.isEmpty() ? fallback : error);
}

} // namespace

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

// The loaders take no progress yet; they will once they report their steps.
Result LoadPackFile(HcmPack& pack, const QString& path, HcmFileType type, Progress* progress) {
    ShowLarge(progress, QFileInfo(path).size() >= kLargeFileBytes, tr_("Opening %1").arg(path));
    QString error;
    bool ok = false;
    switch (type) {
    case HcmFileType::JSON:
        ok = pack.LoadJson(path, &error);
        break;
    case HcmFileType::XLSX:
        ok = pack.LoadXlsx(path, &error);
        break;
    case HcmFileType::TXT:
        ok = pack.LoadTxt(path, &error);
        break;
    }
    return FromBool(ok, error, OpenErrorText(path));
}

Result SavePackFile(HcmPack& pack, const QString& path, HcmFileType type, Progress* progress) {
    if (pack.GetCount() == 0)
        return Result::Fail(NoEntriesText());
    ShowLarge(progress, pack.GetCount() >= kLargeEntryCount, tr_("Saving %1").arg(path));
    QString error;
    bool ok = false;
    switch (type) {
    case HcmFileType::JSON:
        ok = pack.SaveJson(path, &error);
        break;
    case HcmFileType::XLSX:
        ok = pack.SaveXlsx(path, &error);
        break;
    case HcmFileType::TXT:
        ok = pack.SaveTxt(path, &error);
        break;
    }
    return FromBool(ok, error, tr_("The file could not be written."));
}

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
        const int kind = int(entry.type);
        const QString kindName =
            kind >= 0 && kind <= 5 ? HCMFS::HcmEntityName(entry.type) : QStringLiteral("None");
        out += QStringLiteral("%1 \"%2\":\n").arg(kindName, EntryStationName(entry));
        entry.Validate(out);
    }
    return out;
}

bool PassesStructureCheck(const HcmPack& pack) {
    return pack.IsSingleTxRx() || pack.IsTxRxPairs() || pack.IsPassiveChains();
}

} // namespace fsviews
