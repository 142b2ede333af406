// A template the windows can make, written as a line and read back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/files/dna_file.h"

namespace {

// Takes the input apart into the fields of a template.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size)
      : data_(data), size_(size) {}

  // Copies the next bytes as they lie in memory. When fewer than sizeof(T) are left, the rest of
  // the value stays zero, so a used-up input yields zeros and nothing is read past its end.
  template <typename T>
  T Take() {
    T value{};
    const std::size_t n = std::min(sizeof(T), size_ - pos_);
    std::memcpy(&value, data_ + pos_, n);
    pos_ += n;
    return value;
  }
  std::string Rest() {
    std::string rest(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_);
    pos_ = size_;
    return rest;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  Reader reader(data, size);
  crelix::DnaTemplate tmpl;
  for (auto& stat : tmpl.stats) {
    // Stats the windows accept: -9999 to 32767.
    const std::int16_t raw = reader.Take<std::int16_t>();
    // Raises anything lower to the limit, so -20000 becomes -9999 and fits in five characters.
    stat = static_cast<std::int16_t>(raw < -9999 ? -9999 : raw);
  }
  tmpl.level = reader.Take<std::int16_t>();
  tmpl.planet = static_cast<std::int16_t>(reader.Take<std::uint8_t>() % 12);
  tmpl.origin = static_cast<std::int16_t>(reader.Take<std::uint8_t>() % 2);
  float quality = reader.Take<float>();
  if (!std::isfinite(quality)) quality = 0.0f;
  // Brings the quality into 0 up to, but not including, 7.5: -16 becomes 1. Infinities and NaN
  // were replaced first, since fmod would return NaN for them.
  quality = std::fmod(std::fabs(quality), 7.5f);
  tmpl.quality = quality;
  std::string name = reader.Rest();
  // Only commas and CR are dropped; an LF or a zero byte stays in the name and must survive the
  // trip.
  std::erase_if(name, [](char c) { return c == ',' || c == '\r'; });
  if (name.empty()) name = "x";
  tmpl.name = name;

  const std::string line = crelix::FormatDnaLine(tmpl);
  // The parser takes a line without its two-byte line end, hence the cut.
  const crelix::ParsedLine parsed =
      crelix::ParseDnaLine(line.substr(0, line.size() - 2), 1);
  if (parsed.stop != crelix::LineStop::kNone || !(parsed.tmpl == tmpl)) {
    __builtin_trap();
  }

  const std::string with_data = crelix::FormatDnaLineWithData(tmpl);
  const crelix::ParsedLine plain =
      crelix::ParseDnaLine(with_data.substr(0, with_data.size() - 2), 1);
  // For this form only the stats, name and level are compared, not planet, origin or quality.
  if (plain.stop != crelix::LineStop::kNone || plain.tmpl.stats != tmpl.stats ||
      plain.tmpl.name != tmpl.name || plain.tmpl.level != tmpl.level) {
    __builtin_trap();
  }
  return 0;
}
