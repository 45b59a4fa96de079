// Decoding and weighing speed per label, on generated Japanese-like text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "blocks.h"
#include "decode_measuring.h"
#include "decoders.h"
#include "memory_source.h"
#include "notation_filter.h"
#include "test_hooks.h"
#include "text_measuring.h"
#include "wide_text.h"
#include "writer_measures.h"
#include "writer_measures_reading.h"

namespace habakazu {
namespace {

// Generates at least 16 MiB of text for a benchmark and times weigh over all of it, once per
// iteration, for one decoder and one block code. Each benchmark function keeps its text in a
// function-local static, so the text is built on the first call, outside the timed loop, and
// reused by later calls with other arguments. each_block_code registers one argument per available
// block code; run reads it back, switches the shared block code before the loop and puts the
// fastest one back afterwards.
constexpr std::size_t kTextBytes = 16 << 20;

// Lines of kana, kanji, ASCII words and a few symbols, the same on every run.
std::string japanese_like_utf8() {
  std::mt19937 rng(20261215);
  const auto pick = [&rng](std::uint32_t first, std::uint32_t last) {
    return static_cast<char32_t>(std::uniform_int_distribution<std::uint32_t>(first, last)(rng));
  };
  std::string out;
  // The size is checked between lines only, so the last line stays whole and the text overshoots a
  // little: the longest line is 80 times the eight bytes below plus an LF, 641 bytes.
  while (out.size() < kTextBytes) {
    const int line_chars = static_cast<int>(pick(10, 80));
    for (int i = 0; i < line_chars; ++i) {
      const int roll = static_cast<int>(pick(0, 99));
      if (roll < 40) {
        append_utf8(out, pick(0x3041, 0x3093));  // hiragana
      } else if (roll < 70) {
        append_utf8(out, pick(0x4E00, 0x9FA0));  // kanji
      } else if (roll < 80) {
        append_utf8(out, pick(0x30A1, 0x30F6));  // katakana
      } else if (roll < 92) {
        // Such a roll adds eight characters where the others add one, so 12 rolls in 100 make
        // about half of the characters ASCII (96 of 184).
        out += "Data 42 ";
      } else if (roll < 97) {
        append_utf8(out, U"、。「」・ー"[pick(0, 5)]);
      } else {
        append_utf8(out, U"○●※→★♪"[pick(0, 5)]);
      }
    }
    out += '\n';
  }
  return out;
}

// Shift_JIS text of the same mix, from codes that the Shift_JIS decoder accepts.
std::string japanese_like_sjis(bool crlf) {
  std::mt19937 rng(20261215);
  const auto pick = [&rng](int first, int last) {
    return std::uniform_int_distribution<int>(first, last)(rng);
  };
  const auto valid = [](char lead, char trail) {
    std::u32string ignored;
    return !decode(decoder::shift_jis, std::string{lead, trail}, ignored).has_value();
  };
  std::string out;
  while (out.size() < kTextBytes) {
    const int line_chars = pick(10, 80);
    for (int i = 0; i < line_chars; ++i) {
      const int roll = pick(0, 99);
      char lead;
      char trail;
      if (roll < 40) {
        lead = '\x82', trail = static_cast<char>(pick(0x9F, 0xF1));  // hiragana
      } else if (roll < 70) {
        // Some codes in this range are undefined: 7F, for one, is no trail byte. A pair that valid
        // rejects is dropped below, so a line may come out shorter than line_chars.
        lead = static_cast<char>(pick(0x88, 0x98)), trail = static_cast<char>(pick(0x40, 0xFC));
      } else if (roll < 80) {
        lead = '\x83', trail = static_cast<char>(pick(0x40, 0x96));  // katakana
      } else if (roll < 92) {
        out += "Data 42 ";
        continue;
      } else {
        lead = '\x81', trail = static_cast<char>(pick(0x40, 0x9E));  // symbols
      }
      if (valid(lead, trail)) out += {lead, trail};
    }
    out += crlf ? "\r\n" : "\n";
  }
  return out;
}

// The argument picks the block code: 0 none, 1 SIMD128 (the page), 2 NEON, 3 AVX2. `pass` goes
// over the bytes once and says whether they decoded.
template <typename Pass>
void time_passes(benchmark::State& state, const std::string& bytes, Pass pass) {
  use_block_code(static_cast<block_code>(state.range(0)));
  for (auto _ : state) {
    if (!pass()) state.SkipWithError("the generated text did not decode");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  use_block_code(fastest_block_code());
}

void run(benchmark::State& state, decoder d, const std::string& bytes) {
  time_passes(state, bytes, [&] {
    std::uint64_t halfwidth = 0;
    const bool decoded = !weigh(d, bytes, halfwidth);
    benchmark::DoNotOptimize(halfwidth);
    return decoded;
  });
}

void BM_WeighUtf8(benchmark::State& state) {
  static const std::string text = japanese_like_utf8();
  run(state, decoder::utf8, text);
}

void BM_WeighUtf8Sig(benchmark::State& state) {
  static const std::string text = "\xEF\xBB\xBF" + japanese_like_utf8();
  run(state, decoder::utf8_sig, text);
}

void BM_WeighShiftJis(benchmark::State& state) {
  static const std::string text = japanese_like_sjis(true);
  run(state, decoder::shift_jis, text);
}

void BM_WeighCp932(benchmark::State& state) {
  // Code page 932 defines 87 40 and Shift_JIS does not. At the very end, it leaves all the text
  // before it common to both.
  static const std::string text = japanese_like_sjis(true) + "\x87\x40";
  run(state, decoder::cp932, text);
}

void BM_WeighAscii(benchmark::State& state) {
  static const std::string text = [] {
    std::string out;
    // Each line is 56 bytes, so the loop stops after 299594 of them.
    while (out.size() < kTextBytes)
      out += "The quick brown fox jumps over the lazy dog 0123456789.\n";
    return out;
  }();
  run(state, decoder::utf8, text);
}

// The writers' measures of the same text, as the page takes them beside the counts.
void measure(benchmark::State& state, decoder d, const std::string& bytes) {
  time_passes(state, bytes, [&] {
    writer_measuring measuring = start_writer_measures(kManuscriptPaper);
    const bool decoded = !decode_measuring(d, bytes, measuring);
    benchmark::DoNotOptimize(measures_of(measuring));
    return decoded;
  });
}

void BM_MeasureUtf8(benchmark::State& state) {
  static const std::string text = japanese_like_utf8();
  measure(state, decoder::utf8, text);
}

void BM_MeasureShiftJis(benchmark::State& state) {
  static const std::string text = japanese_like_sjis(true);
  measure(state, decoder::shift_jis, text);
}

// Prose as a novel has it: long runs of kana and kanji between punctuation, few ASCII characters.
const std::u32string kProse =
    U"吾輩は猫である。名前はまだ無い。\n"
    U"どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは"
    U"記憶している。\n吾輩はここで始めて人間というものを見た。しかもあとで聞くとそれは書生という"
    U"人間中で一番獰悪な種族であったそうだ。「この書生というのは時々我々を捕えて煮て食うという話で"
    U"ある。」\n";

std::string repeated_to_size(const std::string& unit) {
  std::string out;
  while (out.size() < kTextBytes) out += unit;
  return out;
}

const std::string& prose_utf8() {
  static const std::string text = [] {
    std::string unit;
    for (const char32_t c : kProse) append_utf8(unit, c);
    return repeated_to_size(unit);
  }();
  return text;
}

// The Shift_JIS codes of the prose, found by decoding every two-byte code; CRLF line ends.
const std::string& prose_sjis() {
  static const std::string text = [] {
    std::string unit;
    for (const char32_t c : kProse) {
      if (c == U'\n') {
        unit += "\r\n";
        continue;
      }
      for (int lead = 0x81; lead <= 0xFC; ++lead) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
          const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
          std::u32string decoded;
          if (!decode(decoder::shift_jis, code, decoded) && decoded == std::u32string(1, c)) {
            unit += code;
            lead = 0xFD;
            break;
          }
        }
      }
    }
    return repeated_to_size(unit);
  }();
  return text;
}

void BM_MeasureProseUtf8(benchmark::State& state) { measure(state, decoder::utf8, prose_utf8()); }

void BM_MeasureProseShiftJis(benchmark::State& state) {
  measure(state, decoder::shift_jis, prose_sjis());
}

// Manual-page text (short lines, roff markup, runs of ASCII): the first 16 MiB, cut at a line end,
// of the file that bench/make_corpus.py writes, named by HABAKAZU_BENCH_MANPAGES (its
// sjis_manpages_1g.txt); empty when unset.
const std::string& manual_pages_sjis() {
  static const std::string text = [] {
    const char* path = std::getenv("HABAKAZU_BENCH_MANPAGES");
    if (path == nullptr) return std::string();
    std::ifstream in(path, std::ios::binary);
    std::string out(kTextBytes, '\0');
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    out.resize(static_cast<std::size_t>(in.gcount()));
    const std::size_t end = out.rfind('\n');
    out.resize(end == std::string::npos ? 0 : end + 1);
    return out;
  }();
  return text;
}

bool have_manual_pages(benchmark::State& state) {
  if (!manual_pages_sjis().empty()) return true;
  state.SkipWithError("HABAKAZU_BENCH_MANPAGES names no manual-page text (bench/make_corpus.py)");
  return false;
}

void BM_WeighManPagesShiftJis(benchmark::State& state) {
  if (have_manual_pages(state)) run(state, decoder::shift_jis, manual_pages_sjis());
}

void BM_MeasureManPagesShiftJis(benchmark::State& state) {
  if (have_manual_pages(state)) measure(state, decoder::shift_jis, manual_pages_sjis());
}

// The same prose with ruby and notes left out, as the writer may ask: every character through the
// notation filter, none of them in runs.
void BM_MeasureProseNotationUtf8(benchmark::State& state) {
  const auto filter = std::make_unique<notation_filter>();
  time_passes(state, prose_utf8(), [&] {
    *filter = notation_filter{};
    writer_measuring measuring = start_writer_measures(kManuscriptPaper);
    const bool decoded = !decode_measuring(decoder::utf8, prose_utf8(), measuring, filter.get());
    end_notation(*filter, measuring);
    benchmark::DoNotOptimize(measures_of(measuring));
    return decoded;
  });
}

// What the page's worker does with a file while its counting workers take the measures
// (BM_MeasureProse*): detection's read, weighing nothing.
void detect_as_the_page_does(benchmark::State& state, const std::string& bytes) {
  const memory_source source(bytes);
  time_passes(state, bytes, [&] {
    benchmark::DoNotOptimize(guess_decoder(source));
    return !measure_label(source).empty();
  });
}

void BM_PageDetectProseUtf8(benchmark::State& state) {
  detect_as_the_page_does(state, prose_utf8());
}

void BM_PageDetectProseShiftJis(benchmark::State& state) {
  detect_as_the_page_does(state, prose_sjis());
}

// Each with every block code this processor has.
void each_block_code(benchmark::internal::Benchmark* b) {
  for (const block_code code : available_block_codes()) b->Arg(static_cast<int>(code));
}

BENCHMARK(BM_WeighUtf8)->Apply(each_block_code);
BENCHMARK(BM_WeighUtf8Sig)->Apply(each_block_code);
BENCHMARK(BM_WeighShiftJis)->Apply(each_block_code);
BENCHMARK(BM_WeighCp932)->Apply(each_block_code);
BENCHMARK(BM_WeighAscii)->Apply(each_block_code);
BENCHMARK(BM_MeasureUtf8)->Apply(each_block_code);
BENCHMARK(BM_MeasureShiftJis)->Apply(each_block_code);
BENCHMARK(BM_MeasureProseUtf8)->Apply(each_block_code);
BENCHMARK(BM_MeasureProseShiftJis)->Apply(each_block_code);
BENCHMARK(BM_WeighManPagesShiftJis)->Apply(each_block_code);
BENCHMARK(BM_MeasureManPagesShiftJis)->Apply(each_block_code);
BENCHMARK(BM_MeasureProseNotationUtf8)->Apply(each_block_code);
BENCHMARK(BM_PageDetectProseUtf8)->Apply(each_block_code);
BENCHMARK(BM_PageDetectProseShiftJis)->Apply(each_block_code);

}  // namespace
}  // namespace habakazu

BENCHMARK_MAIN();
