/*
 * Converts between Windows-1252 bytes and Unicode code points through one table for 0x80 to 0x9F;
 * every other byte equals its code point. Decoding cannot fail, while encoding searches the same
 * table backwards and gives nullopt for a character that has no byte. The string forms apply the
 * single-character forms one by one.
 */
#include "core/files/windows1252.h"

#include <array>

namespace crelix {
namespace {

// The bytes 0x80 to 0x9F, where Windows-1252 departs from Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char32_t DecodeWindows1252(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80u];
  return byte;
}

std::u32string DecodeWindows1252(std::string_view bytes) {
  std::u32string text;
  text.reserve(bytes.size());
  for (char c : bytes)
    text.push_back(DecodeWindows1252(static_cast<unsigned char>(c)));
  return text;
}

std::optional<unsigned char> EncodeWindows1252(char32_t code_point) {
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) {
    return static_cast<unsigned char>(code_point);
  }
  // The index found gives the byte: U+20AC at 0 becomes 0x80, U+0178 at 31 becomes 0x9F. U+0080 is
  // not in the table and has no byte.
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == code_point)
      return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

std::optional<std::string> EncodeWindows1252(std::u32string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (char32_t c : text) {
    const std::optional<unsigned char> byte = EncodeWindows1252(c);
    if (!byte) return std::nullopt;
    bytes.push_back(static_cast<char>(*byte));
  }
  return bytes;
}

}  // namespace crelix
