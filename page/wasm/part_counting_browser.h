// The page's counting workers (page/js/part_dealer.js cuts the parts and hands them over): the
// browser's side of part_counting.h, both the detecting worker's and the counting workers' (their
// entries, in part_counting_browser.cpp). Used by page_entry_browser.cpp.
#pragma once

#include <cstdint>
#include <optional>

#include "encodings.h"
#include "part_counting.h"
#include "writer_measures.h"

namespace habakazu {

// The grid the writer set, as the page passes it: at least 1 × 1.
manuscript_grid grid_of(double columns, double rows);

// The detecting worker's view of the counting workers, through page/js/detecting.js.
class worker_part_counting final : public part_counting {
 public:
  bool begin(decoder guess) override;
  std::uint64_t parts() override;
  std::optional<writer_measuring> part(std::uint64_t k, manuscript_grid chosen) override;
};

}  // namespace habakazu
