#pragma once

// The user's own part of a reply or forward and whether it speaks of an attachment; the
// attachment reminder before sending looks only at that part.

#include <string_view>

namespace qm::engine {

// The text before the first line that opens the quoted original: after its leading
// white space the line starts with "From:", "-----Original Message" or ">", or starts
// with "On " and ends (trailing white space aside) with "wrote:". Empty lines never do.
// The whole text when no line opens it.
std::string_view find_original_message_start(std::string_view body);

// Whether a word of the text (lower-cased in full Unicode) starts with "attach":
// "attached", "Attachment"; not "reattach". A word starts where the character before
// is no letter or digit of any script.
bool mentions_attachment(std::string_view text);

}  // namespace qm::engine
