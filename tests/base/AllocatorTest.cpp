#include "base/Allocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

using namespace base;

// Sanitizer builds bring an allocator of their own, which the setting does not reach (gcc and clang
// tell them apart differently).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__GLIBC__) && !defined(SANITIZER_ALLOCATOR)

namespace {

long MinorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// A buffer of the size a large data file takes, written whole and given back, as a reader does.
void UseBuffer(size_t bytes) {
    char* volatile p = static_cast<char*>(std::malloc(bytes));
    ASSERT_NE(p, nullptr);
    std::memset(p, 1, bytes);
    std::free(p);
}

} // namespace

TEST(Allocator, ASecondLargeBufferNeedsNoNewPages) {
    KeepFreedMemoryForReuse();
    constexpr size_t kBytes = 20 * 1024 * 1024;
    UseBuffer(kBytes);
    const long before = MinorFaults();
    UseBuffer(kBytes);
    // With the allocator's defaults every page of the second buffer is faulted in again (5,120).
    EXPECT_LT(MinorFaults() - before, long(kBytes / 4096 / 10));
}
#endif
