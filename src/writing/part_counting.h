// A file counted in parts on several workers while detection reads it: where the read is the
// floor (the page's), one thread cannot both detect and count as fast as the bytes come. Each
// part but the first starts just after a line feed (a LF is never part of a two-byte character),
// where the text is measured as if it began, so the parts' measures join (join_after_line_feed).
// The page's counting workers implement it (part_counting_browser.cpp); the writers' measures of
// a file use it (writer_measures_reading.h).
#pragma once

#include <cstdint>
#include <optional>

#include "encodings.h"
#include "writer_measures.h"

namespace habakazu {

class part_counting {
 public:
  // Has the workers count the file that detection is about to read, with the decoder guessed.
  // False when there are none.
  virtual bool begin(decoder guess) = 0;
  // Once detection has read the whole file: how many parts it was cut into. No more are cut.
  virtual std::uint64_t parts() = 0;
  // Part k's measuring on the chosen grid, from its start; nothing when the decoder rejected its
  // bytes. May wait for the worker that counts it.
  virtual std::optional<writer_measuring> part(std::uint64_t k, manuscript_grid chosen) = 0;

 protected:
  ~part_counting() = default;
};

// Counts nowhere: every file is counted by the one that measures it.
class no_part_counting final : public part_counting {
 public:
  bool begin(decoder) override { return false; }
  std::uint64_t parts() override { return 0; }
  std::optional<writer_measuring> part(std::uint64_t, manuscript_grid) override {
    return std::nullopt;
  }
};

}  // namespace habakazu
