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

// Whether a cluster begins at a code point of `next`, and moves `s` past it.
inline bool begins_cluster(cluster_segmenting& s, cluster_break next) {
  using b = cluster_break;
  const b before = s.before;
  // Most text: GB999, and nothing to move (after other, pictographic is 0, odd_indicators false).
  if (before == b::other && next == b::other) return true;
  const auto control = [](b x) { return x == b::control || x == b::cr || x == b::lf; };
  bool joins;
  if (before == b::cr && next == b::lf) {
    joins = true;  // GB3
  } else if (control(before) || control(next)) {
    joins = false;  // GB4, GB5
  } else if (before == b::l) {
    joins = next == b::l || next == b::v || next == b::lv || next == b::lvt;  // GB6
  } else if (before == b::lv || before == b::v) {
    joins = next == b::v || next == b::t;  // GB7
  } else if (before == b::lvt || before == b::t) {
    joins = next == b::t;  // GB8
  } else {
    joins = false;
  }
  joins = joins || (!control(before) && !control(next) &&
                    (next == b::extend || next == b::zwj || next == b::spacing_mark ||  // GB9, 9a
                     before == b::prepend ||                                            // GB9b
                     (s.pictographic == 2 && next == b::extended_pictographic) ||       // GB11
                     (before == b::regional_indicator && next == b::regional_indicator &&
                      s.odd_indicators)));  // GB12, GB13
  const bool after_pictograph = s.pictographic == 1;
  s.pictographic = next == b::extended_pictographic        ? 1
                   : after_pictograph && next == b::extend ? 1
                   : after_pictograph && next == b::zwj    ? 2
                                                           : 0;
  s.odd_indicators =
      next == b::regional_indicator && !(before == b::regional_indicator && s.odd_indicators);
  s.before = next;
  return !joins;
}

}  // namespace habakazu
