// A DNA file read as the main window reads it, in reads cut wherever the
// input says, compared with the same file read in one piece and with a load
// of the whole bytes.
//
// The input starts with a header: a flags byte (bit 0: the disk fails after
// the byte given by the next two bytes; bit 1: append to a library of 497
// templates instead of replacing; bits 2 to 7: the line limit, 63 for the
// real one, else that many bytes), the two bytes of the failing offset, a
// count byte (1 to 8 read sizes) and the read sizes, used in turn. The rest
// is the file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/domain/template_library.h"
#include "core/files/dna_file.h"
#include "core/files/dna_reader.h"
#include "core/files/line_splitter.h"

namespace {

constexpr int kAlreadyLoaded = 497;  // a few lines reach the library's end
constexpr std::string_view kReadError = "Input/output error";
constexpr std::string_view kLfNote =
    "; its lines end in LF alone, which a DNA file does not use (lines end in "
    "CR LF)";

class Header {
 public:
  Header(const std::uint8_t* data, std::size_t size)
      : data_(data), size_(size) {}

  std::uint8_t Take() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::string_view Rest() const {
    return {reinterpret_cast<const char*>(data_ + pos_), size_ - pos_};
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

struct Outcome {
  std::vector<crelix::ListCells> rows;
  bool stopped = false;
  crelix::LineStop stop = crelix::LineStop::kNone;
  int stop_line = 0;
  std::string text;

  bool operator==(const Outcome&) const = default;
};

std::unique_ptr<crelix::TemplateLibrary> NewLibrary(bool append) {
  auto library = std::make_unique<crelix::TemplateLibrary>();
  for (int i = 0; append && i < kAlreadyLoaded; ++i) {
    crelix::DnaTemplate tmpl;
    tmpl.name = "old";
    library->Append(tmpl);
  }
  return library;
}

Outcome Result(crelix::DnaReader& reader) {
  Outcome outcome;
  outcome.rows = reader.TakeRows();
  outcome.stopped = reader.Stopped();
  outcome.stop = reader.Stop();
  outcome.stop_line = reader.StopLine();
  outcome.text = reader.StopText();
  return outcome;
}

bool SameTemplates(const crelix::TemplateLibrary& a,
                   const crelix::TemplateLibrary& b) {
  if (a.TemplateCount() != b.TemplateCount()) return false;
  for (int i = 1; i <= a.TemplateCount(); ++i) {
    if (!(a.At(i) == b.At(i))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  Header header(data, size);
  const std::uint8_t flags = header.Take();
  const bool read_error = (flags & 1) != 0;
  const bool append = (flags & 2) != 0;
  const std::size_t limit_code = flags >> 2;
  const std::size_t limit =
      limit_code == 63 ? crelix::kLongestDnaLine : limit_code;
  std::size_t error_at = header.Take();
  error_at |= static_cast<std::size_t>(header.Take()) << 8;
  std::vector<std::size_t> sizes(1 + header.Take() % 8);
  bool any_bytes = false;
  for (std::size_t& read_size : sizes) {
    read_size = header.Take();
    any_bytes = any_bytes || read_size != 0;
  }
  if (!any_bytes) sizes.assign(1, 1);
  std::string_view file = header.Rest();
  if (read_error) file = file.substr(0, error_at % (file.size() + 1));

  // In the reads the header asks for, empty ones included.
  auto cut_library = NewLibrary(append);
  crelix::DnaReader cut(*cut_library, !append, limit);
  std::size_t pos = 0;
  bool reading = true;
  for (std::size_t turn = 0; reading && pos < file.size(); ++turn) {
    const std::string_view chunk = file.substr(pos, sizes[turn % sizes.size()]);
    pos += chunk.size();
    reading = cut.Feed(chunk);
  }
  if (read_error) {
    cut.FailRead(kReadError);
  } else {
    cut.Finish();
  }
  // Bytes the reader refused to take do not count afterwards.
  if (cut.Feed("\r\n") || cut.Feed(file)) __builtin_trap();
  const Outcome got = Result(cut);
  if (got.stopped != (got.stop_line != 0) || got.stopped == got.text.empty() ||
      (got.stopped && got.stop_line != static_cast<int>(got.rows.size()) + 1) ||
      cut_library->TemplateCount() !=
          (append ? kAlreadyLoaded : 0) + static_cast<int>(got.rows.size())) {
    __builtin_trap();
  }

  // In one piece.
  auto whole_library = NewLibrary(append);
  crelix::DnaReader whole(*whole_library, !append, limit);
  whole.Feed(file);
  if (read_error) {
    whole.FailRead(kReadError);
  } else {
    whole.Finish();
  }
  if (!(Result(whole) == got) || !SameTemplates(*cut_library, *whole_library)) {
    __builtin_trap();
  }
  if (read_error) return 0;

  // A file without CR is held whole until its end, to know that no CR
  // comes: past the limit it stops at its first line, as one line would.
  const bool no_cr = file.find('\r') == std::string_view::npos;
  if (no_cr && file.size() > limit) {
    Outcome expected;
    expected.stopped = true;
    expected.stop_line = 1;
    expected.text = "a line longer than " + std::to_string(limit) + " bytes";
    if (file.substr(0, limit + 1).find('\n') != std::string_view::npos) {
      expected.text += kLfNote;
    }
    if (!(expected == got) ||
        !SameTemplates(*cut_library, *NewLibrary(append))) {
      __builtin_trap();
    }
    return 0;
  }
  const bool lf_line_ends = no_cr && file.find('\n') != std::string_view::npos;

  // A load of the whole bytes, up to the first line too long if there is
  // one: the reader stops where it stops, for the same reason.
  const std::vector<std::string> lines = crelix::SplitLines(file);
  std::size_t long_line = 0;
  while (long_line < lines.size() && lines[long_line].size() <= limit) {
    ++long_line;
  }
  std::string loaded_bytes(file);
  if (long_line < lines.size()) {
    // CR LF keeps an LF that starts a line in that line.
    loaded_bytes.clear();
    for (std::size_t i = 0; i < long_line; ++i) {
      loaded_bytes += lines[i] + "\r\n";
    }
  }
  auto loaded_library = NewLibrary(append);
  const crelix::LoadResult loaded =
      crelix::LoadDnaBytes(*loaded_library, loaded_bytes, !append);
  Outcome expected;
  expected.rows = loaded.rows;
  expected.stop = loaded.stop;
  std::string_view stop_line_text;
  if (loaded.stop != crelix::LineStop::kNone) {
    expected.text = crelix::LineStopText(loaded.stop);
    stop_line_text = lines[loaded.rows.size()];
  } else if (long_line < lines.size()) {
    expected.text = "a line longer than " + std::to_string(limit) + " bytes";
    stop_line_text = std::string_view(lines[long_line]).substr(0, limit + 1);
  }
  if (!expected.text.empty()) {
    expected.stopped = true;
    expected.stop_line = static_cast<int>(loaded.rows.size()) + 1;
    if (lf_line_ends) {
      expected.text += crelix::kLfLineEndsNote;
    } else if (stop_line_text.find('\n') != std::string_view::npos) {
      expected.text += kLfNote;
    }
  }
  if (!(expected == got) || !SameTemplates(*cut_library, *loaded_library)) {
    __builtin_trap();
  }
  return 0;
}
