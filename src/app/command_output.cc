/*
 * Turns the outcome of a command's output into its exit status, with refusals told on standard
 * error. PrintAllOrRefuse closes standard output, so it has to be the last thing to write there.
 */
#include "app/command_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace crelix::app {

int RefuseCommand(const char* command, const std::string& why) {
  std::fprintf(stderr, "crelix %s: %s\n", command, why.c_str());
  return kCommandFailureStatus;
}

int PrintAllOrRefuse(const char* command, const std::string& text,
                     const char* what) {
  errno = 0;
  bool written =
      std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
      std::fflush(stdout) == 0;
  // Saved before fclose can change errno; a failed close replaces it only if the write had
  // succeeded, so the first error is reported.
  int error = errno;
  // Closed even after a failure, so that nothing is tried again at exit.
  if (std::fclose(stdout) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written) return 0;
  return RefuseCommand(command,
                       std::string(what) +
                           " could not be written to standard output: " +
                           (error != 0 ? std::strerror(error) : "write error"));
}

}  // namespace crelix::app
