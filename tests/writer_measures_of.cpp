// The writers' measures of a file as the native core takes them, for the browser tests to hold the
// page's numbers against: a file as the page measures one (detected, then read with its decoder),
// or with --pasted, the file's bytes as pasted text (UTF-8, no detection). Prints the eight
// numbers on one line, in the order of writer_measures; nothing for a file the program refuses.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "encodings.h"
#include "files.h"
#include "load_error.h"
#include "text_measuring.h"
#include "writer_measures_reading.h"

int main(int argc, char** argv) {
  using namespace habakazu;
  const bool pasted = argc == 5 && std::string(argv[1]) == "--pasted";
  if (argc != 4 && !pasted) {
    std::cerr << "usage: writer_measures_of [--pasted] FILE COLUMNS ROWS\n";
    return 2;
  }
  char** args = argv + (pasted ? 2 : 1);
  const manuscript_grid grid{static_cast<std::uint32_t>(std::stoul(args[1])),
                             static_cast<std::uint32_t>(std::stoul(args[2]))};
  try {
    const std::unique_ptr<byte_source> file = open_file(args[0]);
    const writer_measures m =
        pasted ? measure_pasted_text(*file, grid).measures
               : measure_writing(*file, *decoder_for(measure_text(*file).label), grid).measures;
    std::cout << m.characters << ' ' << m.characters_without_spaces << ' ' << m.lines << ' '
              << m.paragraphs << ' ' << m.manuscript_rows << ' ' << m.manuscript_sheets << ' '
              << m.chosen_rows << ' ' << m.chosen_sheets << '\n';
  } catch (const load_error&) {
    return 1;
  }
  return 0;
}
