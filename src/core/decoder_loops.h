// The decoders' loops, one per encoding, generic over what becomes of each character (a sink): only
// weighed (for the counts, which need no more), kept (for the tests) or added to the writers'
// measures. Instantiated by decoders.cpp and by the writers' measures (decode_measuring.cpp);
// nothing else includes it.
//
// A sink has by_blocks (whether whole blocks of common text go through its block loops),
// ascii(p, n) for a run of ASCII, character(c) for any other character and, when by_blocks,
// utf8_blocks(p, n) and sjis_blocks(p, n), which return how many bytes their block loops took.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "decoders.h"
#include "encodings.h"

namespace habakazu::decoder_loops {

// Eight bytes at a time while all are ASCII; returns where the run ends.
inline std::size_t ascii_run_end(const unsigned char* p, std::size_t i, std::size_t n) {
  while (i + 8 <= n) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word & 0x8080808080808080u) break;
    i += 8;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

// Moves i over what the block loops (when the sink has them) and the ASCII fast path can take
// from a character boundary; false when they take nothing. After the blocks give up, they are
// tried again only a block's length further on, so that text they cannot take costs little.
template <typename Sink, typename Blocks>
bool take_easy_bytes(const unsigned char* p, std::size_t n, std::size_t& i,
                     std::size_t& blocks_from, Sink& sink, Blocks blocks) {
  if constexpr (Sink::by_blocks) {
    if (i >= blocks_from) {
      const std::size_t taken = blocks(sink, p + i, n - i);
      i += taken;
      blocks_from = i + 32;
      if (taken > 0) return true;
    }
  }
  if (p[i] >= 0x80) return false;
  const std::size_t end = ascii_run_end(p, i, n);
  sink.ascii(p + i, end - i);
  i = end;
  return true;
}

// The sink's block loops, for take_easy_bytes to call when it has them.
template <typename Sink>
std::size_t utf8_blocks(Sink& sink, const unsigned char* p, std::size_t n) {
  if constexpr (Sink::by_blocks) return sink.utf8_blocks(p, n);
  return 0;
}

template <typename Sink>
std::size_t sjis_blocks(Sink& sink, const unsigned char* p, std::size_t n) {
  if constexpr (Sink::by_blocks) return sink.sjis_blocks(p, n);
  return 0;
}

// Whether take_easy_bytes may take anything at a byte: without block loops, only ASCII. Asked
// before the call, which the compiler may not inline: characters the blocks do not take pass here
// one by one.
template <typename Sink>
bool may_be_easy(unsigned char b) {
  return Sink::by_blocks || b < 0x80;
}

// Well-formed UTF-8: the length a lead byte announces (0: not a lead byte) and the range its
// second byte must fall in, which rules out overlong forms, surrogates and values past U+10FFFF.
// Every further byte is 80..BF.
struct utf8_lead {
  std::uint8_t length;
  std::uint8_t second_min;
  std::uint8_t second_max;
};

constexpr std::array<utf8_lead, 256> make_utf8_leads() {
  std::array<utf8_lead, 256> leads{};
  for (int b = 0x00; b <= 0x7F; ++b) leads[b] = {1, 0, 0};
  for (int b = 0xC2; b <= 0xDF; ++b) leads[b] = {2, 0x80, 0xBF};
  for (int b = 0xE0; b <= 0xEF; ++b) leads[b] = {3, 0x80, 0xBF};
  leads[0xE0] = {3, 0xA0, 0xBF};
  leads[0xED] = {3, 0x80, 0x9F};
  for (int b = 0xF0; b <= 0xF4; ++b) leads[b] = {4, 0x80, 0xBF};
  leads[0xF0] = {4, 0x90, 0xBF};
  leads[0xF4] = {4, 0x80, 0x8F};
  return leads;
}

inline constexpr std::array<utf8_lead, 256> kUtf8Leads = make_utf8_leads();

inline bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The loops work on a local copy of the sink: stores to it could otherwise alias the input bytes
// and keep its running sum out of a register.
template <typename Sink>
std::optional<invalid_sequence> decode_utf8(const unsigned char* p, std::size_t n, Sink& sink_out) {
  Sink sink = sink_out;
  std::optional<invalid_sequence> invalid;
  std::size_t i = 0;
  std::size_t blocks_from = 0;
  while (i < n) {
    if (may_be_easy<Sink>(p[i]) && take_easy_bytes(p, n, i, blocks_from, sink, utf8_blocks<Sink>)) {
      continue;
    }
    const utf8_lead& lead = kUtf8Leads[p[i]];
    if (lead.length == 0 || i + 1 == n || p[i + 1] < lead.second_min ||
        p[i + 1] > lead.second_max) {
      invalid = invalid_sequence{i, 1};
      break;
    }
    const char32_t low = p[i + 1] & 0x3F;
    if (lead.length == 2) {
      sink.character((p[i] & 0x1F) << 6 | low);
      i += 2;
      continue;
    }
    if (i + 2 == n || !is_continuation(p[i + 2])) {
      invalid = invalid_sequence{i, 2};
      break;
    }
    if (lead.length == 3) {
      sink.character((p[i] & 0x0F) << 12 | low << 6 | (p[i + 2] & 0x3F));
      i += 3;
      continue;
    }
    if (i + 3 == n || !is_continuation(p[i + 3])) {
      invalid = invalid_sequence{i, 3};
      break;
    }
    sink.character((p[i] & 0x07) << 18 | low << 12 | (p[i + 2] & 0x3F) << 6 | (p[i + 3] & 0x3F));
    i += 4;
  }
  sink_out = sink;
  return invalid;
}

// The constants of sjis_tables.inc, which decoders.cpp checks against them.
inline constexpr char16_t kNotSingle = 0xFFFF;
inline constexpr int kTrailFirst = 0x40;

struct sjis_tables {
  const char16_t* single;
  const unsigned char* row_of_lead;
  const char16_t (*two_byte)[256 - kTrailFirst];
};

// The generated tables (sjis_tables.inc), defined in decoders.cpp.
extern const sjis_tables kShiftJis;
extern const sjis_tables kCp932;

// Bytes that may follow a lead byte in either encoding.
inline bool is_trail_byte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// The code point of a lead and trail byte, or 0 when the pair is undefined.
inline char16_t two_byte_code(const sjis_tables& tables, unsigned char lead, unsigned char trail) {
  const unsigned row = tables.row_of_lead[lead];
  if (row == 0 || trail < kTrailFirst) return 0;
  return tables.two_byte[row][trail - kTrailFirst];
}

// Both tables map 00..7F to ASCII (their generator checks it), so ASCII runs skip the tables.
template <typename Sink>
std::optional<invalid_sequence> decode_sjis(const sjis_tables& tables, const unsigned char* p,
                                            std::size_t n, Sink& sink_out) {
  Sink sink = sink_out;
  std::optional<invalid_sequence> invalid;
  std::size_t i = 0;
  std::size_t blocks_from = 0;
  while (i < n) {
    if (may_be_easy<Sink>(p[i]) && take_easy_bytes(p, n, i, blocks_from, sink, sjis_blocks<Sink>)) {
      continue;
    }
    const char16_t single = tables.single[p[i]];
    if (single != kNotSingle) {
      sink.character(single);
      ++i;
      continue;
    }
    if (tables.row_of_lead[p[i]] == 0 || i + 1 == n || !is_trail_byte(p[i + 1])) {
      invalid = invalid_sequence{i, 1};
      break;
    }
    const char16_t c = two_byte_code(tables, p[i], p[i + 1]);
    if (c == 0) {
      invalid = invalid_sequence{i, 2};
      break;
    }
    sink.character(c);
    i += 2;
  }
  sink_out = sink;
  return invalid;
}

template <typename Sink>
std::optional<invalid_sequence> decode_with(decoder d, std::string_view bytes, Sink& sink) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  switch (d) {
    case decoder::utf8:
      return decode_utf8(p, bytes.size(), sink);
    case decoder::utf8_sig: {
      if (!bytes.starts_with(kSignature)) return decode_utf8(p, bytes.size(), sink);
      auto invalid = decode_utf8(p + kSignature.size(), bytes.size() - kSignature.size(), sink);
      if (invalid) invalid->offset += kSignature.size();
      return invalid;
    }
    case decoder::shift_jis:
      return decode_sjis(kShiftJis, p, bytes.size(), sink);
    case decoder::cp932:
      return decode_sjis(kCp932, p, bytes.size(), sink);
  }
  return std::nullopt;
}

}  // namespace habakazu::decoder_loops
