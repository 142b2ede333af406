#pragma once

namespace crelix::app {

// `crelix find ...`: runs the best-pet search without a window and prints
// its results on standard output. `argv[1]` is "find". Returns the exit
// status: 0 when the search ran and its results were written, 2 for a bad
// option, an unreadable file or results that could not be written whole.
int RunFindCommand(int argc, char* argv[]);

}  // namespace crelix::app
