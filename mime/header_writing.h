#pragma once

// Header lines of outgoing messages: folding at white space and parameter forms.
#include <string>
#include <string_view>
#include <vector>

#include "mime/message.h"

namespace qm::mime {

// "Name: value" folded at white space into lines of at most `width` columns where a
// word allows it; no final line end. A single word longer than the width stays whole.
std::string fold_header(std::string_view name, std::string_view value, size_t width);
// Appends each header folded at 78 columns and ended by CR LF.
void write_header_lines(std::string& out, const std::vector<Header>& headers);
std::string headers_to_text(const std::vector<Header>& headers);
// Every CR and every LF becomes one space.
std::string flatten_line_breaks(std::string_view text);
// One parameter: token, quoted string, RFC 2231 continuations or the RFC 2231 UTF-8
// extended form, with no piece longer than 60 characters.
std::string format_param(std::string_view name, std::string_view value);

}  // namespace qm::mime
