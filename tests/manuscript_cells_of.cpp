// The cells of a file's manuscript as the native core lays them out, for the browser tests to hold
// the page's drawn sheets against: a file as the page lays one out (its bytes decoded with the
// label detected), or with --pasted, its bytes as pasted text (UTF-8). Prints one line per cell,
// "SHEET ROW COLUMN HALF HANGS TEXT" (HALF and HANGS 0 or 1), then "sheets N"; nothing for a file
// the program refuses.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "encodings.h"
#include "files.h"
#include "load_error.h"
#include "manuscript_cells.h"
#include "text_measuring.h"
#include "wide_text.h"

namespace {

struct printed : habakazu::cell_sink {
  void cell(const habakazu::manuscript_cell& c) override {
    std::string text;
    for (const char32_t code_point : c.text) habakazu::append_utf8(text, code_point);
    std::cout << c.sheet << ' ' << c.row << ' ' << c.column << ' ' << c.second_half << ' '
              << c.hangs << ' ' << text << '\n';
  }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace habakazu;
  const bool pasted = argc == 5 && std::string(argv[1]) == "--pasted";
  if (argc != 4 && !pasted) {
    std::cerr << "usage: manuscript_cells_of [--pasted] FILE COLUMNS ROWS\n";
    return 2;
  }
  char** args = argv + (pasted ? 2 : 1);
  const manuscript_grid grid{static_cast<std::uint32_t>(std::stoul(args[1])),
                             static_cast<std::uint32_t>(std::stoul(args[2]))};
  try {
    const std::unique_ptr<byte_source> file = open_file(args[0]);
    const decoder d = pasted ? decoder::utf8 : *decoder_for(measure_text(*file).label);
    printed sink;
    if (!draw_manuscript(d, *file, grid, 1, UINT64_MAX, sink)) return 1;
    std::cout << "sheets " << *sheets_of_text(d, *file, grid) << '\n';
  } catch (const load_error&) {
    return 1;
  }
  return 0;
}
