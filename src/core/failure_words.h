// Failures in the user's words: the one place that words them, for the console program (POSIX and
// Windows) and the page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "failure_cause.h"
#include "load_error.h"
#include "refusals.h"
#include "wording.h"

namespace habakazu {

// What the console program prints after "habakazu: PATH: ", and what the page shows.
std::string failure_words(const load_error& e, wording w = wording::posix);

// A cause in words; one the list does not know (other), by the platform's code.
std::string cause_words(failure_cause cause, std::int64_t code, wording w = wording::posix);

// Standard output could not be written.
std::string output_failure_words(system_failure why, wording w = wording::posix);

// What to do with a refused file, in lines that follow the message (on standard error); none for
// refusal::none. The verdict in `e` goes into a command that converts the file.
std::vector<std::string> refusal_advice(refusal r, const load_error& e, wording w);

// Bytes as the words show them: "E3 81".
std::string hex_bytes(std::string_view bytes);

// A cause's name as the page's code sees it (not_found, shrunk_while_read, ...); empty for none.
std::string_view cause_name(failure_cause cause);

}  // namespace habakazu
