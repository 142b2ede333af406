/*
 * Pins how numbers are read from text, rounded, narrowed to 16 bits and printed. Most tests walk a
 * table of inputs and expected results and compare with plain equality, so no tolerance hides a
 * wrong last digit, but 0.0 and -0.0 count as equal. The groups meet in two places: a rounded
 * negative zero goes through the formatter, and exact single texts go back through the reader.
 */
#include "core/files/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace crelix {
namespace {

struct ReadCase {
  std::string text;
  double expected;
};

// The reader takes the longest number at the front and ignores the rest; text without one gives 0,
// not an error. Spaces are skipped even inside a number, so "1 2" is 12 and "1 E 2" is 100. D
// works as an exponent letter like E, and an exponent without digits is dropped: "1E+" is 1. Too
// large a number becomes infinity, too small a one 0.
TEST(ReadNumber, LenientForms) {
  const ReadCase cases[] = {
      {"", 0},
      {"abc", 0},
      {"12abc", 12},
      {"1 2", 12},
      {" \t\n42", 42},
      {"- 5", -5},
      {"+7", 7},
      {"12.5", 12.5},
      {"1.2.3", 1.2},
      {".5", 0.5},
      {"-.25", -0.25},
      {"5.", 5},
      {".", 0},
      {"-", 0},
      {"--5", 0},
      {"1E3", 1000},
      {"1e-2", 0.01},
      {"2D2", 200},
      {"2d+2", 200},
      {"1E", 1},
      {"1E+", 1},
      {"1Ex", 1},
      {"1 E 2", 100},
      {"0012", 12},
      {"0.000125", 0.000125},
      {"1,5", 1},
      {"\r5", 0},  // a carriage return is not a blank
      {"&H10", 0},
      {"1E999", std::numeric_limits<double>::infinity()},
      {"-1E999", -std::numeric_limits<double>::infinity()},
      {"1E-999", 0},
      {"1E99999999999999999999", std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadNumber(c.text), c.expected) << "text: '" << c.text << "'";
  }
}

TEST(ReadNumber, ThousandDigitsParseExactly) {
  // 300 ones are about 1.1e299, still below the largest double (about 1.8e308), so the result is
  // finite; the 1000 nines below are not.
  const std::string ones(300, '1');
  EXPECT_EQ(ReadNumber(ones), std::stod(ones));
  EXPECT_EQ(ReadNumber(std::string(1000, '9')),
            std::numeric_limits<double>::infinity());
  // 21 threes already settle which double is nearest to a third, so the other 979 must not shift
  // the result.
  EXPECT_EQ(ReadNumber("0." + std::string(1000, '3')),
            std::stod("0.333333333333333333333"));
  // 5e-1001 lies far below the smallest double above zero, so it reads as 0; leading zeros before
  // a whole number, as in the next check, add nothing to its size.
  EXPECT_EQ(ReadNumber("0." + std::string(1000, '0') + "5"), 0.0);
  EXPECT_EQ(ReadNumber(std::string(500, '0') + "7"), 7.0);
}

TEST(Rounding, HalfToEvenWholeNumbers) {
  const std::pair<double, double> cases[] = {
      {2.5, 2},     {3.5, 4}, {24.5, 24}, {25.5, 26},   {-14.5, -14},
      {-0.4, -0.0}, {0.5, 0}, {1.5, 2},   {12.4999, 12}};
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(RoundHalfEven(value), expected) << value;
  }
}

// A value such as 2.675 has no exact binary form and is stored slightly below, so it goes to 2.67.
// Only values that binary holds exactly, such as 0.125 and 0.375, are real ties.
TEST(Rounding, ToDecimalsUsesTheExactStoredValue) {
  struct Case {
    double value;
    int decimals;
    double expected;
  };
  const Case cases[] = {
      {1.115, 2, 1.11},  // stored as 1.11499999...
      {0.125, 2, 0.12},  // an exact tie goes to even
      {0.375, 2, 0.38},      {30.616666666, 2, 30.62}, {-0.0000384, 2, -0.0},
      {58.033776, 2, 58.03}, {3.4125, 2, 3.41},        {-14.5, 0, -14},
      {2.675, 2, 2.67},      {1e300, 2, 1e300},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundToDecimals(c.value, c.decimals), c.expected)
        << c.value << " to " << c.decimals;
  }
}

