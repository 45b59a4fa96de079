// The program, as each platform's main (main_posix.cpp, main_windows.cpp) calls it once it has the
// command line's arguments.
#pragma once

#include <string>
#include <vector>

namespace habakazu {

// The arguments after the program's name: the bytes the user gave on POSIX, UTF-8 on Windows.
// Returns the exit status.
int run_program(const std::vector<std::string>& arguments);

}  // namespace habakazu
