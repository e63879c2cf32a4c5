#pragma once
// How the table writes amounts (coins in their short form are MyUtilities::coinsToString).

#include <string>

namespace table {

// Up to seven significant digits, no group separators, no trailing zeros: 1500, 12.5.
std::string generalNumber(double value);

// `value` rounded toward zero as an int; values beyond the int range are held at its ends and
// NaN gives 0, so that a hostile amount cannot cause undefined behaviour.
int truncateToInt(double value);
// The same, rounding down.
int floorToInt(double value);

}  // namespace table
