#include "core/ExitStatus.h"

std::string exitStatusHelpText() {
  return "Exit status, the same for every Orvane program:\n"
         "  0 done\n"
         "  2 usage: a wrong option or value; nothing was read or written\n"
         "  3 input: a pose or scene file cannot be read or is malformed\n"
         "  4 output: a file cannot be written (missing permission, full disk); nothing is\n"
         "    left half-written under its name\n"
         "  5 no OpenGL renderer can be opened\n";
}
