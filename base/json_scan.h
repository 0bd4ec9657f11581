#pragma once

#include <cstddef>

namespace qm::base {

// The length of the longest prefix of [p, end) that a JSON string holds byte for byte:
// complete, valid UTF-8 sequences with no quotation mark, reverse solidus or control
// character (U+0000 to U+001F). The byte after the prefix (if any) is one of those
// three or the start of an invalid or truncated UTF-8 sequence. Scans 16 bytes at a
// time where the processor allows.
size_t json_plain_run(const char* p, const char* end);

}  // namespace qm::base
