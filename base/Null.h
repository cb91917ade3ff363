#pragma once
// The programs' "no value": negative infinity for doubles, the smallest int for integers.
#include <climits>
#include <cmath>
#include <limits>

namespace base {

constexpr double NullDouble = -std::numeric_limits<double>::infinity();
constexpr int NullInt = INT_MIN;

inline bool IsNull(double v) {
    return v == NullDouble;
}
inline bool IsNull(int v) {
    return v == NullInt;
}

} // namespace base
