// The page's manuscript view, called by the worker that draws it: the text's bytes held in the
// core's memory while the view is open, and the cells of the sheets asked for, laid out by the
// writers' measures (manuscript_cells.h), as JSON.
#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "encodings.h"
#include "json_text.h"
#include "manuscript_cells.h"
#include "part_counting_browser.h"
#include "wide_text.h"

namespace {

std::unique_ptr<char[]> text;
std::size_t text_size = 0;
std::string answer;

// Each cell as [sheet, row, column, half, hangs, text, half-width].
struct json_cells : habakazu::cell_sink {
  std::string out;
  void cell(const habakazu::manuscript_cell& c) override {
    std::string drawn;
    for (const char32_t code_point : c.text) habakazu::append_utf8(drawn, code_point);
    if (!out.empty()) out += ',';
    out += '[' + std::to_string(c.sheet) + ',' + std::to_string(c.row) + ',' +
           std::to_string(c.column) + ',' + (c.second_half ? "1" : "0") + ',' +
           (c.hangs ? "1" : "0") + ',' + habakazu::json_string(drawn) + ',' +
           (c.half_width ? "1" : "0") + ']';
  }
  std::size_t marked = 0;
  void mark() override { marked = out.size(); }
  void back_to_mark() override { out.resize(marked); }
};

}  // namespace

// Room for the text's `size` bytes, which the worker then writes; it replaces the text before.
// Null when there is no memory for it.
extern "C" EMSCRIPTEN_KEEPALIVE char* habakazu_manuscript_text(double size) {
  text.reset();
  text_size = 0;
  const auto n = static_cast<std::size_t>(size);
  text.reset(new (std::nothrow) char[n == 0 ? 1 : n]);
  if (text) text_size = n;
  return text.get();
}

// {"sheets", "cells": [[sheet, row, column, half, hangs, text, narrow], ...]}: the sheets the
// whole text fills on the grid, the cells of sheets first..last (from 1) of the text, decoded as
// `label` names (one of the four), on the grid columns × rows, without ruby and notes when
// `notation` is 1 (as the measures count it); half is 1 for a half-width character in a cell's
// second half, hangs 1 for a character that stays below the row's last cell, narrow 1 for a
// character of half a cell. Or
// {"error": "bytes"} when the decoder rejects the text,
// {"error": "memory"}. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* habakazu_manuscript_draw(const char* label,
                                                                     double columns, double rows,
                                                                     double first, double last,
                                                                     int notation) {
  const std::optional<habakazu::decoder> d = habakazu::decoder_for(label);
  try {
    json_cells cells;
    const std::string_view bytes(text.get(), text_size);
    const habakazu::manuscript_grid grid = habakazu::grid_of(columns, rows);
    const std::optional<std::uint64_t> sheets =
        d ? habakazu::sheets_of_text(*d, bytes, grid, notation != 0) : std::nullopt;
    const bool decoded =
        sheets && habakazu::draw_manuscript(*d, bytes, grid, static_cast<std::uint64_t>(first),
                                            static_cast<std::uint64_t>(last), cells, notation != 0);
    answer = decoded ? "{\"sheets\":" + std::to_string(*sheets) + ",\"cells\":[" + cells.out + "]}"
                     : "{\"error\":\"bytes\"}";
  } catch (const std::bad_alloc&) {
    answer = "{\"error\":\"memory\"}";
  }
  return answer.c_str();
}
