#include "weighing_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "weighing_cases.h"

namespace habakazu {
namespace {

// Whatever the reads cut, characters and rejected bytes come out as in one pass, a character
// split over three reads and a signature split over two included.
TEST(WeighingStream, ReadsOfAnySizeGiveWhatOnePassGives) {
  std::mt19937 rng(1357);
  for (const text_kind& kind : text_kinds()) {
    for (int round = 0; round < 3000; ++round) {
      const std::string bytes = random_text(kind, round, rng, 200);
      weighing_stream stream = start_weighing(kind.d, 0);
      std::vector<char> buffer;
      for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n =
            std::min(bytes.size() - at,
                     round % 3 == 0 ? std::uniform_int_distribution<std::size_t>(1, 3)(rng)
                                    : std::uniform_int_distribution<std::size_t>(1, 100)(rng));
        buffer.assign(kCarryRoom + n, '\0');
        bytes.copy(buffer.data() + kCarryRoom, n, at);
        at += n;
        if (!weigh_more(stream, buffer.data() + kCarryRoom, n)) break;
      }
      weigh_end(stream);
      file_weighing streamed;
      streamed.halfwidth = stream.halfwidth;
      streamed.rejected = stream.rejected;
      expect_same(streamed, one_pass(kind.d, bytes),
                  std::string(label_of(kind.d)) + ", round " + std::to_string(round));
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace habakazu
