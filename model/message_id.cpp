#include "model/message_id.h"

#include "base/unicode.h"

namespace qm::model {

std::string_view bare_message_id(std::string_view text) {
  text = base::trim_white_space(text);
  while (!text.empty() && text.front() == '<') text.remove_prefix(1);
  while (!text.empty() && text.back() == '>') text.remove_suffix(1);
  return base::trim_white_space(text);
}

std::string normalize_message_id(std::string_view text) {
  return std::string(bare_message_id(text));
}

}  // namespace qm::model
