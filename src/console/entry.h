// The program, as each platform's main (main_posix.cpp, main_windows.cpp) calls it once it has the
// command line's arguments.
#pragma once

#include <string>
#include <vector>

#include "wording.h"

namespace habakazu {

// What the platform's main knows of the system and of how the program was started.
struct run_setting {
  wording words = wording::posix;
  // Started from Explorer with a console of its own (a double-click, files dropped on the icon,
  // "Send to"), which only its reader sees: every file given is measured, each under a line
  // naming it, and the help screen ends by saying how to give it a file.
  bool own_console = false;
};

// The arguments after the program's name: the bytes the user gave on POSIX, UTF-8 on Windows.
// Returns the exit status: with several files, that of the first one not measured.
int run_program(const std::vector<std::string>& arguments, const run_setting& setting);

}  // namespace habakazu
