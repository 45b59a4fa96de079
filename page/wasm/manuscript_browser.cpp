// The page's manuscript view, called by the worker that draws it: the cells of the sheets asked
// for, laid out by the writers' measures (manuscript_cells.h) from the text's Blob, which the
// worker reads (or asks the page for) a slice at a time as the layout goes
// (page/js/manuscript_drawing.js), as JSON.
#include <emscripten.h>

#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "byte_source.h"
#include "encodings.h"
#include "json_text.h"
#include "load_error.h"
#include "manuscript_cells.h"
#include "part_counting_browser.h"
#include "wide_text.h"

namespace {

std::string answer;

// Sizes and offsets cross as doubles, exact up to 2^53. A read may wait for the page to post the
// slice (where the worker cannot read the Blob): Asyncify unwinds the core's stack meanwhile, as
// for the page's measuring (blob_file_browser.cpp); a read done at once returns at once. -1 when
// the browser cannot read the bytes.
EM_JS(double, manuscript_text_size, (), { return Module.habakazuManuscriptSize(); });
EM_JS(double, habakazu_manuscript_read, (char* into, double n, double offset), {
  return Asyncify.handleSleep(function(wakeUp) {
    const got = Module.habakazuManuscriptRead(into, n, offset);
    if (typeof got == 'number') {
      wakeUp(got);
    } else {
      got.then(wakeUp);
    }
  });
});

// The view's text: the Blob the worker holds, read where the layout has come to.
class manuscript_text final : public habakazu::byte_source {
 public:
  const std::string& path() const override { return name_; }
  std::uint64_t size() const override { return size_; }
  std::size_t read_at(char* into, std::size_t n, std::uint64_t offset) const override {
    const double got =
        habakazu_manuscript_read(into, static_cast<double>(n), static_cast<double>(offset));
    if (got < 0) {
      throw habakazu::unreadable_file(name_, habakazu::file_step::read,
                                      {habakazu::failure_cause::io_error});
    }
    return static_cast<std::size_t>(got);
  }
  std::optional<habakazu::source_stamp> stamp() const override {
    return habakazu::source_stamp{size_, 0, 0, false};
  }

 private:
  std::string name_ = "text";
  std::uint64_t size_ = static_cast<std::uint64_t>(manuscript_text_size());
};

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
  // Each reading beside a row's piece of its base as [sheet, row, column, half, characters, text,
  // last column, last hangs].
  std::string ruby_out;
  void ruby(const habakazu::manuscript_ruby& r) override {
    std::string reading;
    for (const char32_t code_point : r.text) habakazu::append_utf8(reading, code_point);
    if (!ruby_out.empty()) ruby_out += ',';
    ruby_out += '[' + std::to_string(r.sheet) + ',' + std::to_string(r.row) + ',' +
                std::to_string(r.column) + ',' + (r.second_half ? "1" : "0") + ',' +
                std::to_string(r.characters) + ',' + habakazu::json_string(reading) + ',' +
                std::to_string(r.last_column) + ',' + (r.last_hangs ? "1" : "0") + ']';
  }
  std::size_t marked = 0;
  std::size_t ruby_marked = 0;
  void mark() override {
    marked = out.size();
    ruby_marked = ruby_out.size();
  }
  void back_to_mark() override {
    out.resize(marked);
    ruby_out.resize(ruby_marked);
  }
};

}  // namespace

// {"sheets", "cells": [[sheet, row, column, half, hangs, text, narrow], ...]}: the sheets the
// whole text fills on the grid, the cells of sheets first..last (from 1) of the text, decoded as
// `label` names (one of the four), on the grid columns × rows, without ruby and notes when
// `notation` is 1 (as the measures count it); half is 1 for a half-width character in a cell's
// second half, hangs 1 for a character that stays below the row's last cell, narrow 1 for a
// character of half a cell. The sheets are counted unless `sheets_known` (an answer's before, on
// the same grid and setting) is 0 or more: the text is then read once, up to the last sheet asked
// for. Or {"error": "bytes"} when the decoder rejects the text, {"error": "read"} when the browser
// cannot read it, {"error": "memory"}. Valid until the next call. With notation, "ruby" too:
// each reading beside its base's piece on a row (json_cells).
extern "C" EMSCRIPTEN_KEEPALIVE const char* habakazu_manuscript_draw(const char* label,
                                                                     double columns, double rows,
                                                                     double first, double last,
                                                                     int notation,
                                                                     double sheets_known) {
  const std::optional<habakazu::decoder> d = habakazu::decoder_for(label);
  try {
    json_cells cells;
    const manuscript_text text;
    const habakazu::manuscript_grid grid = habakazu::grid_of(columns, rows);
    const std::optional<std::uint64_t> sheets =
        !d                  ? std::nullopt
        : sheets_known >= 0 ? std::optional(static_cast<std::uint64_t>(sheets_known))
                            : habakazu::sheets_of_text(*d, text, grid, notation != 0);
    const bool decoded =
        sheets && habakazu::draw_manuscript(*d, text, grid, static_cast<std::uint64_t>(first),
                                            static_cast<std::uint64_t>(last), cells, notation != 0);
    answer = decoded ? "{\"sheets\":" + std::to_string(*sheets) + ",\"cells\":[" + cells.out +
                           "],\"ruby\":[" + cells.ruby_out + "]}"
                     : "{\"error\":\"bytes\"}";
  } catch (const habakazu::load_error&) {
    answer = "{\"error\":\"read\"}";
  } catch (const std::bad_alloc&) {
    answer = "{\"error\":\"memory\"}";
  }
  return answer.c_str();
}
