// How far measuring has gone, for a front end that shows it (the page's bar): each whole read of a
// source that measuring makes, told as it begins. A source that shows it is a reading_progress
// too (blob_file_browser.h); those that show nothing are told nothing. Told by measure_text,
// read_text and the writers' measures.
#pragma once

#include "byte_source.h"

namespace habakazu {

// The reads of the whole source that measuring makes, in this order, each only when the one
// before could not settle the answer: the detector's read, weighed as it goes; the weighing again
// with the decoder the label names; the search for the line of a rejected byte. The page reads a
// measured file once more for the writers' measures when its counting workers could not.
enum class reading_pass : unsigned {
  detecting = 1,
  weighing_again = 2,
  finding_line = 3,
  writer_measures = 4
};

class reading_progress {
 public:
  // Told as each pass begins.
  virtual void begin(reading_pass pass) const = 0;

 protected:
  ~reading_progress() = default;
};

// Tells the source that a pass begins, if it shows how far measuring has gone. Found from the
// source, so that the one front end that shows it needs no parameter through every reader.
inline void tell_pass(const byte_source& source, reading_pass pass) {
  if (const auto* shown = dynamic_cast<const reading_progress*>(&source)) shown->begin(pass);
}

}  // namespace habakazu
