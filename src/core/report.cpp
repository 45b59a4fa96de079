/*
 * Builds the report's lines without line ends, an empty string being a blank line.
 */
#include "report.h"

#include "width_count.h"

namespace habakazu {

std::vector<std::string> report_counts(const std::string& label, const text_weight& text) {
  return {
      "",
      "文字コード =  " + label,
      "全角文字数: " + std::to_string(len_fullwidth(text)),
      "半角バイト数: " + std::to_string(len_halfwidth(text)),
  };
}

std::vector<std::string> report_size(std::uint64_t size) {
  // The notes say both counts leave out CR and LF, so the size can exceed them.
  return {
      "ファイルサイズ: " + std::to_string(size),
      "",
      "全角文字数、半角バイト数には CR LF の数は含まれていません。",
      "全角文字数には半角文字も1個とカウントしています。",
      "",
  };
}

}  // namespace habakazu
