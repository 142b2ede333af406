#pragma once

#include <QString>

namespace crelix::app {

// The folder that holds the running program, its name decoded as every file
// name of the program is. The kernel's link to the executable is read as
// bytes, since Qt's own applicationDirPath() gives an empty name when the
// folder's name is not valid UTF-8; `argv0` stands in where there is no such
// link. Needs the QCoreApplication.
QString ProgramFolder(const char* argv0);

}  // namespace crelix::app
