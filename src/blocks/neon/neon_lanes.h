// The lanes that the block loops (block_loops.h) run on with NEON: ARMv8's Advanced SIMD and
// ARMv7's NEON alike, so only instructions both have. Included by blocks_neon.cpp only, inside the
// region that neon_target_begin.h opens.
#pragma once

#include <arm_neon.h>

#include <cstdint>

namespace habakazu::neon {
namespace {

struct lanes {
  static constexpr int kWidth = 16;
  using vec = uint8x16_t;

  static vec load(const unsigned char* p) { return vld1q_u8(p); }
  static vec of(unsigned char b) { return vdupq_n_u8(b); }
  static vec table(const unsigned char* bytes) { return vld1q_u8(bytes); }
  // ARMv7 looks up eight bytes at a time, in a table of up to 32.
  static vec lookup(vec table, vec indices) {
    const uint8x8x2_t halves = {{vget_low_u8(table), vget_high_u8(table)}};
    return vcombine_u8(vtbl2_u8(halves, vget_low_u8(indices)),
                       vtbl2_u8(halves, vget_high_u8(indices)));
  }
  static vec high_nibbles(vec v) { return vshrq_n_u8(v, 4); }
  static vec sub(vec a, vec b) { return vsubq_u8(a, b); }
  static vec equal(vec v, unsigned char b) { return vceqq_u8(v, of(b)); }
  static vec at_most(vec a, vec b) { return vcleq_u8(a, b); }
  static vec within(vec v, unsigned char low, unsigned char high) {
    return at_most(sub(v, of(low)), of(static_cast<unsigned char>(high - low)));
  }
  static vec positive(vec v) { return vcgtq_s8(vreinterpretq_s8_u8(v), vdupq_n_s8(0)); }
  // Bytes 80..BF: below C0 as signed.
  static vec continuation(vec v) { return vcltq_s8(vreinterpretq_s8_u8(v), vdupq_n_s8(-64)); }
  static vec is_zero(vec v) { return equal(v, 0); }
  // NEON has no byte mask: each lane's top bit spread over the lane, weighed by its place within
  // its half, and the halves' lanes summed pairwise down to one byte each.
  static std::uint64_t bits(vec v) {
    const vec place = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const vec weighed = vreinterpretq_u8_s8(vshrq_n_s8(vreinterpretq_s8_u8(v), 7)) & place;
    uint8x8_t sums = vpadd_u8(vget_low_u8(weighed), vget_high_u8(weighed));
    sums = vpadd_u8(sums, sums);
    sums = vpadd_u8(sums, sums);
    return vget_lane_u16(vreinterpret_u16_u8(sums), 0);
  }
  // Its tables are loaded as they stand.
  template <class T>
  static const T& in_memory(const T& table) {
    return table;
  }
};

}  // namespace
}  // namespace habakazu::neon
