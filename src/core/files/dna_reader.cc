#include "core/files/dna_reader.h"

#include <string>
#include <utility>

namespace crelix {

namespace {

// A file whose lines end in CR LF or CR, with lines ending in LF alone among
// them, is read as such a file always was: those LFs join lines, and the
// note says why the joined line stopped the load.
constexpr std::string_view kLfNote =
    "; its lines end in LF alone, which a DNA file does not use (lines end in "
    "CR LF)";

}  // namespace

DnaReader::DnaReader(TemplateLibrary& library, bool replace,
                     std::size_t longest_line)
    : loader_(library, replace), longest_line_(longest_line) {}

bool DnaReader::Feed(std::string_view chunk) {
  if (Stopped() || finished_) return false;
  splitter_.Feed(chunk);
  AddLines();
  return !Stopped();
}

void DnaReader::Finish() {
  if (Stopped() || finished_) return;
  finished_ = true;
  splitter_.Finish();
  lf_line_ends_ = splitter_.LfLineEnds();
  AddLines();
}

void DnaReader::FailRead(std::string_view reason) {
  if (Stopped() || finished_) return;
  StopAt(lines_read_ + 1, LineStop::kNone, std::string(reason), {});
}

std::string DnaReader::StopText() const {
  if (stop_line_ == 0) return {};
  if (lf_line_ends_) return stop_reason_ + std::string(kLfLineEndsNote);
  if (!stop_line_has_lf_) return stop_reason_;
  return stop_reason_ + std::string(kLfNote);
}

std::vector<ListCells> DnaReader::TakeRows() {
  std::vector<ListCells> rows = std::move(rows_);
  rows_.clear();
  return rows;
}

void DnaReader::AddLines() {
  ListCells cells;
  while (splitter_.NextLine(line_)) {
    ++lines_read_;
    // Checked before the fields, so that the stop is the same whether the
    // line came whole or in pieces that were refused before its end.
    if (line_.size() > longest_line_) {
      StopTooLong(lines_read_, line_);
      return;
    }
    const LineStop stop = loader_.AddLine(line_, &cells);
    if (stop != LineStop::kNone) {
      StopAt(lines_read_, stop, LineStopText(stop), line_);
      return;
    }
    rows_.push_back(std::move(cells));
  }
  const std::string_view partial = splitter_.PartialLine();
  if (partial.size() > longest_line_) StopTooLong(lines_read_ + 1, partial);
}

void DnaReader::StopAt(int line_number, LineStop stop, std::string reason,
                       std::string_view line) {
  stop_ = stop;
  stop_line_ = line_number;
  stop_reason_ = std::move(reason);
  stop_line_has_lf_ = line.find('\n') != std::string_view::npos;
  // Nothing after the stop is read, so the buffered bytes can go now.
  splitter_ = LineSplitter();
  line_ = std::string();
}

void DnaReader::StopTooLong(int line_number, std::string_view line) {
  // Only the first bytes past the limit count: that is all of the line a
  // load in small reads ever sees.
  StopAt(line_number, LineStop::kNone,
         "a line longer than " + std::to_string(longest_line_) + " bytes",
         line.substr(0, longest_line_ + 1));
}

}  // namespace crelix
