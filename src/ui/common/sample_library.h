#pragma once

#include <QString>

namespace crelix::ui {

// The file of invented templates that comes with the program, for a first
// look at what it does.
inline constexpr char kSampleLibraryFileName[] = "sample-library.txt";

// The folder that holds the sample library: "samples" beside the program in
// its build folder, or the "share/crelix/samples" folder of an installed
// program (found beside its "bin" folder or in the desktop's data folders).
// Empty when there is none.
QString SampleLibraryFolder();

}  // namespace crelix::ui