// The range is tested on the rounded value: 32767.4 becomes 32767 and fits, while 32767.5 is a tie
// that goes to the even 32768 and does not. At the other end -32768.5 goes to -32768 and fits.
// SaturateInt16 clamps to the nearest end instead of giving no value.
TEST(Rounding, Int16RangeAfterRounding) {
  EXPECT_EQ(RoundToInt16(32767.4), std::int16_t{32767});
  EXPECT_EQ(RoundToInt16(32767.5), std::nullopt);
  EXPECT_EQ(RoundToInt16(-32768.5), std::int16_t{-32768});
  EXPECT_EQ(RoundToInt16(-32769), std::nullopt);
  EXPECT_EQ(RoundToInt16(std::nan("")), std::nullopt);
  EXPECT_EQ(ReadInt16("13.5"), std::int16_t{14});
  EXPECT_EQ(ReadInt16("1E999"), std::nullopt);
  EXPECT_EQ(SaturateInt16(35000), 32767);
  EXPECT_EQ(SaturateInt16(-40000), -32768);
  EXPECT_EQ(SaturateInt16(-5), -5);
}

TEST(Format, DoubleShortestPlain) {
  const std::pair<double, std::string> cases[] = {
      {4574, "4574"},     {30.62, "30.62"}, {-0.39, "-0.39"},
      {-0.0, "0"},        {0, "0"},         {1e21, "1000000000000000000000"},
      {0.0001, "0.0001"}, {-14, "-14"},     {2.19, "2.19"}};
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(FormatDouble(value), expected);
  }
  // The rounded value is a zero that may carry a minus sign, which must not reach the text as
  // "-0".
  EXPECT_EQ(FormatDouble(RoundToDecimals(-0.0000384, 2)), "0");
}

// Seven significant digits are kept and zeros fill the places after them, so 12345678 shows as
// 12345680.
TEST(Format, SingleSevenDigits) {
  const std::pair<float, std::string> cases[] = {
      {58.03f, "58.03"},         {-0.39f, "-0.39"},    {3.0f, "3"},
      {50.2f, "50.2"},           {-0.0f, "0"},         {1234567.0f, "1234567"},
      {12345678.0f, "12345680"}, {0.1f + 0.2f, "0.3"}, {3393.0f, "3393"},
      {0.000123f, "0.000123"}};
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(FormatSingle(value), expected) << value;
  }
}

// Seven digits cannot tell all floats apart, so this formatter is checked by reading its text back
// to the same float, from the smallest denormal to the largest value. 16777217 is 2^24 + 1, which
// a float cannot hold; the literal is already 16777216.
TEST(Format, SingleExactReadsBack) {
  const float values[] = {2.0f,
                          0.0f,
                          2.5f,
                          6.0f,
                          1.0f / 3.0f,
                          16777217.0f,
                          1e30f,
                          -7.25f,
                          1e-30f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min()};
  for (float v : values) {
    const std::string text = FormatSingleExact(v);
    EXPECT_EQ(static_cast<float>(ReadNumber(text)), v) << text;
    // The reader would accept an exponent, so the round trip alone would not notice one.
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
  }
  EXPECT_EQ(FormatSingleExact(2.0f), "2");
  EXPECT_EQ(FormatSingleExact(2.5f), "2.5");
}

// The width is a minimum: text as long or longer comes back uncut.
TEST(Format, PadLeft) {
  EXPECT_EQ(PadLeft("99", 5), "   99");
  EXPECT_EQ(PadLeft("1000", 5), " 1000");
  EXPECT_EQ(PadLeft("12345", 5), "12345");
  EXPECT_EQ(PadLeft("123456", 5), "123456");
  EXPECT_EQ(FormatInt(-3), "-3");
}

}  // namespace
}  // namespace crelix
