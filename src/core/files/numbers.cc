/*
 * Converts between text and numbers for the loader and for display. Reading does not report
 * errors: text without a number gives 0 and a number too large for a double gives infinity, so
 * limits are applied afterwards by the rounding and saturating functions. Writing gives plain
 * decimal text without an exponent, by taking the digits from to_chars and placing the point by
 * hand where needed. The two directions meet in FormatSingleExact, which reads its own output back
 * to prove that the value survives. No function keeps state between calls.
 */
#include "core/files/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace crelix {

namespace {

// CR is not among the blanks, so it ends a number like any other foreign character.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Walks a text, skipping blanks before every character it looks at.
class BlankSkippingCursor {
 public:
  explicit BlankSkippingCursor(std::string_view text) : text_(text) {}

  // The next non-blank character, or '\0' at the end.
  char Peek() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    // The '\0' is neither digit, sign, point nor exponent marker, so each reading loop ends on it
    // without a separate end check.
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  // Call it only after Peek() has returned a character: Peek() moves past the blanks, and this
  // then steps over the character it found.
  void Advance() { ++pos_; }
  std::size_t Position() const { return pos_; }
  void Rewind(std::size_t pos) { pos_ = pos; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

constexpr long kExponentLimit = 100000000;  // far beyond any double

}  // namespace

namespace {

// Most fields are plain whole numbers ("-120", "57"): those are read
// directly. Anything else goes the general way.
std::optional<double> ReadPlainWholeNumber(std::string_view text) {
  // Accepts an optional minus followed by digits and nothing else. A plus sign, a blank or a point
  // gives no value, which sends the text to the general path.
  std::size_t pos = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++pos;
  const std::size_t digits = text.size() - pos;
  // Fifteen digits stay below 2^53, so the conversion to double is exact and the 64-bit sum cannot
  // overflow. A lone "-" has no digits and is left to the general path, which makes it 0.
  if (digits == 0 || digits > 15) return std::nullopt;
  std::int64_t value = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // The sign is applied after the conversion so that "-0" gives negative zero, as the general path
  // does; an integer 0 would lose it.
  return negative ? -static_cast<double>(value) : static_cast<double>(value);
}

}  // namespace

// Blanks may stand anywhere, even between digits, so "1 2" reads as 12. Reading ends at the first
// character that does not fit, and what follows is ignored: "57abc" is 57.
double ReadNumber(std::string_view text) {
  if (const std::optional<double> plain = ReadPlainWholeNumber(text)) {
    return *plain;
  }
  BlankSkippingCursor cursor(text);
  bool negative = false;
  if (cursor.Peek() == '+' || cursor.Peek() == '-') {
    negative = cursor.Peek() == '-';
    cursor.Advance();
  }

  // Significant digits without leading zeros, and where the point falls.
  std::string digits;
  // Goes below zero only while no significant digit has been seen. "0.0025" keeps the digits "25"
  // and counts two zeros, giving 0.25 * 10^-2.
  long point_shift = 0;  // decimal exponent correction for the digits kept
  bool any_digit = false;
  for (char c = cursor.Peek(); IsDigit(c); c = cursor.Peek()) {
    any_digit = true;
    if (!digits.empty() || c != '0') digits += c;
    cursor.Advance();
  }
  // Taken before the fraction adds its digits, because it marks where the point falls. "12.5"
  // keeps "125" with two integer digits, giving 0.125 * 10^2.
  const long integer_digits = static_cast<long>(digits.size());
  if (cursor.Peek() == '.') {
    cursor.Advance();
    for (char c = cursor.Peek(); IsDigit(c); c = cursor.Peek()) {
      any_digit = true;
      if (!digits.empty() || c != '0') {
        digits += c;
      } else {
        --point_shift;  // a leading zero after the point
      }
      cursor.Advance();
    }
  }
  // Words, a lone sign and a lone point all end here as plain 0.
  if (!any_digit) return 0.0;

  long exponent = 0;
  const char marker = cursor.Peek();
  // D marks an exponent just as E does, so "1D3" is 1000.
  if (marker == 'E' || marker == 'e' || marker == 'D' || marker == 'd') {
    const std::size_t before_marker = cursor.Position();
    cursor.Advance();
    bool exponent_negative = false;
    if (cursor.Peek() == '+' || cursor.Peek() == '-') {
      exponent_negative = cursor.Peek() == '-';
      cursor.Advance();
    }
    if (IsDigit(cursor.Peek())) {
      for (char c = cursor.Peek(); IsDigit(c); c = cursor.Peek()) {
        // Capping at each step keeps the sum in range: from the limit, one more digit gives at
        // most 1000000009, which fits even a 32-bit long.
        exponent = std::min(kExponentLimit, exponent * 10 + (c - '0'));
        cursor.Advance();
      }
      if (exponent_negative) exponent = -exponent;
    } else {
      cursor.Rewind(before_marker);  // "1E" alone is just 1
    }
  }

  // Without significant digits the number is zero whatever its exponent, and the text built below
  // would have no digits after its point.
  if (digits.empty()) return negative ? -0.0 : 0.0;

  // Value = 0.digits * 10^(magnitude).
  const long magnitude =
      (integer_digits > 0 ? integer_digits : point_shift) + exponent;
  // The first digit is not zero, so the value is at least 10^400 here, far above the largest
  // double. Below -400 it is smaller than the smallest one. Both ends are settled without a
  // conversion.
  if (magnitude > 400) {
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  if (magnitude < -400) return negative ? -0.0 : 0.0;

  std::string canonical = "0." + digits + "e" + std::to_string(magnitude);
  double value = 0.0;
  const auto result = std::from_chars(
      canonical.data(), canonical.data() + canonical.size(), value);
  // from_chars leaves the value untouched when the result is out of range, so the magnitude has to
  // tell overflow from underflow: "1e309" has magnitude 310 and becomes infinity.
  if (result.ec == std::errc::result_out_of_range) {
    value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

// Relies on the default floating-point rounding mode, under which 2.5 gives 2 and 3.5 gives 4.
double RoundHalfEven(double value) { return std::nearbyint(value); }

double RoundToDecimals(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  decimals = std::clamp(decimals, 0, 15);
  if (decimals == 0) return std::nearbyint(value);
  // The fixed-precision conversion rounds the exact binary value correctly,
  // ties to even, which is what the displays need.
  std::array<char, 400> buffer;
  // At most 309 integer digits, a sign, a point and 15 decimals fit the buffer. Working from the
  // exact binary value means 2.675, stored slightly below that, gives 2.67 at two decimals, while
  // the true tie 0.125 gives 0.12.
  const auto written =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                    std::chars_format::fixed, decimals);
  double rounded = 0.0;
  std::from_chars(buffer.data(), written.ptr, rounded);
  return rounded;
}

// Rounds down, not toward zero: -2.5 gives -3.
double WholePart(double value) { return std::floor(value); }

std::optional<std::int16_t> RoundToInt16(double value) {
  const double rounded = std::nearbyint(value);
  // The range is tested after rounding, so 32767.4 fits while 32767.5 rounds to 32768 and does
  // not. The negated form also refuses NaN.
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

std::optional<std::int16_t> ReadInt16(std::string_view text) {
  // An empty result means out of range; text without any number gives 0.
  return RoundToInt16(ReadNumber(text));
}

std::int16_t SaturateInt16(std::int64_t value) {
  return static_cast<std::int16_t>(
      std::clamp<std::int64_t>(value, std::numeric_limits<std::int16_t>::min(),
                               std::numeric_limits<std::int16_t>::max()));
}

std::int32_t SaturateInt32(double whole) {
  // NaN would fail both comparisons below and reach the cast, whose result is then undefined.
  if (std::isnan(whole)) return 0;
  if (whole <= std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (whole >= std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(whole);
}

std::string FormatDouble(double value) {
  if (value == 0.0) return "0";  // also -0
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  std::array<char, 400> buffer;
  // Without a precision, to_chars writes the shortest digits that read back to the same double, so
  // 0.1 stays "0.1". Fixed notation makes very large and very small values long, hence the big
  // buffer.
  const auto written =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                    std::chars_format::fixed);
  return std::string(buffer.data(), written.ptr);
}

namespace {

// Lays out significant digits d1 d2 ... (no leading zero) of the value
// 0.d1d2... * 10^magnitude as plain decimal text.
std::string PlainDecimal(bool negative, std::string digits, int magnitude) {
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  // The zeros at the end are already gone, so nothing left means zero, written without a minus
  // sign.
  if (digits.empty()) return "0";
  std::string text = negative ? "-" : "";
  const int count = static_cast<int>(digits.size());
  // The point falls before all digits: "25" with magnitude -2 gives "0.0025".
  if (magnitude <= 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-magnitude), '0');
    text += digits;
  } else if (magnitude >= count) {
    // The point falls after all digits, and zeros fill the gap: "12" with magnitude 3 gives "120".
    text += digits;
    text.append(static_cast<std::size_t>(magnitude - count), '0');
  } else {
    // The point falls inside: "125" with magnitude 1 gives "1.25".
    text += digits.substr(0, static_cast<std::size_t>(magnitude));
    text += '.';
    text += digits.substr(static_cast<std::size_t>(magnitude));
  }
  return text;
}

// Plain decimal text of the scientific text "d.ddde+XX" that to_chars wrote.
std::string PlainFromScientific(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view exponent_text = text.substr(e + 1);
    // from_chars does not accept a leading plus, and to_chars writes one for exponents of zero and
    // up.
    if (!exponent_text.empty() && exponent_text.front() == '+') {
      exponent_text.remove_prefix(1);
    }
    std::from_chars(exponent_text.data(),
                    exponent_text.data() + exponent_text.size(), exponent);
  }
  // The scientific form has its point after the first digit, PlainDecimal expects it before, hence
  // the one added. "-1.25e+02" becomes the digits "125" with magnitude 3, which gives "-125".
  return PlainDecimal(negative, digits, exponent + 1);
}

// `value` with `significant` significant digits, as plain decimal text.
std::string FormatSignificant(double value, int significant) {
  std::array<char, 64> buffer;
  // The precision counts digits after the point, and one more stands before it, so `significant`
  // must be at least 1.
  const auto written =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                    std::chars_format::scientific, significant - 1);
  return PlainFromScientific(std::string_view(
      buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data())));
}

}  // namespace

std::string FormatSingle(float value) {
  if (value == 0.0f) return "0";
  if (!std::isfinite(value)) return FormatDouble(value);
  // Seven digits hide the noise of single precision: 0.1f widens to 0.10000000149..., prints as
  // 1.000000e-01 and ends as "0.1" once the zeros are dropped.
  return FormatSignificant(static_cast<double>(value), 7);
}

std::string FormatSingleExact(float value) {
  if (value == 0.0f) return "0";
  if (!std::isfinite(value)) return FormatDouble(value);
  std::array<char, 64> buffer;
  // The value must go in as a float. Widened to double first, 0.1f would need
  // "0.10000000149011612" to be told apart from its neighbours.
  const auto written =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                    std::chars_format::scientific);
  std::string shortest = PlainFromScientific(std::string_view(
      buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data())));
  // The shortest text is exact for a single-precision reader, but files are
  // read through a double first; keep it only if that path agrees. Nine
  // significant digits always do.
  if (static_cast<float>(ReadNumber(shortest)) == value) return shortest;
  return FormatSignificant(static_cast<double>(value), 9);
}

std::string FormatInt(std::int64_t value) { return std::to_string(value); }

std::string PadLeft(std::string_view text, std::size_t width) {
  std::string padded;
  // The test keeps the unsigned subtraction from wrapping. Text longer than the width is returned
  // whole, not cut.
  if (text.size() < width) padded.assign(width - text.size(), ' ');
  padded += text;
  return padded;
}

}  // namespace crelix
