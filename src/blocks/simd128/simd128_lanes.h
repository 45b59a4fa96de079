// The lanes that the block loops (block_loops.h) run on in WebAssembly: SIMD128, which every
// browser the page supports has. Included by blocks_simd128.cpp only.
#pragma once

#include <wasm_simd128.h>

#include <cstdint>

namespace habakazu::simd128 {
namespace {

struct lanes {
  static constexpr int kWidth = 16;
  using vec = v128_t;

  static vec load(const unsigned char* p) { return wasm_v128_load(p); }
  static vec of(unsigned char b) { return wasm_u8x16_splat(b); }
  static vec table(const unsigned char* bytes) { return wasm_v128_load(bytes); }
  static vec lookup(vec table, vec indices) { return wasm_i8x16_swizzle(table, indices); }
  static vec high_nibbles(vec v) { return wasm_u8x16_shr(v, 4); }
  static vec sub(vec a, vec b) { return wasm_i8x16_sub(a, b); }
  static vec equal(vec v, unsigned char b) { return wasm_i8x16_eq(v, of(b)); }
  static vec at_most(vec a, vec b) { return wasm_u8x16_le(a, b); }
  static vec within(vec v, unsigned char low, unsigned char high) {
    return at_most(sub(v, of(low)), of(static_cast<unsigned char>(high - low)));
  }
  static vec positive(vec v) { return wasm_i8x16_gt(v, wasm_i8x16_splat(0)); }
  // Bytes 80..BF: below C0 as signed.
  static vec continuation(vec v) { return wasm_i8x16_lt(v, wasm_i8x16_splat(-64)); }
  static vec is_zero(vec v) { return equal(v, 0); }
  static std::uint64_t bits(vec v) { return wasm_i8x16_bitmask(v); }
  // Its tables are loaded as they stand.
  template <class T>
  static const T& in_memory(const T& table) {
    return table;
  }
};

}  // namespace
}  // namespace habakazu::simd128
