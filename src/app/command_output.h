#pragma once

#include <string>

namespace crelix::app {

// The commands' exit status for a bad option, an unreadable file or output
// that could not be written whole.
inline constexpr int kCommandFailureStatus = 2;

// One line on standard error, "crelix COMMAND: WHY"; the failure status.
int RefuseCommand(const char* command, const std::string& why);

// Writes `text` to standard output and closes it, so that a full disk, a
// broken device or a closed stream is told now rather than lost at exit; a
// failure says that `what` ("the results") could not be written. Returns the
// exit status.
int PrintAllOrRefuse(const char* command, const std::string& text,
                     const char* what);

}  // namespace crelix::app
