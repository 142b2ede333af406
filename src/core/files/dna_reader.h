#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/domain/template_library.h"
#include "core/files/dna_file.h"
#include "core/files/line_splitter.h"

namespace crelix {

// The longest DNA line a load accepts (without its line end). A real line is
// well under a hundred bytes; the limit keeps a file without line ends from
// being held whole. A file without CR is held until its end, to know that no
// CR comes: it too stops once it passes the limit.
inline constexpr std::size_t kLongestDnaLine = 1024 * 1024;

// Said after what a load of a file without CR did: "Loaded 3 templates from
// lib.txt (read with LF line ends)".
inline constexpr std::string_view kLfLineEndsNote = " (read with LF line ends)";

// Loads a DNA file into the library as its bytes come from disk, in reads of
// any size, and stops at the first line that stops the load, at a line
// longer than the limit, or at a read error. Where the reads cut the file
// makes no difference to the templates added, the stop or its line.
//
// It holds little more than the line still arriving and the last read: a
// huge file without line ends stops as soon as its first line passes the
// limit.
class DnaReader {
 public:
  // A replacing load empties the library at once; otherwise lines append.
  // `longest_line` is kLongestDnaLine for a real load; a smaller one lets a
  // fuzzer reach the limit with small inputs.
  DnaReader(TemplateLibrary& library, bool replace,
            std::size_t longest_line = kLongestDnaLine);

  // The next bytes read from the file, of any size, empty too. Adds every
  // line they complete. False once the load has stopped or finished: nothing
  // more needs reading, and later bytes are ignored.
  bool Feed(std::string_view chunk);

  // The end of the file was reached: the last line, if it has no line end,
  // is read too. Ignored after a stop.
  void Finish();

  // The disk reported `reason` while reading: the load stops at the line
  // being read, and what that line had so far is dropped. Ignored after a
  // stop or Finish().
  void FailRead(std::string_view reason);

  // A stop of any kind: a line stop, a line too long or a read error.
  bool Stopped() const { return stop_line_ != 0; }

  // The line stop; kNone while the load goes on, when it completed, and for
  // a line too long or a read error.
  LineStop Stop() const { return stop_; }

  // The 1-based line number of the stop, 0 when there is none.
  int StopLine() const { return stop_line_; }

  // Why the load stopped, as the status bar tells it after "Stopped at line
  // N: ": the line stop's text, "a line longer than 1048576 bytes" or the
  // disk's reason. A stopping line with LF characters in it adds a note that
  // the file's lines end in LF alone; a file read with LF line ends adds
  // kLfLineEndsNote. Empty when there is no stop.
  std::string StopText() const;

  // Whether the file held no CR at all and was read with LF as its line end.
  bool LfLineEnds() const { return lf_line_ends_; }

  // The row cells of every template added since the last call, in file
  // order.
  std::vector<ListCells> TakeRows();

 private:
  // Adds the complete lines waiting in the splitter until one stops the
  // load, then refuses the line still arriving if it is already too long.
  void AddLines();

  // Ends the load at line `line_number` for `reason`; `line` is what the
  // stopping line holds, searched for LF characters.
  void StopAt(int line_number, LineStop stop, std::string reason,
              std::string_view line);

  // Ends the load at a line that has passed the limit; `line` is as much of
  // it as has arrived.
  void StopTooLong(int line_number, std::string_view line);

  DnaLoader loader_;
  LineSplitter splitter_;
  std::size_t longest_line_;
  std::string line_;
  std::vector<ListCells> rows_;
  int lines_read_ = 0;  // lines handed out by the splitter
  bool finished_ = false;
  LineStop stop_ = LineStop::kNone;
  int stop_line_ = 0;
  std::string stop_reason_;
  bool stop_line_has_lf_ = false;
  bool lf_line_ends_ = false;
};

}  // namespace crelix
