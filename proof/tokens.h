#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Cutting a text into the words the checker looks at.
namespace qm::proof {

// One word of a text: byte offsets and a view into the text.
struct Token {
  size_t start = 0;
  size_t end = 0;
  std::string_view text;
};

// The words of a UTF-8 text, in order, never overlapping. The text is cut at white space
// into chunks; a chunk that is an address once brackets, quotation marks and trailing
// punctuation are trimmed is one token; any other chunk is cut at the word boundaries of
// Unicode's word segmentation, and each segment holding a letter or digit is a token.
// Ill-formed bytes are read as U+FFFD.
std::vector<Token> word_tokens(std::string_view text);

}  // namespace qm::proof
