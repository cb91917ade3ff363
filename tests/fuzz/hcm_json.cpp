#include "fsmodel/HcmJson.h"
#include "tests/fuzz/hcm_pack.h"

#include <QJsonDocument>

using namespace fsmodel;

namespace {
bool Read(const QByteArray& text, HcmPack& pack, int workers) {
    HcmJsonIn in(text);
    return ReadJsonPack(pack, in, workers, nullptr);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckHcmForm(
        data, size, QStringLiteral(".json"),
        [](HcmPack& p, const QString& f) { return p.LoadJson(f).IsOk(); },
        [](const HcmPack& p, const QString& f) { return p.SaveJson(f).IsOk(); });

    // A file read in pieces gives what the one pass gives, or fails as it does.
    {
        const QString path = FuzzFile(data, size, QStringLiteral("pieces.json"));
        HcmPack one, pieces;
        const base::Result oneRead = one.LoadJson(path);
        const base::Result piecesRead = pieces.LoadJson(path, nullptr, {2});
        const bool oneOk = oneRead.IsOk(), piecesOk = piecesRead.IsOk();
        const QString oneError = oneRead.Reason(), piecesError = piecesRead.Reason();
        FuzzCheck(piecesOk == oneOk && piecesError == oneError, "a file in pieces loads as in one pass");
        FuzzCheck(HcmState(pieces) == HcmState(one), "a file in pieces reads as in one pass");
    }

    // The compact form our writer uses is read by short cuts (pieces on several threads, fields
    // met again taken whole); the same document laid out with blanks by a general writer takes
    // none of them and must give the same records.
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    HcmPack compact;
    if (!Read(text, compact, 2))
        return 0;
    QJsonParseError error;
    const QJsonDocument general = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return 0;
    HcmPack spread;
    FuzzCheck(Read(general.toJson(QJsonDocument::Indented), spread, 1),
              "the document laid out with blanks reads");
    FuzzCheck(HcmState(spread) == HcmState(compact), "the document laid out with blanks reads the same");
    return 0;
}
