// What a file that was refused for its bytes most likely is: a text in an encoding habakazu does
// not measure, a word processor's document, or a text too short or too plain to judge. Seen from
// the failure and the file's first bytes, so that the advice after the message says what to do
// with it. Used by the console program's entry; failure_words.h words the advice.
#pragma once

#include <cstddef>
#include <string_view>

#include "load_error.h"

namespace habakazu {

enum class refusal {
  none,               // nothing to advise: not refused for its bytes
  utf16,              // Notepad's "Unicode", "UTF-16 LE" or "UTF-16 BE"
  word_document,      // a zip: Word's .docx (or another program's Office file)
  old_word_document,  // a compound file: Word 97-2003's .doc (or another of its time)
  open_document,      // LibreOffice's .odt and the rest of OpenDocument
  rich_text,          // WordPad's .rtf
  pdf,
  empty,
  ascii_only,
  too_short,       // so few bytes that the detector's verdict means little
  other_encoding,  // another verdict, or none from a text long enough to judge
};

// How many of the file's first bytes refusal_of needs.
inline constexpr std::size_t kRefusalHeadSize = 512;

// Fewer bytes than this, and a Shift_JIS text of a few words may be judged another encoding or
// none: uchardet judged short texts of up to ten bytes so, and none tried of sixteen or more.
inline constexpr std::size_t kTooShortToJudge = 32;

// `head`: the file's first bytes, up to kRefusalHeadSize; `whole`: whether they are all of it.
refusal refusal_of(const load_error& e, std::string_view head, bool whole);

}  // namespace habakazu
