#include "part_counting_browser.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "text_counting.h"

namespace habakazu {
namespace {

// A part's measuring crosses between workers as doubles, exact up to 2^53.
constexpr int kFields = 12;

void put_fields(const writer_measuring& m, double* into) {
  const std::uint64_t fields[kFields] = {m.halfwidth,    m.characters,  m.characters_without_spaces,
                                         m.lines,        m.paragraphs,  m.paper.rows,
                                         m.paper.halves, m.chosen.rows, m.chosen.halves,
                                         m.after_cr,     m.in_line,     m.line_has_text};
  std::transform(fields, fields + kFields, into, [](std::uint64_t f) { return double(f); });
}

writer_measuring from_fields(const double* f, manuscript_grid chosen) {
  writer_measuring m = start_writer_measures(chosen);
  const auto at = [f](int k) { return static_cast<std::uint64_t>(f[k]); };
  m.halfwidth = at(0);
  m.characters = at(1);
  m.characters_without_spaces = at(2);
  m.lines = at(3);
  m.paragraphs = at(4);
  m.paper.rows = at(5);
  m.paper.halves = at(6);
  m.chosen.rows = at(7);
  m.chosen.halves = at(8);
  m.after_cr = f[9] != 0;
  m.in_line = f[10] != 0;
  m.line_has_text = f[11] != 0;
  return m;
}

// The detecting worker's side (page/js/detecting.js): whether there are counting workers; how many
// parts the file was cut into once read; part k's measuring (1) or its rejection (0), which may
// have to wait for its worker.
EM_JS(int, habakazu_parts_begin, (int guess), { return Module.habakazuCountParts(guess); });
EM_JS(double, habakazu_parts_dealt, (), { return Module.habakazuPartsDealt(); });
EM_JS(int, habakazu_part_counted, (double k, double* into), {
  return Asyncify.handleSleep(function(wakeUp) {
    Module.habakazuPartCounted(k).then(function(fields) {
      if (fields) HEAPF64.set(fields, into >> 3);
      wakeUp(fields ? 1 : 0);
    });
  });
});

// A counting worker's part, one at a time.
std::optional<counting_in_order> part;
double part_fields[kFields];

}  // namespace

manuscript_grid grid_of(double columns, double rows) {
  return {static_cast<std::uint32_t>(std::max(1.0, columns)),
          static_cast<std::uint32_t>(std::max(1.0, rows))};
}

bool worker_part_counting::begin(decoder guess) {
  return habakazu_parts_begin(static_cast<int>(guess)) != 0;
}

std::uint64_t worker_part_counting::parts() {
  return static_cast<std::uint64_t>(habakazu_parts_dealt());
}

std::optional<writer_measuring> worker_part_counting::part(std::uint64_t k,
                                                           manuscript_grid chosen) {
  double fields[kFields];
  if (habakazu_part_counted(static_cast<double>(k), fields) == 0) return std::nullopt;
  return from_fields(fields, chosen);
}

}  // namespace habakazu

// A counting worker's entries (page/js/counting.js): a part from `from` in the file (just after a
// line feed, or 0) with the guessed decoder, without ruby and notes when `notation` is 1 (as the
// file's habakazu_measure; a part ends after a LF, where no form is open), its bytes put into
// space() room() at a time and taken, and its measuring at the end, or null when bytes were
// rejected.
extern "C" EMSCRIPTEN_KEEPALIVE void habakazu_part_begin(int guess, double from, double columns,
                                                         double rows, int notation) {
  habakazu::part.emplace(static_cast<habakazu::decoder>(guess), habakazu::grid_of(columns, rows),
                         static_cast<std::uint64_t>(from), notation != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE char* habakazu_part_space() { return habakazu::part->space(); }

extern "C" EMSCRIPTEN_KEEPALIVE double habakazu_part_room() {
  return static_cast<double>(habakazu::counting_in_order::room());
}

extern "C" EMSCRIPTEN_KEEPALIVE int habakazu_part_took(double n) {
  return habakazu::part->took(static_cast<std::size_t>(n)) ? 1 : 0;
}

// How many doubles a part's measuring is, as habakazu_part_end() writes them.
extern "C" EMSCRIPTEN_KEEPALIVE int habakazu_part_fields() { return habakazu::kFields; }

extern "C" EMSCRIPTEN_KEEPALIVE const double* habakazu_part_end() {
  if (!habakazu::part->finish()) return nullptr;
  habakazu::put_fields(habakazu::part->measuring(), habakazu::part_fields);
  return habakazu::part_fields;
}
