#pragma once

#include <string>
#include <string_view>

namespace qm::html {

// Appends the text for a double-quoted attribute value: '"', '&', '<', '>' and U+00A0
// become references, control characters other than tab and line breaks are dropped, and
// everything else is copied.
void escape_html_attribute(std::string& out, std::string_view text);

// Appends running text: '&', '<', '>' become references, U+00A0 "&nbsp;", a line feed
// "<br>", carriage returns and the other control characters but tab vanish. A space or tab is
// written as "&nbsp;" while `needs_nbsp` is set (which it then clears) and plainly otherwise (which
// sets it), so runs of spaces stay visible; any other character clears it.
void escape_html_text(std::string& out, std::string_view text, bool& needs_nbsp);

// The value rounded to two decimals, without trailing zeros and never with an exponent:
// "12", "10.5", "-3", "6.25" for 6.2499995. The rounding drops what float arithmetic adds
// to converted lengths, so that reading a written page and writing it again gives the same
// text. Zero (after rounding), NaN and infinities give "0".
std::string css_number(float value);

// css_number followed by "px", or "0" alone.
std::string css_px_length(float value);

}  // namespace qm::html
