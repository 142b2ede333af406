#include "app/program_folder.h"

#include <unistd.h>

#include <QCoreApplication>
#include <climits>
#include <cstdlib>
#include <string>

#include "ui/common/text_convert.h"

namespace crelix::app {
namespace {

// The path of the running executable as the file system's bytes; empty
// when the kernel does not give it.
std::string ExecutablePath() {
  std::string path(PATH_MAX, '\0');
  for (;;) {
    const ssize_t length =
        ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);  // cut short: try again with more room
  }
}

// The path a program started by `argv0` was found under, links resolved as
// the kernel's link has them; empty when `argv0` names no file by itself
// (a name found through PATH).
std::string PathFromArgv0(const char* argv0) {
  if (argv0 == nullptr || std::string(argv0).find('/') == std::string::npos)
    return {};
  char* resolved = ::realpath(argv0, nullptr);
  if (resolved == nullptr) return {};
  std::string path(resolved);
  std::free(resolved);
  return path;
}

}  // namespace

QString ProgramFolder(const char* argv0) {
  std::string path = ExecutablePath();
  if (path.empty()) path = PathFromArgv0(argv0);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return QCoreApplication::applicationDirPath();
  return ui::PathFromBytes(slash == 0 ? std::string("/")
                                      : path.substr(0, slash));
}

}  // namespace crelix::app
