#include "base/Bytes.h"

#include <gtest/gtest.h>
#include <vector>

using namespace base;

// Every length the comparison treats its own way (none, one byte, words, sixteen-byte steps, a
// call), at every alignment: equal runs compare equal, and a difference in any one byte is seen.
TEST(Bytes, SameBytesSeesADifferenceAnywhere) {
    std::vector<char> a(400), b(400);
    for (size_t i = 0; i < a.size(); i++)
        a[i] = b[i] = char('A' + i * 7 % 53);
    for (size_t offset : {0, 1, 7}) {
        for (size_t n = 0; n <= 300; n++) {
            const char* p = a.data() + offset;
            char* q = b.data() + 3; // the other run at another alignment
            std::copy(p, p + n, q);
            ASSERT_TRUE(SameBytes(p, q, n)) << n;
            for (size_t k = 0; k < n; k++) {
                q[k] ^= 0x20;
                ASSERT_FALSE(SameBytes(p, q, n)) << "length " << n << ", byte " << k;
                q[k] ^= 0x20;
            }
            // Bytes past the end take no part.
            q[n] ^= 0x20;
            ASSERT_TRUE(SameBytes(p, q, n)) << n;
            q[n] ^= 0x20;
        }
    }
}
