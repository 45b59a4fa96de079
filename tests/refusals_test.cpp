/*
 * Checks how a refused file is sorted into a kind of refusal from three inputs: the load failure,
 * the file's first bytes, and whether those bytes are the whole file. One table holds the cases,
 * and a single loop passes each row to refusal_of. Rows that share bytes or a verdict but differ
 * in one other input pin down which input decides.
 */
#include "refusals.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "load_error.h"

namespace habakazu {
namespace {

// Builds the failure for a file whose encoding is not supported; nullopt stands for detection that
// named no encoding.
load_error verdict(std::optional<std::string> label) {
  return unsupported_encoding("a.txt", std::move(label));
}

// The explicit length of 8 keeps the NUL bytes: built from the bare literal, the string would end
// at the first one, after five bytes.
const std::string kDocx = std::string("PK\x03\x04\x14\0\x06\0", 8) + "[Content_Types].xml";
// The 22 zeros bring the header to 30 bytes, the fixed size of a zip local file header, so the
// entry's name starts at offset 30 and its content at 38.
const std::string kOdt = std::string("PK\x03\x04\x0A\0\0\0", 8) + std::string(22, '\0') +
                         "mimetypeapplication/vnd.oasis.opendocument.text";
const std::string kDoc = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(40, '\0');
// Plain filler that matches no signature, so in rows using it alone the verdict or the kind of
// failure must decide.
const std::string kLong(400, 'x');

// What a refused file most likely is, from its failure and its first bytes.
TEST(RefusalOf, EachKind) {
  const struct {
    const char* name;
    // A failed open or read gives none even when the head starts with %PDF; rejected bytes give
    // pdf with that head and none with plain text.
    load_error failure;
    std::string head;
    // Shortness counts only when this is true: 31 whole bytes without a verdict are too_short, 32
    // are other_encoding, and two bytes of a longer file are other_encoding as well.
    bool whole;
    // A known signature outranks the verdict: the RTF head judged ASCII is rich_text, not
    // ascii_only.
    refusal expected;
  } cases[] = {
      {"not opened", unreadable_file("a.txt", file_step::open, {failure_cause::not_found}), "",
       true, refusal::none},
      {"a PDF that could not be read on", unreadable_file("a.pdf", file_step::read, {}), "%PDF-1.7",
       false, refusal::none},
      {"UTF-16", verdict("UTF-16"), "\xFF\xFE\x42\x30" + kLong, false, refusal::utf16},
      {"UTF-16 without a verdict", verdict(std::nullopt), "\xFE\xFF\x30\x42", true, refusal::utf16},
      {"UTF-16 little-endian without a signature", verdict("UTF-16LE"), "B\0", true,
       refusal::utf16},
      {"Word's .docx", verdict(std::nullopt), kDocx, false, refusal::word_document},
      {"another program's zip, judged Latin", verdict("WINDOWS-1252"), "PK\x03\x04" + kLong, false,
       refusal::word_document},
      {"OpenDocument", verdict(std::nullopt), kOdt, false, refusal::open_document},
      {"Word 97-2003's .doc", verdict("WINDOWS-1252"), kDoc, false, refusal::old_word_document},
      {"rich text judged ASCII", verdict("ASCII"), "{\\rtf1\\ansi\\ansicpg932 ", false,
       refusal::rich_text},
      {"PDF", verdict("ISO-8859-7"), "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", false, refusal::pdf},
      {"PDF whose bytes the decoder rejected", invalid_bytes("a.pdf", "utf-8", 3, 20, "\xE2"),
       "%PDF-1.4\n", false, refusal::pdf},
      {"a text whose bytes the decoder rejected", invalid_bytes("a.txt", "utf-8", 3, 20, "\xE2"),
       kLong, false, refusal::none},
      {"empty", verdict(std::nullopt), "", true, refusal::empty},
      {"ASCII", verdict("ASCII"), kLong, false, refusal::ascii_only},
      {"a short ASCII text is still ASCII", verdict("ASCII"), "hi\n", true, refusal::ascii_only},
      {"a few Shift_JIS words judged Latin", verdict("WINDOWS-1252"), "\x93\xfa\x96\x7b", true,
       refusal::too_short},
      {"a few Shift_JIS words judged nothing", verdict(std::nullopt),
       "\x8d\xa1\x93\xfa\x82\xcd\x90\xb0\x82\xea", true, refusal::too_short},
      {"one byte short of long enough", verdict(std::nullopt), std::string(31, '\x93'), true,
       refusal::too_short},
      {"long enough", verdict(std::nullopt), std::string(32, '\x93'), true,
       refusal::other_encoding},
      {"the first bytes of a longer file", verdict("WINDOWS-1252"), "\x93\xfa", false,
       refusal::other_encoding},
      {"a short EUC-JP text is judged by its codes", verdict("EUC-JP"), "\xc6\xfc\xcb\xdc", true,
       refusal::other_encoding},
      {"a short ISO-2022-JP text by its escapes", verdict("ISO-2022-JP"), "\x1b$BF|K\\\x1b(B", true,
       refusal::other_encoding},
      {"EUC-JP", verdict("EUC-JP"), kLong, false, refusal::other_encoding},
      {"no verdict on a long file", verdict(std::nullopt), kLong, false, refusal::other_encoding},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusal_of(c.failure, c.head, c.whole), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace habakazu
