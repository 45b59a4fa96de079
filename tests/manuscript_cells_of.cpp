// The cells of a file's manuscript as the native core lays them out, for the browser tests to hold
// the page's drawn sheets against: a file as the page lays one out (its bytes decoded with the
// label detected), or with --pasted, its bytes as pasted text (UTF-8); with --notation, without
// ruby and notes, as the page lays it out with that setting on. Prints one line per cell,
// "SHEET ROW COLUMN HALF HANGS TEXT" (HALF and HANGS 0 or 1), then with --notation one line per
// reading beside a row's piece of its base, "ruby SHEET ROW COLUMN HALF CHARACTERS TEXT" (the
// base's first cell and how many characters it has there), then "sheets N"; nothing for a file the
// program refuses.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "encodings.h"
#include "files.h"
#include "load_error.h"
#include "manuscript_cells.h"
#include "text_measuring.h"
#include "wide_text.h"

namespace {

// Held until the text ends: a note's cells are withdrawn when it closes.
struct printed : habakazu::cell_sink {
  std::vector<std::string> lines;
  std::vector<std::string> readings;
  std::size_t marked = 0;
  std::size_t marked_readings = 0;
  void cell(const habakazu::manuscript_cell& c) override {
    std::string text;
    for (const char32_t code_point : c.text) habakazu::append_utf8(text, code_point);
    lines.push_back(std::to_string(c.sheet) + ' ' + std::to_string(c.row) + ' ' +
                    std::to_string(c.column) + ' ' + (c.second_half ? '1' : '0') + ' ' +
                    (c.hangs ? '1' : '0') + ' ' + text);
  }
  void ruby(const habakazu::manuscript_ruby& r) override {
    std::string text;
    for (const char32_t code_point : r.text) habakazu::append_utf8(text, code_point);
    readings.push_back("ruby " + std::to_string(r.sheet) + ' ' + std::to_string(r.row) + ' ' +
                       std::to_string(r.column) + ' ' + (r.second_half ? '1' : '0') + ' ' +
                       std::to_string(r.characters) + ' ' + text);
  }
  void mark() override {
    marked = lines.size();
    marked_readings = readings.size();
  }
  void back_to_mark() override {
    lines.resize(marked);
    readings.resize(marked_readings);
  }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace habakazu;
  bool pasted = false;
  bool notation = false;
  int at = 1;
  for (; at < argc && argv[at][0] == '-' && argv[at][1] == '-'; ++at) {
    const std::string option = argv[at];
    if (option == "--pasted") {
      pasted = true;
    } else if (option == "--notation") {
      notation = true;
    } else {
      break;
    }
  }
  if (argc - at != 3) {
    std::cerr << "usage: manuscript_cells_of [--pasted] [--notation] FILE COLUMNS ROWS\n";
    return 2;
  }
  char** args = argv + at;
  const manuscript_grid grid{static_cast<std::uint32_t>(std::stoul(args[1])),
                             static_cast<std::uint32_t>(std::stoul(args[2]))};
  try {
    const std::unique_ptr<byte_source> file = open_file(args[0]);
    const decoder d = pasted ? decoder::utf8 : *decoder_for(measure_text(*file).label);
    printed sink;
    if (!draw_manuscript(d, *file, grid, 1, UINT64_MAX, sink, notation)) return 1;
    for (const std::string& line : sink.lines) std::cout << line << '\n';
    for (const std::string& line : sink.readings) std::cout << line << '\n';
    std::cout << "sheets " << *sheets_of_text(d, *file, grid, notation) << '\n';
  } catch (const load_error&) {
    return 1;
  }
  return 0;
}
