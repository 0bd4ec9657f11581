#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The one tokenizer of all search text: query words, indexed fields, folder and category
// names, and highlighted text. A word is a run of alphanumeric characters (combining marks
// included once a word has begun); each CJK character is a word of its own. A token is the
// fold of a word's first 64 characters; there are no stop words and no minimum length.
namespace qm::search {

inline constexpr size_t kMaxWordChars = 64;

struct Token {
  std::string text;    // folded, never empty
  uint64_t start = 0;  // byte range of the word in the input text, end exclusive
  uint64_t end = 0;

  friend bool operator==(const Token&, const Token&) = default;
};

// The tokens of a text in text order. Bad bytes count as U+FFFD (not a word character).
std::vector<Token> tokenize(std::string_view text);

// Only the token texts, in order.
std::vector<std::string> token_texts(std::string_view text);

// Where tokenize_into hands its tokens. accepts() is asked before every token; take()
// gets the folded text only when it said yes, and must copy what it keeps.
class TokenSink {
 public:
  virtual bool accepts() = 0;
  virtual void take(std::string_view folded) = 0;

 protected:
  ~TokenSink() = default;
};

// The tokens of tokenize, without ranges, offered one by one to the sink. `scratch` is the
// reused word buffer; it is left empty. The walk always goes to the end of the text.
void tokenize_into(std::string_view text, std::string& scratch, TokenSink& sink);

}  // namespace qm::search
