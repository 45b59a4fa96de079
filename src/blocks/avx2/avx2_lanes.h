// The lanes that the block loops (block_loops.h) run on with AVX2: 32 bytes a block. Included by
// blocks_avx2.cpp only, inside the region that avx2_target_begin.h opens.
#pragma once

#include <immintrin.h>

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

template <class T>
const T* unseen(const T* p) {
  asm("" : "+r"(p));
  return p;
}

struct lanes {
  static constexpr int kWidth = 32;
  using vec = __m256i;
  const splat_table* splats = unseen(&kSplats);

  static vec load(const unsigned char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  vec of(unsigned char b) const {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(splats->rows[b]));
  }
  static vec table(const unsigned char* bytes) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
  }
  // Each 16-byte half looks up in its own half of the table: the tables' halves are the same.
  static vec lookup(vec table, vec indices) { return _mm256_shuffle_epi8(table, indices); }
  vec high_nibbles(vec v) const { return _mm256_and_si256(_mm256_srli_epi16(v, 4), of(0x0F)); }
  static vec sub(vec a, vec b) { return _mm256_sub_epi8(a, b); }
  vec equal(vec v, unsigned char b) const { return _mm256_cmpeq_epi8(v, of(b)); }
  static vec at_most(vec a, vec b) { return _mm256_cmpeq_epi8(_mm256_min_epu8(a, b), a); }
  vec within(vec v, unsigned char low, unsigned char high) const {
    return at_most(sub(v, of(low)), of(static_cast<unsigned char>(high - low)));
  }
  static vec positive(vec v) { return _mm256_cmpgt_epi8(v, _mm256_setzero_si256()); }
  // Bytes 80..BF: below C0 as signed.
  vec continuation(vec v) const { return _mm256_cmpgt_epi8(of(0xC0), v); }
  static vec is_zero(vec v) { return _mm256_cmpeq_epi8(v, _mm256_setzero_si256()); }
  static std::uint64_t bits(vec v) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(v)); }
  // Loaded rather than rebuilt in registers, as the constants are.
  template <class T>
  static const T& in_memory(const T& table) {
    return *unseen(&table);
  }
};

}  // namespace
}  // namespace habakazu::avx2
