// What the AVX2 block loops are written against: 32-byte lanes with byte tests that give a mask
// of the bytes that pass, and the framing of Shift_JIS blocks. Included by the blocks_avx2_*.cpp
// files only, inside the region that avx2_target_begin.h opens.
#pragma once

#include <immintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace habakazu::avx2 {
namespace {

// Every byte value repeated across a block. The block loops read their constants from here
// through a pointer the compiler cannot see into: otherwise it rebuilds each one in registers,
// three instructions a time, on every block.
struct splat_table {
  alignas(32) unsigned char rows[256][32];
};

constexpr splat_table make_splats() {
  splat_table table{};
  for (int b = 0; b < 256; ++b) {
    for (int k = 0; k < 32; ++k) table.rows[b][k] = static_cast<unsigned char>(b);
  }
  return table;
}

constexpr splat_table kSplats = make_splats();

const splat_table* opaque_splats() {
  const splat_table* table = &kSplats;
  asm("" : "+r"(table));
  return table;
}

// 32 bytes a block; masks are vectors of 00 or FF bytes.
struct lanes {
  static constexpr int kWidth = 32;
  using vec = __m256i;
  using mask = __m256i;
  const splat_table* table = opaque_splats();

  static vec load(const unsigned char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  vec of(unsigned char b) const {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(table->rows[b]));
  }
  static std::uint64_t bits(mask m) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(m)); }
  mask equal(vec v, unsigned char b) const { return _mm256_cmpeq_epi8(v, of(b)); }
  // Bytes in [low, high], unsigned.
  mask within(vec v, unsigned char low, unsigned char high) const {
    const vec offset = _mm256_sub_epi8(v, of(low));
    return _mm256_cmpeq_epi8(_mm256_min_epu8(offset, of(high - low)), offset);
  }
  // Bytes 80..FF: below 0 as signed.
  static mask high(vec v) { return _mm256_cmpgt_epi8(_mm256_setzero_si256(), v); }
  // Bytes 80..BF: below C0 as signed.
  mask continuation(vec v) const { return _mm256_cmpgt_epi8(of(0xC0), v); }
  mask line_ends(vec v) const { return equal(v, '\n') | equal(v, '\r'); }
};

// The block loops, written against `lanes`, which the including namespace defines for one
// instruction set: its kWidth, its vector and mask types, and byte tests that give a mask of the
// bytes of a block that pass (equal, within, high, continuation, line_ends), with bits() turning a
// mask into an integer whose bit k stands for byte k.
//
// The blocks follow each other at a fixed stride, so that loading one never waits for the verdict
// on the one before: a sequence that runs past a block's end is weighed with that block and its
// tail checked by the next. If the blocks stop with such a sequence open, they give it back,
// unweighed, to the caller's loop.

constexpr int kWidth = lanes::kWidth;
constexpr std::uint64_t kBlock = (std::uint64_t{1} << kWidth) - 1;
using vec = lanes::vec;
using mask = lanes::mask;
inline __m256i table(const unsigned char* bytes) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
}

// Bytes 81..9F and E0..FC, which lead a two-byte code where a character starts.
inline std::uint64_t sjis_lead_values(const lanes& L, vec v) {
  return L.bits(L.within(v, 0x81, 0x9F) | L.within(v, 0xE0, 0xFC));
}

}  // namespace
}  // namespace habakazu::avx2
