#include "core/files/line_splitter.h"

namespace crelix {

void LineSplitter::Feed(std::string_view bytes) {
  if (finished_ || bytes.empty()) return;
  Compact();
  buffer_.append(bytes);
}

void LineSplitter::Finish() {
  if (finished_) return;
  finished_ = true;
  // Before any CR has ended a line, every byte fed is still in the buffer;
  // those not yet searched are searched here.
  const bool any_cr = any_cr_ || buffer_.find('\r', line_start_ + scanned_) !=
                                     std::string::npos;
  lf_line_ends_ = !any_cr && buffer_.find('\n') != std::string::npos;
}

bool LineSplitter::NextLine(std::string& line) {
  if (lf_line_ends_) return NextLfLine(line);
  if (skip_lf_ && line_start_ < buffer_.size()) {
    skip_lf_ = false;
    if (buffer_[line_start_] == '\n') ++line_start_;
  }
  const std::size_t search_from = line_start_ + scanned_;
  const std::size_t cr = buffer_.find('\r', search_from);
  if (cr != std::string::npos) {
    any_cr_ = true;
    line.assign(buffer_, line_start_, cr - line_start_);
    line_start_ = cr + 1;
    scanned_ = 0;
    if (line_start_ < buffer_.size()) {
      if (buffer_[line_start_] == '\n') ++line_start_;
    } else {
      skip_lf_ = true;  // its LF, if any, comes with the next chunk
    }
    return true;
  }
  scanned_ = buffer_.size() - line_start_;
  // The unterminated rest is a line only once no more bytes can follow; an
  // LF still waiting to be skipped has been skipped above or never came.
  if (finished_ && line_start_ < buffer_.size()) {
    line.assign(buffer_, line_start_, std::string::npos);
    line_start_ = buffer_.size();
    scanned_ = 0;
    return true;
  }
  return false;
}

bool LineSplitter::NextLfLine(std::string& line) {
  if (line_start_ >= buffer_.size()) return false;
  const std::size_t lf = buffer_.find('\n', line_start_);
  const std::size_t end = lf == std::string::npos ? buffer_.size() : lf;
  line.assign(buffer_, line_start_, end - line_start_);
  line_start_ = lf == std::string::npos ? buffer_.size() : lf + 1;
  return true;
}

std::string_view LineSplitter::PartialLine() const {
  std::string_view rest(buffer_);
  rest.remove_prefix(line_start_);
  if (skip_lf_ && !rest.empty() && rest.front() == '\n') rest.remove_prefix(1);
  return rest;
}

void LineSplitter::Compact() {
  if (line_start_ == 0 || line_start_ < buffer_.size() / 2) return;
  buffer_.erase(0, line_start_);
  line_start_ = 0;
}

void LineCounter::Feed(std::string_view bytes) {
  for (const char byte : bytes) {
    const bool line_end_lf = after_cr_ && byte == '\n';
    after_cr_ = byte == '\r';
    if (after_cr_) {
      ++ended_;
      open_line_ = false;
      any_cr_ = true;
    } else if (!line_end_lf) {
      open_line_ = true;
    }
    if (byte == '\n') {
      ++lf_ended_;
      open_lf_line_ = false;
    } else {
      open_lf_line_ = true;
    }
  }
}

long long LineCounter::Lines() const {
  if (!any_cr_ && lf_ended_ > 0) return lf_ended_ + (open_lf_line_ ? 1 : 0);
  return ended_ + (open_line_ ? 1 : 0);
}

std::vector<std::string> SplitLines(std::string_view bytes) {
  LineSplitter splitter;
  splitter.Feed(bytes);
  splitter.Finish();
  std::vector<std::string> lines;
  std::string line;
  while (splitter.NextLine(line)) lines.push_back(line);
  return lines;
}

}  // namespace crelix
