// An engine library that lacks the entry "OMBRELFS": the binding must refuse it whole.
#include <cstdint>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT int OMBRELFS_A(void*, const void*, const void*, const void*) {
    return 0;
}
FAKE_EXPORT int OMBRELFS_P(void*, const void*, const void*, const void*, const void*, const void*) {
    return 0;
}
FAKE_EXPORT int OMBRELFS_ANNEX11(double, double, double, int32_t, const char*, char*, int32_t*, int32_t*) {
    return 0;
}
