#pragma once

#include <string_view>

#include "base/unicode.h"

namespace qm::html {

// base::trim_white_space with a shortcut for the common case of a text whose ends are ASCII
// characters other than white space, which CSS and attribute values nearly always are.
inline std::string_view trim(std::string_view text) {
  auto plain = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 && u != ' ' && (u < 0x09 || u > 0x0D);
  };
  if (!text.empty() && plain(text.front()) && plain(text.back())) return text;
  return base::trim_white_space(text);
}

}  // namespace qm::html
