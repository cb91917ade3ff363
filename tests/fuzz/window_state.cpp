// Korvessa's window-state texts: a damaged file changes nothing and asks for no more memory than its
// size; what loads stores back to the same bytes.
#include "fsapp/KorvessaStart.h"
#include "tests/fuzz/FuzzCommon.h"

using namespace korvessa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    StateTexts texts;
    texts.insert(QStringLiteral("kept"), QStringLiteral("value"));
    const StateTexts before = texts;
    if (!LoadStateTexts(bytes, texts)) {
        FuzzCheck(texts == before, "failed load left the texts");
        return 0;
    }
    const QByteArray stored = StoreStateTexts(texts);
    StateTexts again;
    FuzzCheck(LoadStateTexts(stored, again) && again == texts, "load -> store -> load stable");
    FuzzCheck(StoreStateTexts(again) == stored, "stored form fixed");
    return 0;
}
