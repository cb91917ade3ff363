// Station JSON files: a failed read leaves the file as it was; read -> write -> read is stable.
#include "msstation/StationFile.h"
#include "msstation/StationJson.h"
#include "tests/fuzz/FuzzCommon.h"

using namespace msstation;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QByteArray golden = FuzzTestData(QStringLiteral("msstation/golden.txt"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    StationFile file;
    FuzzCheck(StationFileFromText(golden, file), "golden file reads");
    if (!StationFileFromJson(bytes, file)) {
        FuzzCheck(StationFileToText(file) == golden, "failed read left the file");
        return 0;
    }
    const QByteArray saved = StationFileToJson(file);
    StationFile again;
    FuzzCheck(StationFileFromJson(saved, again), "written JSON reads");
    FuzzCheck(StationFileToJson(again) == saved, "reread stable");
    return 0;
}
