// Which system's words a message uses: what it calls a folder and which tools it names for saving
// a text again. Chosen by each platform's main; used by the entry and failure_words.h.
#pragma once

namespace habakazu {

enum class wording {
  posix,    // ディレクトリ; a text editor or iconv
  windows,  // フォルダー, as Explorer says; Notepad
};

}  // namespace habakazu
