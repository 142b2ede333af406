#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace crelix {

// Template names are kept as Windows-1252 bytes, the character set of the DNA
// files. The windows convert at their edge: bytes to Unicode code points for
// display, and typed text back to bytes.

// The character a Windows-1252 byte stands for. The five bytes the code page
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of
// the same value, so that every byte survives a round trip.
char32_t DecodeWindows1252(unsigned char byte);
std::u32string DecodeWindows1252(std::string_view bytes);

// The byte that holds `code_point`, or nullopt when Windows-1252 has none.
std::optional<unsigned char> EncodeWindows1252(char32_t code_point);

// The bytes of `text`, or nullopt when one of its characters has no byte.
std::optional<std::string> EncodeWindows1252(std::u32string_view text);

}  // namespace crelix
