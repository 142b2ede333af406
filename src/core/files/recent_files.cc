/*
 * Keeps a short list of paths, newest first, and converts it to and from text. IsRecentFilePath is
 * the rule shared by the other functions: a path that fails it is never added, read or written, so
 * each path takes exactly one line.
 */
#include "core/files/recent_files.h"

#include <algorithm>

#include "core/files/line_splitter.h"

namespace crelix {

bool IsRecentFilePath(std::string_view path) {
  // The explicit length 3 keeps the NUL in the search set; without it the view would end before
  // it.
  return !path.empty() && path.find_first_of(std::string_view("\r\n\0", 3)) ==
                              std::string_view::npos;
}

std::vector<std::string> WithRecentFile(std::vector<std::string> recent,
                                        std::string_view path) {
  if (!IsRecentFilePath(path)) return recent;
  // Removing the path first moves a known one to the front instead of listing it twice.
  std::erase(recent, path);
  recent.insert(recent.begin(), std::string(path));
  if (recent.size() > kRecentFileCount) recent.resize(kRecentFileCount);
  return recent;
}

std::vector<std::string> ParseRecentFiles(std::string_view bytes) {
  LineSplitter splitter;
  splitter.Feed(bytes);
  splitter.Finish();
  std::string line;
  std::vector<std::string> recent;
  if (!splitter.NextLine(line) || line != kRecentFilesHeader) return recent;
  while (recent.size() < kRecentFileCount && splitter.NextLine(line)) {
    if (!IsRecentFilePath(line) ||
        std::find(recent.begin(), recent.end(), line) != recent.end()) {
      continue;
    }
    recent.push_back(line);
  }
  return recent;
}

std::string FormatRecentFiles(const std::vector<std::string>& recent) {
  std::string file(kRecentFilesHeader);
  file += "\r\n";
  for (const std::string& path : recent) {
    if (!IsRecentFilePath(path)) continue;
    file += path;
    file += "\r\n";
  }
  return file;
}

}  // namespace crelix
