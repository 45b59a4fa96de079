// The writers' measures of a file as the native core takes them, for the browser tests to hold the
// page's numbers against: a file as the page measures one (detected, then read with its decoder),
// or with --pasted, the file's bytes as pasted text (UTF-8, no detection); with --notation, the
// measures of the text without ruby and notes. Prints the eight numbers on one line, in the order
// of writer_measures; nothing for a file the program refuses.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "encodings.h"
#include "files.h"
#include "load_error.h"
#include "text_measuring.h"
#include "writer_measures_reading.h"

int main(int argc, char** argv) {
  using namespace habakazu;
  bool pasted = false;
  bool notation = false;
  char** args = argv + 1;
  for (; args < argv + argc && std::string_view(*args).starts_with("--"); ++args) {
    const std::string_view option(*args);
    pasted = pasted || option == "--pasted";
    notation = notation || option == "--notation";
    if (option != "--pasted" && option != "--notation") args = argv + argc;  // unknown: usage
  }
  if (argv + argc - args != 3) {
    std::cerr << "usage: writer_measures_of [--pasted] [--notation] FILE COLUMNS ROWS\n";
    return 2;
  }
  const manuscript_grid grid{static_cast<std::uint32_t>(std::stoul(args[1])),
                             static_cast<std::uint32_t>(std::stoul(args[2]))};
  try {
    const std::unique_ptr<byte_source> file = open_file(args[0]);
    const writer_measures m =
        pasted ? measure_pasted_text(*file, grid, notation).measures
               : measure_writing(*file, *decoder_for(measure_text(*file).label), grid, notation)
                     .measures;
    std::cout << m.characters << ' ' << m.characters_without_spaces << ' ' << m.lines << ' '
              << m.paragraphs << ' ' << m.manuscript_rows << ' ' << m.manuscript_sheets << ' '
              << m.chosen_rows << ' ' << m.chosen_sheets << '\n';
  } catch (const load_error&) {
    return 1;
  }
  return 0;
}
