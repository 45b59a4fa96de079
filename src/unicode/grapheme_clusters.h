// Where the characters a reader sees begin: the extended grapheme cluster boundaries of Unicode's
// text segmentation (UAX #29, 12.1.0, not tailored), found one code point at a time so that text of
// any length cut anywhere gives the same clusters. A family of emoji joined by ZWJ, a flag, an
// emoji with a skin tone, ｶﾞ and e + U+0301 are one each; a line end always ends one. Used by the
// writers' measures and their notation filter.
#pragma once

#include "cluster_properties.h"

namespace habakazu {

// What the rules need of the text before the next code point.
struct cluster_segmenting {
  cluster_break before = cluster_break::control;  // at the start, a boundary before anything
  // The text ends in Extended_Pictographic Extend* (1), that and ZWJ (2), or neither (0).
  unsigned char pictographic = 0;
  bool odd_indicators = false;  // in an odd number of regional indicators
};

// After a run of code points of cluster_break other, each a cluster of its own.
inline constexpr cluster_segmenting kAfterOther{cluster_break::other, 0, false};
// After a line end, the same as at the start.
inline constexpr cluster_segmenting kAfterLineEnd{cluster_break::lf, 0, false};

// Whether no cluster boundary comes before a code point of `next` (GB3 to GB13).
inline bool no_boundary_before(const cluster_segmenting& s, cluster_break next) {
  using b = cluster_break;
  const b before = s.before;
  const auto control = [](b x) { return x == b::control || x == b::cr || x == b::lf; };
  if (before == b::cr && next == b::lf) return true;   // GB3
  if (control(before) || control(next)) return false;  // GB4, GB5
  if (before == b::l && (next == b::l || next == b::v || next == b::lv || next == b::lvt)) {
    return true;  // GB6
  }
  if ((before == b::lv || before == b::v) && (next == b::v || next == b::t)) return true;  // GB7
  if ((before == b::lvt || before == b::t) && next == b::t) return true;                   // GB8
  if (next == b::extend || next == b::zwj || next == b::spacing_mark) return true;  // GB9, GB9a
  if (before == b::prepend) return true;                                            // GB9b
  if (s.pictographic == 2 && next == b::extended_pictographic) return true;         // GB11
  return before == b::regional_indicator && next == b::regional_indicator &&
         s.odd_indicators;  // GB12, GB13
}

// Whether a cluster begins at a code point of `next`, and moves `s` past it.
inline bool begins_cluster(cluster_segmenting& s, cluster_break next) {
  using b = cluster_break;
  const b before = s.before;
  // Most text: GB999, and nothing to move (after other, pictographic is 0, odd_indicators false).
  if (before == b::other && next == b::other) return true;
  const bool joins = no_boundary_before(s, next);
  const bool after_pictograph = s.pictographic == 1;
  if (next == b::extended_pictographic || (after_pictograph && next == b::extend)) {
    s.pictographic = 1;
  } else {
    s.pictographic = after_pictograph && next == b::zwj ? 2 : 0;
  }
  s.odd_indicators =
      next == b::regional_indicator && !(before == b::regional_indicator && s.odd_indicators);
  s.before = next;
  return !joins;
}

}  // namespace habakazu
