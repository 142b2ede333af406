#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace crelix {

// Cuts the bytes of a DNA or settings file into lines as they arrive from
// disk, so that a load can stop reading at the line that stops it.
//
// A CR ends a line; an LF directly after a CR belongs to that line end, even
// when the CR ends one chunk and the LF starts the next. An LF anywhere else
// is an ordinary byte of its line. A file ending with a line end has no empty
// line after it, and an empty file has no lines at all.
//
// A file that holds no CR at all comes from a tool that ends its lines in LF
// alone: there each LF ends a line. Whether a CR comes is known only at the
// first CR or at the end, so no line of such a file is handed out before
// Finish(); until then the whole input is the line still arriving.
class LineSplitter {
 public:
  // Takes the next bytes of the input; chunks may have any size, empty too.
  // Bytes fed after Finish() are ignored.
  void Feed(std::string_view bytes);

  // Marks the end of the input: the last line, if it has no line end and is
  // not empty, becomes available. An input without any CR is cut at its LFs
  // from here on.
  void Finish();

  // Whether the input, finished, held no CR and its lines were cut at LF.
  bool LfLineEnds() const { return lf_line_ends_; }

  // Hands out the next complete line without its line end. False when no
  // complete line is available yet (or none is left after Finish()).
  bool NextLine(std::string& line);

  // The bytes of the line still arriving: those fed since the last line end
  // handed out, without an LF that belongs to that line end. Once NextLine()
  // has returned false it holds no CR, so a caller can refuse a line that
  // grows too long before its end has come.
  std::string_view PartialLine() const;

 private:
  // Drops the bytes already handed out once they are the bigger part.
  void Compact();
  // NextLine() of an input cut at its LFs.
  bool NextLfLine(std::string& line);

  std::string buffer_;
  std::size_t line_start_ = 0;  // first byte of the line not yet handed out
  std::size_t scanned_ = 0;     // bytes from line_start_ known to hold no CR
  bool skip_lf_ = false;        // the last line end was a CR at a chunk's end
  bool finished_ = false;
  bool any_cr_ = false;        // a CR has ended a line
  bool lf_line_ends_ = false;  // finished without a CR: lines end at LF
};

// Counts the lines of an input as it arrives, by the same rules, without
// holding any of it: a file too big to keep still tells how many lines it has.
class LineCounter {
 public:
  void Feed(std::string_view bytes);
  // The lines of everything fed, the last one without a line end included.
  long long Lines() const;

 private:
  long long ended_ = 0;     // lines ended by a CR
  bool open_line_ = false;  // bytes have come since the last line end
  bool after_cr_ = false;   // the last byte was a CR: an LF now is its end
  bool any_cr_ = false;
  // The same input counted as lines ended by LF, for an input without CR.
  long long lf_ended_ = 0;
  bool open_lf_line_ = false;
};

// Every line of a complete input, by the same rules.
std::vector<std::string> SplitLines(std::string_view bytes);

}  // namespace crelix
