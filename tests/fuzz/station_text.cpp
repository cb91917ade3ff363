// Station text files: a failed read leaves the file as it was; what reads writes back byte for byte.
#include "msstation/StationFile.h"
#include "tests/fuzz/FuzzCommon.h"

using namespace msstation;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QByteArray golden = FuzzTestData(QStringLiteral("msstation/golden.txt"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    StationFile file;
    FuzzCheck(StationFileFromText(golden, file), "golden file reads");
    if (!StationFileFromText(bytes, file)) {
        FuzzCheck(StationFileToText(file) == golden, "failed read left the file");
        return 0;
    }
    const QByteArray saved = StationFileToText(file);
    FuzzCheck(saved == bytes, "text form written back as read");
    StationFile again;
    FuzzCheck(StationFileFromText(saved, again) && StationFileToText(again) == saved, "reread stable");
    return 0;
}
