#pragma once
// Comparing the short byte runs that readers meet by the million (keys, codes, most values).
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// n bytes at p and q are equal: up to 16 by two overlapping words, not by a call. With n == 0
// neither pointer is read (an empty view may have none).
[[gnu::always_inline]] inline bool SameBytes(const char* p, const char* q, size_t n) {
    if (n > 16)
        return std::memcmp(p, q, n) == 0;
    if (n >= 8)
        return SameEnds<std::uint64_t>(p, q, n);
    if (n >= 4)
        return SameEnds<std::uint32_t>(p, q, n);
    if (n >= 2)
        return SameEnds<std::uint16_t>(p, q, n);
    return n == 0 || *p == *q;
}

} // namespace base
