// How many processors this process may run on, for splitting work among threads. Used by
// text_reading; processors_posix.cpp and processors_browser.cpp implement it.
#pragma once

namespace habakazu {

// At least 1.
unsigned usable_processors();

}  // namespace habakazu
