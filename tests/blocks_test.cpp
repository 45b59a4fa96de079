#include "block_weigh.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "each_block_code.h"

namespace habakazu {
namespace {

// The line-feed search, whose block code writes offsets ahead of the count, at every density.
class FindsLineFeeds : public EachBlockCode {};

INSTANTIATE_TEST_SUITE_P(BlockCodes, FindsLineFeeds, kEachBlockCode, block_code_name);

TEST_P(FindsLineFeeds, AllOfThemInOrder) {
  std::mt19937 rng(777);
  for (const int one_in : {1, 2, 3, 40, 200, 100000}) {
    for (int round = 0; round < 300; ++round) {
      std::string bytes(std::uniform_int_distribution<int>(0, 700)(rng), 'x');
      for (char& c : bytes) {
        if (std::uniform_int_distribution<int>(0, one_in - 1)(rng) == 0) c = '\n';
      }
      std::vector<std::uint32_t> expected;
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') expected.push_back(static_cast<std::uint32_t>(i));
      }
      std::vector<std::uint32_t> found(bytes.size());
      found.resize(find_line_feeds(reinterpret_cast<const unsigned char*>(bytes.data()),
                                   bytes.size(), found.data()));
      ASSERT_EQ(found, expected) << "one in " << one_in << ", " << bytes.size() << " bytes";
    }
  }
}

}  // namespace
}  // namespace habakazu
