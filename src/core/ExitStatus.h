#pragma once

#include <string>

// The exit status of every Orvane program, one table for all (the README and each --help
// list it).
enum ExitStatus {
  ExitOk = 0,
  ExitUsage = 2,     // a wrong option or value: nothing was read or written
  ExitInput = 3,     // a pose or scene file cannot be read or is malformed
  ExitOutput = 4,    // a file cannot be written
  ExitNoOpenGL = 5,  // no OpenGL renderer can be opened
};

// The table as the last lines of a --help.
std::string exitStatusHelpText();
