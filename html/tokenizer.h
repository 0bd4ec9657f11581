#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qm::html {

// One attribute of a tag: the name lower-cased, the value with character references decoded.
struct HtmlAttribute {
  std::string name;
  std::string value;

  friend bool operator==(const HtmlAttribute&, const HtmlAttribute&) = default;
};

struct StartTagToken {
  std::string name;                       // ASCII lower case, at most 64 bytes of characters
  std::vector<HtmlAttribute> attributes;  // in written order, first of each name, at most 128
  bool self_closing = false;              // the tag ended with "/>"
};

struct EndTagToken {
  std::string name;
};

// Never empty, except for an empty CDATA section or escapable raw text that decodes to
// nothing.
struct TextToken {
  std::string text;
};

struct CommentToken {};
struct DoctypeToken {};

using HtmlToken = std::variant<StartTagToken, EndTagToken, TextToken, CommentToken, DoctypeToken>;

// How the content of an element is read up to its end tag.
enum class RawTextMode {
  Raw,        // script, style, xmp, iframe, noembed, noframes: taken unchanged
  Escapable,  // title, textarea: character references decoded
  Plaintext,  // plaintext: the whole rest of the input
};

// The raw-text mode of an element name (lower case), or nothing for ordinary elements.
std::optional<RawTextMode> raw_text_mode(std::string_view name);

// Splits HTML text into tokens the way a browser reads a mail body, without ever failing:
// malformed markup resolves by fixed rules, a tag still open at the end of the input is
// dropped. Comments and DOCTYPEs are reported without their content; CDATA becomes text.
// The tokenizer borrows the text, which must outlive it.
class HtmlTokenizer {
 public:
  explicit HtmlTokenizer(std::string_view input) : input_(input) {}

  // The next token, or nothing once the input is exhausted.
  std::optional<HtmlToken> next_token();

 private:
  struct PendingRawText {
    std::string name;
    RawTextMode mode;
  };

  std::optional<HtmlToken> read_raw_text(const PendingRawText& pending);
  std::optional<HtmlToken> read_markup();
  std::optional<HtmlToken> read_text();
  std::string read_tag_name(bool for_attribute);
  // Reads the rest of a tag through its ">"; false when the input ends first.
  bool read_attributes(std::vector<HtmlAttribute>* attributes, bool& self_closing);
  HtmlToken skip_to_after(std::string_view terminator, size_t from, HtmlToken token);

  std::string_view input_;
  size_t pos_ = 0;
  std::optional<PendingRawText> pending_raw_text_;
};

// Byte offset of the first occurrence of `pattern` at or after `start`, or nothing.
std::optional<size_t> find_from(std::string_view text, size_t start, std::string_view pattern);

}  // namespace qm::html
