// What the fuzz targets share: how a broken invariant ends the run.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace habakazu::fuzz {

// abort() rather than an exception, so that libFuzzer saves the input that broke the invariant.
inline void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

}  // namespace habakazu::fuzz
