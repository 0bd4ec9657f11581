#pragma once

#include <string_view>

// Recognition of the addresses, host names, paths and file names that people paste into
// mail, so that the checker neither flags them nor cuts them apart. Only the text is
// looked at: no word list, no network.
namespace qm::proof {

// True for an e-mail address, a web address ("://", "www.", "mailto:"), a host name with
// a known top-level domain, a path ("/a/b", "~/", "./", "../", "\\\\", "C:\\") or a file
// name with a known extension. A text holding white space never is one.
bool looks_like_address(std::string_view text);

// True when the text, up to its first "/", "?", ":" or "#", is two or more dot-separated
// labels of ASCII letters, digits and "-", the last one a known top-level domain. Callers
// pass lower-case text.
bool is_host_name(std::string_view text);

}  // namespace qm::proof
