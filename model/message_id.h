#pragma once

#include <string>
#include <string_view>

namespace qm::model {

// The bare form of a message id: white space trimmed, every leading "<" and trailing ">"
// removed, trimmed again. "<<a@b>>" gives "a@b"; "<>" gives the empty text.
std::string normalize_message_id(std::string_view text);
// The same as a view into `text`.
std::string_view bare_message_id(std::string_view text);

}  // namespace qm::model
