#include "model/message_id.h"

#include "base/unicode.h"

namespace qm::model {

std::string normalize_message_id(std::string_view text) {
  text = base::trim_white_space(text);
  while (!text.empty() && text.front() == '<') text.remove_prefix(1);
  while (!text.empty() && text.back() == '>') text.remove_suffix(1);
  return std::string(base::trim_white_space(text));
}

}  // namespace qm::model
