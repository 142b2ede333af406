#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace crelix {

// The libraries last loaded or saved, newest first, kept in a file of their
// own beside the settings: a first line naming the format, then one path a
// line, each ending in CR LF. Paths are the file system's bytes.

inline constexpr std::size_t kRecentFileCount = 8;
inline constexpr std::string_view kRecentFilesHeader = "Crelix recent files 1";

// Whether `path` can stand on a line of the file: not empty, and without CR,
// LF or NUL.
bool IsRecentFilePath(std::string_view path);

// `recent` after `path` was loaded or saved: it comes first, each path is
// there once, and only the newest kRecentFileCount stay. A path that cannot
// stand on a line leaves the list as it was.
std::vector<std::string> WithRecentFile(std::vector<std::string> recent,
                                        std::string_view path);

// The paths a file holds, newest first. A file whose first line is not the
// header holds none; empty lines and paths given twice are skipped, and
// only the first kRecentFileCount count.
std::vector<std::string> ParseRecentFiles(std::string_view bytes);

// The whole file for `recent`; paths that cannot stand on a line are left
// out.
std::string FormatRecentFiles(const std::vector<std::string>& recent);

}  // namespace crelix
