#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "html/char_refs.h"
#include "html/text_arena.h"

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

// The attribute names that styles and conversion read, told apart once when a tag is read.
// The first twelve are those that decide an element's style, in this order.
enum class AttributeName : uint8_t {
  bgcolor,
  align,
  text,
  width,
  height,
  hidden,
  style,
  id,
  class_,
  face,
  size,
  color,
  href,
  src,
  alt,
  colspan,
  rowspan,
  start,
  border,
  Other,
};
inline constexpr size_t kStyleAttributeCount = 12;

// The known name of a lower-case attribute name, `Other` for the rest.
AttributeName attribute_name_of(std::string_view name);

// An attribute as read: the same name and value as HtmlAttribute, borrowed from the input or
// from the arena of the parse.
struct AttributeView {
  std::string_view name;
  std::string_view value;
  AttributeName known = AttributeName::Other;
};

enum class TokenKind : uint8_t { StartTag, EndTag, Text, Comment, Doctype };

// A token as read: `text` is the lower-case tag name or the text.
struct TokenView {
  TokenKind kind = TokenKind::Text;
  std::string_view text;
  bool self_closing = false;
};

// Splits HTML text into tokens the way a browser reads a mail body, without ever failing:
// malformed markup resolves by fixed rules, a tag still open at the end of the input is
// dropped. Comments and DOCTYPEs are reported without their content; CDATA becomes text.
// Texts are borrowed from the input where they stand there unchanged and stored in `arena`
// otherwise; the input and the arena must outlive every view handed out.
class TokenScanner {
 public:
  TokenScanner(std::string_view input, TextArena& arena) : input_(input), arena_(&arena) {}

  // Reads the next token into `token` and a start tag's attributes (at most 128, the first
  // of each name, in written order) onto the end of `attributes`; false once the input is
  // exhausted.
  bool next(TokenView& token, std::vector<AttributeView>& attributes);

 private:
  struct PendingRawText {
    std::string_view name;  // a static spelling
    RawTextMode mode;
  };

  bool read_raw_text(const PendingRawText& pending, TokenView& token);
  bool read_markup(TokenView& token, std::vector<AttributeView>& attributes);
  bool read_text(TokenView& token);
  std::string_view read_tag_name(bool for_attribute);
  // Reads the rest of a tag through its ">"; false when the input ends first. Attributes
  // are appended when `attributes` is given.
  bool read_attributes(std::vector<AttributeView>* attributes, bool& self_closing);
  void skip_to_after(std::string_view terminator, size_t from);
  // The text with its character references decoded: borrowed when nothing changes.
  std::string_view decoded(std::string_view raw, RefContext context);

  std::string_view input_;
  size_t pos_ = 0;
  std::optional<PendingRawText> pending_raw_text_;
  TextArena* arena_;
  std::string scratch_;
};

// The same tokens with texts of their own, one at a time.
class HtmlTokenizer {
 public:
  explicit HtmlTokenizer(std::string_view input) : scanner_(input, arena_) {}
  HtmlTokenizer(const HtmlTokenizer&) = delete;
  HtmlTokenizer& operator=(const HtmlTokenizer&) = delete;

  // The next token, or nothing once the input is exhausted.
  std::optional<HtmlToken> next_token();

 private:
  TextArena arena_;
  TokenScanner scanner_;
  std::vector<AttributeView> attributes_;
};

// Byte offset of the first occurrence of `pattern` at or after `start`, or nothing.
std::optional<size_t> find_from(std::string_view text, size_t start, std::string_view pattern);

}  // namespace qm::html
