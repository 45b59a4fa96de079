/*
 * Passes the arguments, without the program's name, to run_program().
 */
#include <string>
#include <vector>

#include "entry.h"

int main(int argc, char** argv) {
  // With argc 0, argv + 1 would start past argv + argc.
  return habakazu::run_program(
      argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>(), {});
}
