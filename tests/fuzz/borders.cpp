// Border files: any bytes give at most one point per whole 16-byte record.
#include "mapview/MapFolders.h"
#include "tests/fuzz/FuzzCommon.h"

using namespace mapview;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QPointF> points = ReadBorderPoints(bytes);
    FuzzCheck(points.size() <= bytes.size() / 16, "one point per record at most");
    return 0;
}
