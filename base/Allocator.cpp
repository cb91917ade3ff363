#include "base/Allocator.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace base {

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // Blocks below 32 MB (the most the allocator allows here) come from its heaps rather than
    // mappings of their own, and a heap keeps up to 64 MB free at its end.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

} // namespace base
