/*
 * Checks the conversion between Windows-1252 bytes and Unicode in both directions, for single
 * characters and whole strings, including the characters that have no byte and must be refused.
 */
#include "core/files/windows1252.h"

#include <gtest/gtest.h>

#include <string>

namespace crelix {
namespace {

struct CharCase {
  unsigned char byte;
  char32_t code_point;
};

// Bytes where Windows-1252 and Latin-1 agree, the edges of the block where
// they differ, and the unassigned bytes, which keep their C1 value.
TEST(Windows1252, BytesAndCharactersCorrespond) {
  const CharCase cases[] = {
      {0x00, 0x0000}, {'A', U'A'},    {0x7F, 0x007F}, {0x80, 0x20AC},
      {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F},
      {0x90, 0x0090}, {0x92, 0x2019}, {0x96, 0x2013}, {0x99, 0x2122},
      {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9},
      {0xFF, 0x00FF},
  };
  for (const CharCase& c : cases) {
    // As an int the byte is printed as a number, not as a possibly unprintable character.
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(DecodeWindows1252(c.byte), c.code_point);
    EXPECT_EQ(EncodeWindows1252(c.code_point), c.byte);
  }
}

TEST(Windows1252, EveryByteSurvivesARoundTrip) {
  std::string all;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::u32string text = DecodeWindows1252(all);
  ASSERT_EQ(text.size(), all.size());
  EXPECT_EQ(EncodeWindows1252(text), all);
}

TEST(Windows1252, CharactersWithoutAByteAreRefused) {
  // 0x0080 and 0x009F are refused because their bytes stand for U+20AC and U+0178; encoding them
  // would not survive the way back.
  const char32_t refused[] = {0x0100, 0x0080,  0x009F, 0x2028,
                              0x4E2D, 0x1F600, 0x20AD};
  for (char32_t c : refused) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    EXPECT_FALSE(EncodeWindows1252(c).has_value());
  }
  // One character without a byte refuses the whole string, so no shortened text comes back.
  EXPECT_FALSE(
      EncodeWindows1252(std::u32string_view(U"Bolma \u4E2D")).has_value());
}

TEST(Windows1252, NamesEncodeToTheirBytes) {
  // The literal is split because a hex escape takes every hex digit after it: "\x805" would be
  // read as one character.
  EXPECT_EQ(EncodeWindows1252(std::u32string_view(U"Caf\u00E9 \u20AC5")),
            std::string("Caf\xE9 \x80"
                        "5"));
  EXPECT_EQ(DecodeWindows1252(std::string_view("Caf\xE9 \x80"
                                               "5")),
            U"Caf\u00E9 \u20AC5");
  EXPECT_EQ(EncodeWindows1252(std::u32string_view(U"")), std::string());
}

}  // namespace
}  // namespace crelix
