#pragma once

#include <string>
#include <string_view>

namespace qm::net {

// Replaces every occurrence of `placeholder` in `text` by `value` (left to right; the
// value is not searched again).
inline void replace_placeholder(std::string& text, std::string_view placeholder,
                                std::string_view value) {
  for (size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

}  // namespace qm::net
