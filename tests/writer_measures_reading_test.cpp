#include "writer_measures_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "encodings.h"
#include "load_error.h"
#include "memory_source.h"
#include "part_counting.h"
#include "reading_progress.h"
#include "test_support.h"
#include "text_counting.h"
#include "text_measuring.h"
#include "writer_measures.h"
#include "writer_measures_printing.h"

namespace habakazu {
namespace {

constexpr manuscript_grid k42x17{42, 17};

// Bytes in memory that show the passes they are read in, as the page's Blob does.
class told_source final : public memory_source, public reading_progress {
 public:
  using memory_source::memory_source;
  void begin(reading_pass pass) const override { passes.push_back(static_cast<int>(pass)); }
  mutable std::vector<int> passes;
};

// Counting workers as the page has them: the bytes cut just after a line feed every `every`
// bytes or more, each part counted on its own from its start with the decoder guessed.
class parts_of final : public part_counting {
 public:
  parts_of(std::string bytes, std::size_t every) : bytes_(std::move(bytes)), every_(every) {}

  bool begin(decoder guess) override {
    guesses.push_back(guess);
    return true;
  }
  std::uint64_t parts() override {
    asked_for_parts = true;
    for (std::size_t from = 0; from < bytes_.size();) {
      const std::size_t lf = bytes_.find('\n', from + every_);
      const std::size_t end = lf == std::string::npos ? bytes_.size() : lf + 1;
      cuts_.push_back({from, end});
      from = end;
    }
    return cuts_.size();
  }
  std::optional<writer_measuring> part(std::uint64_t k, manuscript_grid chosen) override {
    if (k == rejected_part) return std::nullopt;
    const auto [from, end] = cuts_[k];
    counting_in_order counting(guesses.back(), chosen, from);
    const std::string piece = bytes_.substr(from, end - from);
    std::copy(piece.begin(), piece.end(), counting.space());
    if (!counting.took(piece.size()) || !counting.finish()) return std::nullopt;
    return counting.measuring();
  }

  std::vector<decoder> guesses;
  bool asked_for_parts = false;
  std::optional<std::uint64_t> rejected_part;  // a part whose bytes its worker rejects

 private:
  struct cut {
    std::size_t from, end;
  };
  std::string bytes_;
  std::size_t every_;
  std::vector<cut> cuts_;
};

// The page's measuring of a file gives the label, counts and size that the console program's
// does, and the writers' measures of one read from start to end; counted in parts, it reads the
// file only once.
TEST(MeasureFileWriting, AgreesWithOneReadOfTheWholeFile) {
  const std::string novel = fixture("utf8_novel.txt");
  const std::string kana = fixture("sjis_crlf_kana.txt");
  const struct {
    const char* name;
    std::string bytes;
    bool in_parts;
    std::optional<std::uint64_t> rejected_part;
    std::vector<int> passes;
  } cases[] = {
      {"no counting workers", novel, false, std::nullopt, {1, 4}},
      {"counted in parts", novel, true, std::nullopt, {1}},
      {"Shift_JIS in parts", kana, true, std::nullopt, {1}},
      {"a label other than the guess", kana + "\x87\x40", true, std::nullopt, {1, 4}},
      {"a part its worker could not count", novel, true, 1, {1, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const told_source source(c.bytes);
    memory_source same(c.bytes);
    const measured_text console = measure_text(same);
    const decoder d = *decoder_for(console.label);
    const text_counts whole = measure_writing(memory_source(c.bytes), d, k42x17);
    parts_of parts(c.bytes, 40);
    parts.rejected_part = c.rejected_part;
    no_part_counting none;
    const measured_writing got = measure_file_writing(
        source, k42x17, c.in_parts ? static_cast<part_counting&>(parts) : none);
    EXPECT_EQ(got.label, console.label);
    EXPECT_EQ(got.counts.weight.halfwidth, console.weight.halfwidth);
    EXPECT_EQ(got.size, console.size);
    EXPECT_EQ(got.counts.measures, whole.measures);
    EXPECT_EQ(source.passes, c.passes);
    if (c.in_parts) {
      EXPECT_EQ(parts.guesses, std::vector<decoder>{guess_decoder(source)});
      EXPECT_TRUE(parts.asked_for_parts) << "the workers are told that no more parts come";
    }
  }
}

// Rejected bytes fail as the console program's measuring fails: the same label, line and bytes.
TEST(MeasureFileWriting, FailsAsTheConsoleProgramDoes) {
  const std::string novel = fixture("utf8_novel.txt");
  const std::string bytes = novel + "\xFF" + novel;
  std::string expected;
  try {
    memory_source source(bytes);
    measure_text(source);
  } catch (const load_error& e) {
    expected = fields(e);
  }
  ASSERT_NE(expected, "");
  const told_source source(bytes);
  parts_of parts(bytes, 40);
  try {
    measure_file_writing(source, k42x17, parts);
    ADD_FAILURE() << "no failure";
  } catch (const load_error& e) {
    EXPECT_EQ(fields(e), expected);
  }
  EXPECT_EQ(source.passes, (std::vector<int>{1, 4, 2, 3}));
}

}  // namespace
}  // namespace habakazu
