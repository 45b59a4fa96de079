#include "refusals.h"

#include <optional>
#include <string_view>

namespace habakazu {
namespace {

// A word processor's file, by the bytes each format starts with.
std::optional<refusal> document_in(std::string_view head) {
  if (head.starts_with("%PDF-")) return refusal::pdf;
  if (head.starts_with("{\\rtf")) return refusal::rich_text;
  if (head.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return refusal::old_word_document;
  if (head.starts_with("PK\x03\x04")) {
    // OpenDocument's first entry is "mimetype", stored, naming the format.
    return head.find("mimetypeapplication/vnd.oasis.opendocument") != std::string_view::npos
               ? refusal::open_document
               : refusal::word_document;
  }
  return std::nullopt;
}

}  // namespace

refusal refusal_of(const load_error& e, std::string_view head, bool whole) {
  if (e.kind == load_failure::unreadable) return refusal::none;
  // Whatever the detector made of its bytes, or the decoder: a document is no text.
  if (const std::optional<refusal> document = document_in(head)) return *document;
  if (e.kind != load_failure::unsupported_encoding) return refusal::none;
  const std::string_view verdict = e.label ? std::string_view(*e.label) : std::string_view();
  // The detector's own names ("UTF-16", "ASCII"), as it spells them.
  if (verdict.starts_with("UTF-16")) return refusal::utf16;
  if (verdict.empty() && (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF"))) {
    return refusal::utf16;
  }
  if (whole && head.empty()) return refusal::empty;
  if (verdict == "ASCII") return refusal::ascii_only;
  // A verdict of a Japanese encoding rests on its escapes or its codes, not on the text's length.
  const bool japanese = verdict.starts_with("EUC-JP") || verdict.starts_with("ISO-2022-JP");
  if (whole && head.size() < kTooShortToJudge && !japanese) return refusal::too_short;
  return refusal::other_encoding;
}

}  // namespace habakazu
