/*
 * Formats amounts as text and converts them to int within the int range.
 */
#include "NumberText.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace table {

std::string generalNumber(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.7g", value);
    return buffer;
}

int truncateToInt(double value) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    if (value <= low) return std::numeric_limits<int>::min();
    if (value >= high) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// Floors first: -2.5 gives -3, where truncation alone gives -2.
int floorToInt(double value) { return truncateToInt(std::floor(value)); }

}  // namespace table
