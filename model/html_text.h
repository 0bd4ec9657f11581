#pragma once

// Plain text of HTML without a document tree, for message previews and plain views.

#include <string>
#include <string_view>

namespace qm::model {

// Only this much of an HTML text is read (cut at a character boundary).
inline constexpr size_t kMaxHtmlTextInput = 4 * 1024 * 1024;

// The text of the HTML: tags become one blank each (comments and nameless tags
// nothing), the contents of head, style, title, script and template are dropped,
// character references are decoded. Line breaks and white space of the text stay.
std::string html_to_plain_text(std::string_view html);

// Appends the text with its character references decoded in one pass: numeric ones,
// and a small table of names ("amp", "lt", "nbsp" as a plain blank, …) matched with
// exact case. An unknown or malformed reference stays as written.
void decode_entities(std::string_view text, std::string& out);

}  // namespace qm::model
