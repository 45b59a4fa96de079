#include "text_reading.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "decoders.h"
#include "detection.h"
#include "load_error.h"
#include "processors.h"
#include "reading_progress.h"
#include "test_hooks.h"
#include "weighed_span.h"

namespace habakazu {
namespace {

constexpr std::uint64_t kToTheEnd = UINT64_MAX;

// Weighs the source from `begin` to `end` (or to its end), reading at offsets so that several
// threads can share it. Nothing when `begin` falls where no character can be seen to start.
std::optional<weighed_span> weigh_range(const byte_source& source, decoder d, std::uint64_t begin,
                                        std::uint64_t end) {
  const std::unique_ptr<char[]> buffer(new char[kReadSize]);
  std::optional<weighed_span> whole;
  for (std::uint64_t at = begin; at < end;) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(kReadSize, end - at));
    const std::string_view bytes(buffer.get(), source.read_at(buffer.get(), wanted, at));
    if (bytes.empty()) break;
    if (whole) {
      join(d, *whole, weigh_span(d, at, bytes, head_after(d, *whole)));
      if (whole->rejected) break;
    } else {
      const std::optional<std::size_t> head = at == 0 ? 0 : head_apart(d, bytes);
      if (!head) return std::nullopt;
      whole = weigh_span(d, at, bytes, *head);
    }
    at += bytes.size();
  }
  if (!whole) {  // nothing to read there
    whole.emplace();
    whole->begin = whole->end = begin;
  }
  return whole;
}

file_weighing weighed_file(weighed_span whole, unsigned parts) {
  finish(whole);
  file_weighing result;
  result.halfwidth = whole.halfwidth;
  result.rejected = whole.rejected;
  result.bytes_read = (whole.rejected ? whole.rejected->offset : whole.end) - whole.begin;
  result.parts = parts;
  return result;
}

// The parts weighed at once, each from an equal share of `size`; nothing unless every part held
// valid text, filled its share and showed where its first character starts.
std::optional<file_weighing> weigh_in_parts(const byte_source& source, decoder d,
                                            std::uint64_t size, unsigned parts) {
  std::vector<std::uint64_t> cuts(parts + 1, 0);
  for (unsigned k = 1; k < parts; ++k) cuts[k] = size / parts * k;
  cuts[parts] = kToTheEnd;  // the last part reads on as far as the file goes

  std::vector<std::optional<weighed_span>> results(parts);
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

  for (unsigned k = 0; k < parts; ++k) {
    if (failures[k]) std::rethrow_exception(failures[k]);
    const bool filled = k + 1 == parts || (results[k] && results[k]->end == cuts[k + 1]);
    if (!results[k] || results[k]->rejected || !filled) return std::nullopt;
    if (k > 0) join(d, *results[0], *results[k]);
  }
  const file_weighing whole = weighed_file(*results[0], parts);
  if (whole.rejected) return std::nullopt;
  return whole;
}

// The line that the byte at `offset` is on; CR LF, LF and a lone CR each end a line.
std::uint64_t line_at(const byte_source& source, std::uint64_t offset) {
  std::uint64_t line = 1;
  bool after_cr = false;
  const std::unique_ptr<char[]> buffer(new char[kReadSize]);
  for (std::uint64_t at = 0; at < offset;) {
    const std::size_t got = source.read_at(
        buffer.get(), static_cast<std::size_t>(std::min<std::uint64_t>(kReadSize, offset - at)),
        at);
    if (got == 0) break;
    for (std::size_t i = 0; i < got; ++i) {
      const char c = buffer[i];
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

}  // namespace

file_weighing weigh_file(const byte_source& source, decoder d, std::uint64_t size, unsigned parts) {
  if (parts > 1) {
    if (std::optional<file_weighing> whole = weigh_in_parts(source, d, size, parts)) {
      return *whole;
    }
  }
  return weighed_file(*weigh_range(source, d, 0, kToTheEnd), 1);
}

text_weight read_text(const byte_source& source, decoder d) {
  const file_weighing weighed =
      weigh_file(source, d, source.size(), threads_for(source.size(), 16));
  fail_if_shrunk(source);
  if (const std::optional<rejection>& r = weighed.rejected) {
    tell_pass(source, reading_pass::finding_line);
    throw invalid_bytes(source.path(), label_of(d), line_at(source, r->offset), r->offset,
                        std::string_view(r->bytes, std::min(r->length, sizeof r->bytes)));
  }
  return {weighed.halfwidth};
}

}  // namespace habakazu
