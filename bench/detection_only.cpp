// Detection alone, for bench/run: prints the label that detection gives the file, so that the
// whole program's time can be set beside detection's.
#include <cstdio>
#include <optional>
#include <string>

#include "detection.h"
#include "failure_words.h"
#include "files.h"
#include "load_error.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("使い方: detection_only ファイル名\n", stderr);
    return 2;
  }
  try {
    const std::optional<std::string> label =
        habakazu::check_encoding(*habakazu::open_file(argv[1])).encoding;
    std::puts(label ? label->c_str() : "-");
  } catch (const habakazu::load_error& e) {
    std::fprintf(stderr, "detection_only: %s: %s\n", habakazu::printable_path(e.path).c_str(),
                 habakazu::failure_words(e).c_str());
    return 1;
  }
  return 0;
}
