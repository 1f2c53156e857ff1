#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace bly {

/// a + b, held at the ends of the range instead of wrapping.
constexpr int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

/// A whole number kept multiplied by a fixed factor, so that it never stands plainly in memory. Values beyond what
/// the factor leaves room for are held at the limit: it never wraps.
template <int64_t Factor>
class Scaled {
public:
    static_assert(Factor > 0);
    static constexpr int64_t Limit = std::numeric_limits<int64_t>::max() / Factor;

    constexpr Scaled(int64_t value = 0) { Set(value); }  // NOLINT: a plain number converts

    constexpr int64_t Get() const { return _raw / Factor; }
    constexpr void Set(int64_t value) { _raw = std::clamp(value, -Limit, Limit) * Factor; }
    constexpr void Add(int64_t delta) { Set(SaturatingAdd(Get(), delta)); }

private:
    int64_t _raw = 0;
};

}  // namespace bly
