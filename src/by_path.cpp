// Detection, reading and measuring of a file named by its path: the POSIX file handed to the core.
#include "detection.h"
#include "regular_file.h"
#include "text_measuring.h"
#include "text_reading.h"

namespace habakazu {

detection_result check_encoding(const std::string& file_path) {
  return check_encoding(opened_file(file_path));
}

decoded_text read_text(const std::string& file_path, const std::optional<std::string>& label) {
  measurable_decoder(file_path, label);
  return read_text(opened_file(file_path), label);
}

measured_text measure_text(const std::string& file_path) {
  return measure_text(opened_file(file_path));
}

}  // namespace habakazu
