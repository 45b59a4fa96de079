// Arbitrary bytes through the decoder that HABAKAZU_FUZZ_DECODER names, checked against what
// strict decoding promises and against every other way of weighing the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "blocks.h"
#include "decode_measuring.h"
#include "decoders.h"
#include "fuzz_checks.h"
#include "manuscript_cells.h"
#include "memory_source.h"
#include "notation_filter.h"
#include "test_hooks.h"
#include "weighed_span.h"
#include "wide_text.h"
#include "width_count.h"
#include "writer_measures.h"

namespace habakazu::fuzz {
namespace {

// The macro must expand to an enumerator of decoder, so one build of this target tests one decoder
// and the branches on it are settled at compile time.
constexpr decoder kDecoder = decoder::HABAKAZU_FUZZ_DECODER;
constexpr bool kUtf8 = kDecoder == decoder::utf8 || kDecoder == decoder::utf8_sig;

// Two acceptances are the same, and an acceptance never equals a rejection; offsets and lengths
// are read only when both sides hold a rejection.
bool same(const std::optional<invalid_sequence>& a, const std::optional<invalid_sequence>& b) {
  if (!a || !b) return !a && !b;
  return a->offset == b->offset && a->length == b->length;
}

bool is_scalar_value(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Written from the Unicode standard's table of well-formed UTF-8 (Table 3-7), apart from the
// decoder's own table: how many bytes at i start a well-formed sequence, and whether they end it.
struct utf8_prefix {
  std::size_t length;
  bool whole;
};

// Needs i < s.size(). The length is at least 1, so a caller can step by it, and for an ill-formed
// start it covers just the bytes that still fit. E0 80 gives {1, false}, as 80 is below the A0
// that E0 demands; F0 9F 98 at the end of the input gives {3, false}.
utf8_prefix well_formed_prefix(std::string_view s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t need = 0;
  unsigned char low = 0x80;  // the second byte's range
  unsigned char high = 0xBF;
  if (lead <= 0x7F) return {1, true};
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3;
    // The four narrowed ranges keep out overlong forms (E0, F0), surrogates (ED) and values above
    // U+10FFFF (F4).
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // Continuation bytes, C0, C1 and F5 to FF start nothing, so each is rejected as a single byte.
    return {1, false};
  }
  std::size_t k = 1;
  for (; k < need && i + k < s.size(); ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    // Only the second byte has a range that depends on the lead; later ones need just the
    // continuation bits 10xxxxxx.
    if (k == 1 ? b < low || b > high : (b & 0xC0) != 0x80) break;
  }
  return {k, k == need};
}

// Scanning starts at from, but the offset returned counts from the start of s, so it compares
// directly with the one decode gives.
std::optional<invalid_sequence> first_ill_formed(std::string_view s, std::size_t from) {
  for (std::size_t i = from; i < s.size();) {
    const utf8_prefix prefix = well_formed_prefix(s, i);
    if (!prefix.whole) return invalid_sequence{i, prefix.length};
    i += prefix.length;
  }
  return std::nullopt;
}

// Each byte and each pair of bytes decoded on its own, to check that decoding a stream gives the
// characters its bytes give one by one.
struct character_table {
  std::optional<char32_t> single[256];
  std::optional<char32_t> pair[256][256];  // for lead bytes that are no character alone
};

// Empty both when the decoder rejects the bytes and when they make more or fewer characters than
// one.
std::optional<char32_t> alone(std::string_view bytes) {
  std::u32string text;
  if (decode(kDecoder, bytes, text) || text.size() != 1) return std::nullopt;
  return text[0];
}

const character_table& characters() {
  static character_table table;
  // The initializer of this static runs once, so the table is filled on the first call and later
  // inputs only read it.
  static const bool built = [] {
    for (int lead = 0; lead < 256; ++lead) {
      const char l = static_cast<char>(lead);
      table.single[lead] = alone(std::string(1, l));
      // A byte that is a character alone never leads a pair here, so its row of pairs stays empty.
      if (table.single[lead]) continue;
      for (int trail = 0; trail < 256; ++trail) {
        table.pair[lead][trail] = alone(std::string{l, static_cast<char>(trail)});
      }
    }
    return true;
  }();
  (void)built;
  return table;
}

// Plain char may be signed; without the cast a byte such as 0x82 could become a negative table
// index.
unsigned char at(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Walks the decoded text and the bytes side by side, taking one byte where the table has a single
// character and two otherwise. For 41 82 A0 the first character takes one byte and the second
// takes two, so i ends at 3, which must equal accepted.
void check_sjis_framing(std::string_view bytes, std::size_t accepted,
                        const std::optional<invalid_sequence>& invalid,
                        const std::u32string& text) {
  const character_table& table = characters();
  std::size_t i = 0;
  for (const char32_t c : text) {
    require(i < accepted, "more characters than accepted bytes");
    if (table.single[at(bytes, i)]) {
      require(*table.single[at(bytes, i)] == c, "a single byte decodes otherwise in a stream");
      i += 1;
    } else {
      // An empty pair entry compares unequal to every character, so a pair that the decoder
      // refuses alone fails here too. The bound keeps the trail byte within the accepted bytes.
      require(i + 1 < accepted && table.pair[at(bytes, i)][at(bytes, i + 1)] == c,
              "a pair of bytes decodes otherwise in a stream");
      i += 2;
    }
  }
  require(i == accepted, "the characters do not cover the accepted bytes");
  if (!invalid) return;
  const std::size_t o = invalid->offset;
  require(invalid->length <= 2, "a rejected sequence longer than two bytes");
  require(!table.single[at(bytes, o)], "a rejected byte is a character alone");
  // A rejected byte that ends the input has no trail byte to look up, so the size is tested first.
  require(o + 1 == bytes.size() || !table.pair[at(bytes, o)][at(bytes, o + 1)],
          "a rejected pair is a character alone");
}

// Expects halfwidth to be the width of the characters before any rejection. The block code set
// here is shared state that outlasts the call, so each round sets its own and the end puts the
// fastest back.
void check_weighing(std::string_view bytes, const std::optional<invalid_sequence>& invalid,
                    std::uint64_t halfwidth) {
  for (const block_code code : available_block_codes()) {
    use_block_code(code);
    std::uint64_t weighed = 0;
    const auto rejected = weigh(kDecoder, bytes, weighed);
    require(same(rejected, invalid), "weigh rejects other bytes than decode");
    if (!invalid) require(weighed == halfwidth, "weigh and len_halfwidth disagree");
    if (invalid) {
      // With a rejection, the total of the first call is not compared; the accepted bytes are
      // weighed again by themselves and must give the full width.
      std::uint64_t before = 0;
      require(!weigh(kDecoder, bytes.substr(0, invalid->offset), before),
              "weigh rejects the bytes before the rejected ones");
      require(before == halfwidth, "weigh and len_halfwidth disagree before the rejected bytes");
    }
    // In pieces of sizes taken from the bytes themselves, each weighed right after the one
    // before (as read_text reads a file) or apart from it (as chunks and parts are), then joined.
    for (const bool apart : {false, true}) {
      weighed_span whole;
      bool split = true;
      for (std::size_t from = 0, k = 0; from < bytes.size(); ++k) {
        // Sizes run from 1 to 80 apart and from 1 to 9 otherwise, so the loop always advances. A
        // byte of 90 gives 1 + 90 % 80 = 11 or 1 + 90 % 9 = 1, and substr shortens the last piece.
        const std::string_view piece =
            bytes.substr(from, 1 + at(bytes, k % bytes.size()) % (apart ? 80 : 9));
        // The first piece starts at its own first byte. After that, an apart piece finds its start
        // from its own bytes alone, while the other way asks the span joined so far, so each join
        // must come before the next head.
        const std::optional<std::size_t> head = from == 0 ? std::optional<std::size_t>(0)
                                                : apart   ? head_apart(kDecoder, piece)
                                                          : head_after(kDecoder, whole);
        if (!head) {
          split = false;  // a long run of bytes that may all lead: no place to start
          break;
        }
        join(kDecoder, whole, weigh_span(kDecoder, from, piece, *head));
        // The loop goes on past a rejection, so joining later pieces must leave the first
        // rejection and the width before it unchanged.
        from += piece.size();
      }
      if (!split) continue;
      finish(whole);
      require(whole.rejected.has_value() == invalid.has_value(),
              "pieces of another size reject other bytes");
      require(whole.halfwidth == halfwidth, "pieces of another size weigh otherwise");
      if (!invalid) continue;
      require(
          whole.rejected->offset == invalid->offset && whole.rejected->length == invalid->length,
          "pieces of another size reject other bytes");
      // The span keeps the rejected bytes in a fixed array, so a longer sequence is compared only
      // as far as the array reaches.
      const std::size_t copied = std::min(invalid->length, sizeof whole.rejected->bytes);
      require(
          std::string_view(whole.rejected->bytes, copied) == bytes.substr(invalid->offset, copied),
          "the pieces copied other bytes than the rejected ones");
    }
  }
  use_block_code(fastest_block_code());
}

// The writers' measures, which take common blocks whole, give what the characters give one by one.
void check_measuring(std::string_view bytes, const std::optional<invalid_sequence>& invalid,
                     const std::u32string& text) {
  // With a grid this small, even short inputs run past row and sheet ends.
  constexpr manuscript_grid kChosen{7, 3};
  writer_measuring one_by_one = start_writer_measures(kChosen);
  measure_characters(one_by_one, text);
  for (const block_code code : available_block_codes()) {
    use_block_code(code);
    writer_measuring measuring = start_writer_measures(kChosen);
    require(same(decode_measuring(kDecoder, bytes, measuring), invalid),
            "decode_measuring rejects other bytes than decode");
    require(measures_of(measuring) == measures_of(one_by_one) &&
                measuring.halfwidth == one_by_one.halfwidth,
            "the writers' measures of the bytes and of their characters disagree");
  }
  use_block_code(fastest_block_code());
  // With ruby and notes left out, the same whether the text comes decoded or as bytes, in one
  // piece or cut anywhere; the counts' weight is every character's.
  const auto filter = std::make_unique<notation_filter>();
  // All runs share the one filter on the heap, so it is reset first, or state from the run before
  // would leak in. A cut at text.size() leaves the second piece empty, which is the uncut case.
  const auto filtered = [&](std::size_t cut) {
    *filter = notation_filter{};
    writer_measuring measuring = start_writer_measures(kChosen);
    filter_notation(*filter, measuring, std::u32string_view(text).substr(0, cut));
    filter_notation(*filter, measuring, std::u32string_view(text).substr(cut));
    end_notation(*filter, measuring);
    return measuring;
  };
  const writer_measuring whole = filtered(text.size());
  require(whole.halfwidth == one_by_one.halfwidth, "the notation filter weighs otherwise");
  // Scales the first byte to a place in the text: 128 with 10 characters gives 1280 / 255 = 5. A
  // byte of 255 gives text.size() and none gives more, so substr stays in range.
  const std::size_t cut = bytes.empty() ? 0 : at(bytes, 0) * text.size() / 255;
  require(measures_of(filtered(cut)) == measures_of(whole),
          "the notation filter measures otherwise where the text is cut");
  *filter = notation_filter{};
  writer_measuring decoded = start_writer_measures(kChosen);
  require(same(decode_measuring(kDecoder, bytes, decoded, filter.get()), invalid),
          "decode_measuring through the notation filter rejects other bytes than decode");
  // The filter must be ended before the measures are taken, as in filtered, so that both sides are
  // compared in the same state.
  end_notation(*filter, decoded);
  require(measures_of(decoded) == measures_of(whole),
          "the notation filter measures bytes otherwise than their characters");
}

// With ruby and notes left out, each reading drawn is beside cells drawn just before it: its base's
// piece, on one row, as many as it says, the last where it says; drawn a sheet at a time, the same.
struct drawn_readings : cell_sink {
  struct at {
    std::uint64_t sheet;
    std::uint32_t row;
    std::uint32_t column;
    bool second_half;
    bool hangs;
  };
  std::vector<at> cells;
  std::vector<std::u32string> readings;
  std::size_t marked_cells = 0;
  std::size_t marked_readings = 0;
  void cell(const manuscript_cell& c) override {
    cells.push_back({c.sheet, c.row, c.column, c.second_half, c.hangs});
  }
  void ruby(const manuscript_ruby& r) override {
    // The bound on characters also keeps the subtraction that starts the search below from
    // wrapping.
    require(!r.text.empty() && r.text.size() <= kHeldInRuby && r.characters >= 1 &&
                r.characters <= cells.size(),
            "a reading of nothing, or beside more cells than are drawn");
    // Its base's last cells drawn are the newest, but for those past the row's end.
    bool found = false;
    // Tries each possible first cell from the newest back. With 5 cells and a reading over 2, k is
    // 3 in the first round, pairing cells 3 and 4, and goes down to 0.
    for (std::size_t k = cells.size() - r.characters + 1; k-- > 0 && !found;) {
      const at& first = cells[k];
      if (first.sheet != r.sheet || first.row != r.row || first.column != r.column ||
          first.second_half != r.second_half) {
        continue;
      }
      const at& last = cells[k + r.characters - 1];
      found = last.sheet == r.sheet && last.row == r.row && last.column == r.last_column &&
              last.hangs == r.last_hangs;
    }
    require(found, "a reading is not beside its base's cells");
    readings.emplace_back(r.text);
  }
  void mark() override {
    marked_cells = cells.size();
    marked_readings = readings.size();
  }
  // Cells and readings drop back together, so a later reading cannot match cells that were taken
  // back.
  void back_to_mark() override {
    cells.resize(marked_cells);
    readings.resize(marked_readings);
  }
};

void check_readings(std::string_view bytes, const std::optional<invalid_sequence>& invalid) {
  if (invalid) return;
  constexpr manuscript_grid kGrid{4, 2};
  const memory_source source{std::string(bytes)};
  drawn_readings whole;
  draw_manuscript(kDecoder, source, kGrid, 1, UINT64_MAX, whole, true);
  // Dereferenced unchecked, because rejected input has already returned and the text is known to
  // decode.
  const std::uint64_t sheets = *sheets_of_text(kDecoder, source, kGrid, true);
  std::vector<std::u32string> by_sheets;
  // At most 64 sheets are drawn one by one, which bounds the time an input takes; with more,
  // by_sheets is incomplete and the comparison is skipped.
  for (std::uint64_t sheet = 1; sheet <= sheets && sheet <= 64; ++sheet) {
    drawn_readings one;
    draw_manuscript(kDecoder, source, kGrid, sheet, sheet, one, true);
    by_sheets.insert(by_sheets.end(), one.readings.begin(), one.readings.end());
  }
  if (sheets <= 64) require(by_sheets == whole.readings, "the readings differ drawn by sheets");
}

// Decodes once and uses that result as the reference for everything after it. The text holds the
// characters before a rejection, so the later checks work on accepted and rejected input alike.
void check(std::string_view bytes) {
  std::u32string text;
  const auto invalid = decode(kDecoder, bytes, text);
  const std::size_t accepted = invalid ? invalid->offset : bytes.size();

  for (const char32_t c : text) require(is_scalar_value(c), "decoded a non-scalar value");
  if (invalid) {
    require(invalid->length >= 1, "an empty rejected sequence");
    // The offset is tested first, so the subtraction cannot wrap, and no sum is formed that could
    // overflow.
    require(invalid->offset < bytes.size() && invalid->length <= bytes.size() - invalid->offset,
            "the rejected sequence lies outside the input");
    // What is rejected does not depend on the bytes before it.
    std::u32string rest;
    const auto again = decode(kDecoder, bytes.substr(invalid->offset), rest);
    require(again && again->offset == 0 && again->length == invalid->length && rest.empty(),
            "decoding from the rejected bytes does not reject them at once");
  }

  if (kUtf8) {
    // The signature is accepted but gives no character under utf8_sig, so re-encoding is compared
    // from behind it. Under plain utf8 from stays 0, and the same bytes must come back as a
    // character.
    const std::size_t from =
        kDecoder == decoder::utf8_sig && bytes.starts_with(kSignature) ? kSignature.size() : 0;
    // Also keeps accepted - from below from wrapping.
    require(accepted >= from, "the rejected sequence lies within the signature");
    std::string encoded;
    for (const char32_t c : text) append_utf8(encoded, c);
    require(encoded == bytes.substr(from, accepted - from),
            "re-encoding gives other bytes than were accepted");
    require(same(invalid, first_ill_formed(bytes, from)),
            "decode and the table of well-formed UTF-8 disagree");
  } else {
    check_sjis_framing(bytes, accepted, invalid, text);
  }

  const std::uint64_t halfwidth = len_halfwidth(text);
  require(halfwidth <= 2 * static_cast<std::uint64_t>(text.size()),
          "more than two columns a character");
  // An odd width rounds up: 3 half-width columns count as 2 full-width ones.
  require(len_fullwidth(text) == (halfwidth + 1) / 2, "len_fullwidth is not half, rounded up");
  check_weighing(bytes, invalid, halfwidth);
  check_measuring(bytes, invalid, text);
  check_readings(bytes, invalid);
}

}  // namespace
}  // namespace habakazu::fuzz

// The entry point libFuzzer calls for each input. The bytes are viewed, not copied, and a failed
// check aborts inside, so reaching the return means that every check held.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  habakazu::fuzz::check(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
