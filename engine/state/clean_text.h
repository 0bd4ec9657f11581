#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qm::engine {

// A user's text as the state forms keep it: without control characters (U+0000 to
// U+001F, U+007F to U+009F), at most `limit` characters, and with no white space at
// either end, also where removing a control character or the cut would leave some there.
std::string clean_text(std::string_view text, size_t limit);

}  // namespace qm::engine
