// Code lists: any file loads to a count that matches the items, the same way twice, and a code-only
// file gives every item its code as name.
#include "fsmodel/CodeLists.h"
#include "tests/fuzz/FuzzCommon.h"

using namespace fsmodel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = FuzzFile(data, size, QStringLiteral("list.txt"));
    CodeList a(QStringLiteral("a")), b(QStringLiteral("b")), codes(QStringLiteral("c"));
    FuzzCheck(a.Load(path) == a.GetCount(), "count of a list");
    FuzzCheck(b.Load(path) == b.GetCount() && a.items == b.items, "same file, same list");
    codes.LoadCodes(path);
    for (const auto& item : codes.items)
        FuzzCheck(item.first == item.second, "a code names itself");
    return 0;
}
