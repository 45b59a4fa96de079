#include "text_reading.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "decoders.h"
#include "load_error.h"
#include "processors.h"

namespace habakazu {
namespace {

// Large enough that a read costs little per byte, small enough to stay in cache while weighed.
constexpr std::size_t kReadSize = std::size_t{256} << 10;
constexpr std::uint64_t kToTheEnd = UINT64_MAX;

struct read_buffer {
  std::unique_ptr<char[]> storage{new char[kCarryRoom + kReadSize]};
  char* data() { return storage.get() + kCarryRoom; }
};

// Weighs the file from `begin` to `end` (or to its end), reading at offsets so that several
// threads can share the descriptor.
file_weighing weigh_range(const byte_source& source, decoder d, std::uint64_t begin,
                          std::uint64_t end) {
  weighing_stream stream = start_weighing(d, begin);
  read_buffer buffer;
  std::uint64_t at = begin;
  while (at < end) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(kReadSize, end - at));
    const std::size_t got = source.read_at(buffer.data(), wanted, at);
    if (got == 0) break;
    at += got;
    if (!weigh_more(stream, buffer.data(), got)) break;
  }
  weigh_end(stream);
  file_weighing result;
  result.halfwidth = stream.halfwidth;
  result.rejected = stream.rejected;
  result.bytes_read = (stream.rejected ? stream.rejected->offset : at) - begin;
  return result;
}

// Where to cut near `at` so that, in valid text, both sides hold whole characters. In invalid
// text a cut may fall anywhere; the parts then fail and one pass settles the whole.
std::uint64_t cut_near(const byte_source& source, decoder d, std::uint64_t at) {
  unsigned char window[4096];
  const std::size_t got = source.read_at(reinterpret_cast<char*>(window), sizeof window, at);
  return at + first_sure_boundary(d, window, got).value_or(0);
}

// The parts weighed at once; nullopt unless every part held valid text and filled its share.
std::optional<file_weighing> weigh_in_parts(const byte_source& source, decoder d,
                                            std::uint64_t size, unsigned parts) {
  std::vector<std::uint64_t> cuts(parts + 1, 0);
  for (unsigned k = 1; k < parts; ++k) {
    cuts[k] = std::max(cuts[k - 1], cut_near(source, d, size / parts * k));
  }
  cuts[parts] = kToTheEnd;  // the last part reads on as far as the file goes

  std::vector<file_weighing> results(parts);
  std::vector<std::exception_ptr> failures(parts);
  const auto weigh_part = [&](unsigned k) {
    try {
      results[k] = weigh_range(source, d, cuts[k], cuts[k + 1]);
    } catch (...) {
      failures[k] = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  try {
    helpers.reserve(parts - 1);
    for (unsigned k = 1; k < parts; ++k) helpers.emplace_back(weigh_part, k);
  } catch (const std::exception&) {
    // No more threads (or no memory for one): the parts without one are weighed here.
  }
  weigh_part(0);
  for (auto k = static_cast<unsigned>(helpers.size()) + 1; k < parts; ++k) weigh_part(k);
  for (std::thread& helper : helpers) helper.join();

  file_weighing whole;
  whole.parts = parts;
  for (unsigned k = 0; k < parts; ++k) {
    if (failures[k]) std::rethrow_exception(failures[k]);
    const bool filled = k + 1 == parts || results[k].bytes_read == cuts[k + 1] - cuts[k];
    if (results[k].rejected || !filled) return std::nullopt;
    whole.halfwidth += results[k].halfwidth;
    whole.bytes_read += results[k].bytes_read;
  }
  return whole;
}

// The line that the byte at `offset` is on; CR LF, LF and a lone CR each end a line.
std::uint64_t line_at(const byte_source& source, std::uint64_t offset) {
  std::uint64_t line = 1;
  bool after_cr = false;
  read_buffer buffer;
  for (std::uint64_t at = 0; at < offset;) {
    const std::size_t got = source.read_at(
        buffer.data(), static_cast<std::size_t>(std::min<std::uint64_t>(kReadSize, offset - at)),
        at);
    if (got == 0) break;
    for (std::size_t i = 0; i < got; ++i) {
      const char c = buffer.data()[i];
      if (c == '\n') {
        line += after_cr ? 0 : 1;
      } else if (c == '\r') {
        ++line;
      }
      after_cr = c == '\r';
    }
    at += got;
  }
  return line;
}

std::string hex_bytes(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
    if (!out.empty()) out += ' ';
    out += hex;
  }
  return out;
}

// How many parts read_text weighs at once for a file of this size: one per usable processor,
// each with several MiB to weigh.
unsigned weighing_parts(std::uint64_t size) {
  constexpr std::uint64_t kLeastPart = 8 << 20;  // below this a thread costs more than it saves
  return static_cast<unsigned>(std::clamp<std::uint64_t>(
      std::min<std::uint64_t>(usable_processors(), size / kLeastPart), 1, 16));
}

}  // namespace

file_weighing weigh_file(const byte_source& source, decoder d, std::uint64_t size, unsigned parts) {
  if (parts > 1) {
    if (std::optional<file_weighing> whole = weigh_in_parts(source, d, size, parts)) {
      return *whole;
    }
  }
  return weigh_range(source, d, 0, kToTheEnd);
}

decoder measurable_decoder(const std::string& path, const std::optional<std::string>& label) {
  if (!label) {
    throw load_error(load_failure::unsupported_encoding, path, "文字コードを判定できませんでした");
  }
  const std::optional<decoder> d = decoder_for(*label);
  if (!d) {
    throw load_error(load_failure::unsupported_encoding, path,
                     "測定できない文字コードです (判定結果: " + printable_path(*label) + ")");
  }
  return *d;
}

decoded_text read_text(const byte_source& source, const std::optional<std::string>& label) {
  const decoder d = measurable_decoder(source.path(), label);
  const file_weighing weighed = weigh_file(source, d, source.size(), weighing_parts(source.size()));
  fail_if_shrunk(source);
  if (const std::optional<rejection>& r = weighed.rejected) {
    throw load_error(
        load_failure::invalid_bytes, source.path(),
        *label + " として読めないバイト列があります (" +
            std::to_string(line_at(source, r->offset)) + " 行目, バイトオフセット " +
            std::to_string(r->offset) + ": " +
            hex_bytes(std::string_view(r->bytes, std::min(r->length, sizeof r->bytes))) + ")");
  }
  return {d, weighed.halfwidth};
}

}  // namespace habakazu
