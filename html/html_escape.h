#pragma once

#include <string>
#include <string_view>

namespace qm::html {

// Appends the text for a double-quoted attribute value: '"', '&', '<', '>' and U+00A0
// become references; everything else is copied.
void escape_html_attribute(std::string& out, std::string_view text);

// Appends running text: '&', '<', '>' become references, U+00A0 "&nbsp;", a line feed
// "<br>", carriage returns and U+0000 vanish. A space or tab is written as "&nbsp;" while
// `needs_nbsp` is set (which it then clears) and plainly otherwise (which sets it), so runs
// of spaces stay visible; any other character clears it.
void escape_html_text(std::string& out, std::string_view text, bool& needs_nbsp);

// The shortest decimal text that reads back as the same float, never with an exponent:
// "12", "10.5", "-3". Zero, NaN and infinities give "0".
std::string css_number(float value);

// css_number followed by "px", or "0" alone.
std::string css_px_length(float value);

}  // namespace qm::html
