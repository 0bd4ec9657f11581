#pragma once

// Display text of a leaf part: charset chosen from the parameter, an HTML meta sniff or
// a default; CR LF, runs of CR before LF and lone CRs turned into LF; format=flowed
// undone.
#include <optional>
#include <string>
#include <string_view>

#include "mime/message.h"

namespace qm::mime {

// Nothing for a multipart or embedded-message part; any Single body decodes to text.
std::optional<std::string> decode_text_part(const MimePart& part);
// RFC 3676 unflowing; quoted lines come out as the markers, one space and the text.
std::string decode_flowed(std::string_view text, bool delsp);
void push_flowed_line(std::string& out, size_t depth, std::string_view text);

}  // namespace qm::mime
