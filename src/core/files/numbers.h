#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace crelix {

// How the program reads and writes every number it shows or stores.

// Reads the number at the start of `text` leniently: spaces, tabs and line
// feeds are skipped wherever they stand; then an optional sign, digits, one
// decimal point with more digits, and an exponent (E or D, optional sign,
// digits) are taken up to the first character that cannot continue the
// number. Text without a number reads as 0 ("12abc" is 12, "1 2" is 12).
// A number too large for a double reads as an infinity of its sign.
double ReadNumber(std::string_view text);

// Nearest whole number, an exact tie going to the even neighbour.
double RoundHalfEven(double value);

// Nearest multiple of 10^-decimals to the exact value of `value`, an exact
// tie going to the even neighbour (1.115 is stored just below 1.115 and so
// gives 1.11). `decimals` lies within 0 to 15.
double RoundToDecimals(double value, int decimals);

// The largest whole number not above the value.
double WholePart(double value);

// `value` rounded half to even, if the result fits a 16-bit signed integer.
std::optional<std::int16_t> RoundToInt16(double value);

// The number at the start of `text`, rounded half to even, if it fits a
// 16-bit signed integer: how stat, level and index fields are read.
std::optional<std::int16_t> ReadInt16(std::string_view text);

// Stores a wide intermediate into a 16-bit field without wrapping.
std::int16_t SaturateInt16(std::int64_t value);

// A whole number that fits a 32-bit signed integer, saturating outside it.
std::int32_t SaturateInt32(double whole);

// Shortest plain decimal text of a double: no exponent, no leading blank, no
// trailing zeros, no decimal point for a whole number, and never "-0".
std::string FormatDouble(double value);

// Plain decimal text of a single-precision value with at most seven
// significant digits, as levels are shown (58.03, -0.39, 3).
std::string FormatSingle(float value);

// Shortest plain decimal text that reads back (through ReadNumber and a
// conversion to single precision) to exactly `value`: how qualities are
// written to a file. A whole number is digits only.
std::string FormatSingleExact(float value);

// Plain decimal text of an integer, with a minus sign when negative.
std::string FormatInt(std::int64_t value);

// `text` preceded by as many spaces as make it `width` characters long; a
// longer text is returned as it is.
std::string PadLeft(std::string_view text, std::size_t width);

}  // namespace crelix
