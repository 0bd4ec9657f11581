#pragma once

#include <string>
#include <string_view>

namespace qm::html {

// Plain text as HTML paragraphs ("<p>...</p>\n" each): blank lines separate paragraphs, other
// line ends become "<br>", runs of spaces stay visible, and web and mail addresses become
// links. A fragment without page head or body. Never fails.
std::string write_text_as_html(std::string_view text);

}  // namespace qm::html
