#pragma once
// Comparing the short byte runs that readers meet by the million (keys, codes, most values).
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace base {

// The first and the last word of n bytes (at least one word) at p and q are equal.
template <class Word> [[gnu::always_inline]] inline bool SameEnds(const char* p, const char* q, size_t n) {
    Word x1, y1, x2, y2;
    std::memcpy(&x1, p, sizeof(Word));
    std::memcpy(&y1, q, sizeof(Word));
    std::memcpy(&x2, p + n - sizeof(Word), sizeof(Word));
    std::memcpy(&y2, q + n - sizeof(Word), sizeof(Word));
    return ((x1 ^ y1) | (x2 ^ y2)) == 0;
}

#ifdef __SSE2__
[[gnu::always_inline]] inline bool Same16(const char* p, const char* q) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) == 0xFFFF;
}
#endif

// n bytes at p and q are equal: up to 16 by two overlapping words, up to 128 sixteen at a time,
// not by a call. With n == 0 neither pointer is read (an empty view may have none).
[[gnu::always_inline]] inline bool SameBytes(const char* p, const char* q, size_t n) {
    if (n > 16) {
#ifdef __SSE2__
        if (n <= 128) {
            for (size_t i = 0; i + 16 < n; i += 16)
                if (!Same16(p + i, q + i))
                    return false;
            return Same16(p + n - 16, q + n - 16);
        }
#endif
        return std::memcmp(p, q, n) == 0;
    }
    if (n >= 8)
        return SameEnds<std::uint64_t>(p, q, n);
    if (n >= 4)
        return SameEnds<std::uint32_t>(p, q, n);
    if (n >= 2)
        return SameEnds<std::uint16_t>(p, q, n);
    return n == 0 || *p == *q;
}

} // namespace base
