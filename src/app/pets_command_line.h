#pragma once

namespace crelix::app {

// `crelix pets ...`: prints the stored pets as CSV on standard output,
// without a window. `argv[1]` is "pets". Returns the exit status: 0 when
// the pets were written, 2 for a bad option, a file that cannot be read or
// output that could not be written whole.
int RunPetsCommand(int argc, char* argv[]);

}  // namespace crelix::app
