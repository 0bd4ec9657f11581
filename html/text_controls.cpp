#include "html/text_controls.h"

namespace qm::html {

std::string_view without_controls(std::string_view text, std::string& scratch,
                                  bool keep_form_feed) {
  size_t i = 0;
  size_t length = 1;
  // Most texts hold no control: find the first one before copying anything.
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 || c == 0x7F || c == 0xC2) && is_dropped_control(text, i, keep_form_feed, length))
      break;
  }
  if (i == text.size()) return text;
  scratch.assign(text.substr(0, i));
  for (i += length; i < text.size(); i += length) {
    if (!is_dropped_control(text, i, keep_form_feed, length))
      scratch.append(text.substr(i, length));
  }
  return scratch;
}

}  // namespace qm::html
