// Pasted text is counted as the console program counts the same text in a file: every fixture the
// program measures, decoded and pasted, gives its two counts and the measures its file gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "encodings.h"
#include "files.h"
#include "load_error.h"
#include "memory_source.h"
#include "test_hooks.h"
#include "text_measuring.h"
#include "wide_text.h"
#include "width_count.h"
#include "writer_measures_printing.h"
#include "writer_measures_reading.h"

namespace habakazu {
namespace {

constexpr manuscript_grid k40x30{40, 30};

TEST(PastedText, CountsAsTheConsoleProgramCountsEachFixture) {
  int measured = 0;
  int pasted = 0;
  for (const auto& entry : std::filesystem::directory_iterator(FIXTURES_DIR)) {
    const std::string path = entry.path().string();
    SCOPED_TRACE(path);
    const std::unique_ptr<byte_source> file = open_file(path);
    std::string bytes(file->size(), '\0');
    bytes.resize(file->read_at(bytes.data(), bytes.size(), 0));
    std::optional<measured_text> console;
    try {
      console = measure_text(*file);
    } catch (const load_error&) {
      // Text the program will not judge (ASCII, or nothing) can still be pasted when it is UTF-8.
    }
    const decoder d = console ? *decoder_for(console->label) : decoder::utf8;
    std::u32string text;
    if (decode(d, bytes, text)) continue;  // no text to paste
    std::string utf8;
    for (const char32_t c : text) append_utf8(utf8, c);
    const text_counts counts = measure_pasted_text(memory_source(utf8), k40x30);
    ++pasted;

    // The same text saved as UTF-8 with a signature.
    memory_source saved_file(std::string(kSignature) + utf8);
    const measured_text saved = measure_text(saved_file);
    EXPECT_EQ(saved.label, "utf-8-sig");
    EXPECT_EQ(len_halfwidth(counts.weight), len_halfwidth(saved.weight));
    EXPECT_EQ(counts.measures, measure_writing(memory_source(std::string(kSignature) + utf8),
                                               decoder::utf8_sig, k40x30)
                                   .measures);

    if (!console) continue;
    ++measured;
    EXPECT_EQ(len_fullwidth(counts.weight), len_fullwidth(console->weight));
    EXPECT_EQ(len_halfwidth(counts.weight), len_halfwidth(console->weight));
    // The file's, as the page takes them: its counts with its measures.
    const text_counts file_counts = measure_writing(*file, d, k40x30);
    EXPECT_EQ(file_counts.measures, counts.measures);
    EXPECT_EQ(len_halfwidth(file_counts.weight), len_halfwidth(console->weight));
  }
  // Seven fixtures the program measures, and ASCII and empty text besides.
  EXPECT_GE(measured, 7);
  EXPECT_GE(pasted, 9);
}

}  // namespace
}  // namespace habakazu
