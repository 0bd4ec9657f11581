#include "html/tokenizer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "base/utf8.h"
#include "html/char_refs.h"
#include "html/tag.h"

namespace qm::html {

namespace {

constexpr size_t kMaxNameBytes = 64;
constexpr size_t kMaxAttributes = 128;

// Byte classes: HTML white space, and the bytes of names that are borrowed as written.
constexpr uint8_t kSpace = 1;
constexpr uint8_t kPlainName = 2;
constexpr std::array<uint8_t, 256> kByteClass = [] {
  std::array<uint8_t, 256> table{};
  for (const unsigned char c : {'\t', '\n', '\f', '\r', ' '}) table[c] = kSpace;
  for (unsigned c = 'a'; c <= 'z'; ++c) table[c] = kPlainName;
  for (unsigned c = '0'; c <= '9'; ++c) table[c] = kPlainName;
  for (const unsigned char c : {'-', '_', ':'}) table[c] = kPlainName;
  return table;
}();

bool is_html_space(char c) {
  return kByteClass[static_cast<unsigned char>(c)] == kSpace;
}

// Whether `text` holds a "&" or U+0000, the bytes that character reference decoding changes.
bool has_reference_bytes(std::string_view text) {
  if (text.empty()) return false;
  return std::memchr(text.data(), '&', text.size()) != nullptr ||
         std::memchr(text.data(), '\0', text.size()) != nullptr;
}
bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char ascii_lower_char(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool starts_with_ignoring_case(std::string_view text, size_t pos, std::string_view lower) {
  if (text.size() - pos < lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i) {
    if (ascii_lower_char(text[pos + i]) != lower[i]) return false;
  }
  return true;
}

// Length of the character that starts with `lead`, counting following continuation bytes.
size_t char_length(std::string_view text, size_t pos) {
  size_t end = pos + 1;
  while (end < text.size() && end - pos < 4 &&
         (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
    ++end;
  }
  return end - pos;
}

}  // namespace

std::optional<RawTextMode> raw_text_mode(std::string_view name) {
  if (name == "script" || name == "style" || name == "xmp" || name == "iframe" ||
      name == "noembed" || name == "noframes") {
    return RawTextMode::Raw;
  }
  if (name == "title" || name == "textarea") return RawTextMode::Escapable;
  if (name == "plaintext") return RawTextMode::Plaintext;
  return std::nullopt;
}

std::optional<size_t> find_from(std::string_view text, size_t start, std::string_view pattern) {
  if (start > text.size()) return std::nullopt;
  const size_t found = text.find(pattern, start);
  if (found == std::string_view::npos) return std::nullopt;
  return found;
}

AttributeName attribute_name_of(std::string_view name) {
  using enum AttributeName;
  switch (name.size()) {
    case 2:
      if (name == "id") return id;
      break;
    case 3:
      if (name == "src") return src;
      if (name == "alt") return alt;
      break;
    case 4:
      if (name == "href") return href;
      if (name == "text") return text;
      if (name == "face") return face;
      if (name == "size") return size;
      break;
    case 5:
      if (name == "style") return style;
      if (name == "class") return class_;
      if (name == "width") return width;
      if (name == "align") return align;
      if (name == "color") return color;
      if (name == "start") return start;
      break;
    case 6:
      if (name == "height") return height;
      if (name == "hidden") return hidden;
      if (name == "border") return border;
      break;
    case 7:
      if (name == "bgcolor") return bgcolor;
      if (name == "colspan") return colspan;
      if (name == "rowspan") return rowspan;
      break;
    default:
      break;
  }
  return Other;
}

std::string_view TokenScanner::decoded(std::string_view raw, RefContext context) {
  if (!has_reference_bytes(raw)) return raw;
  scratch_.clear();
  append_decoded_char_refs(scratch_, raw, context);
  return arena_->store(scratch_);
}

bool TokenScanner::next(TokenView& token, std::vector<AttributeView>& attributes) {
  while (pos_ < input_.size()) {
    if (pending_raw_text_) {
      const PendingRawText pending = *pending_raw_text_;
      pending_raw_text_.reset();
      if (read_raw_text(pending, token)) return true;
      continue;
    }
    if (input_[pos_] == '<') {
      const size_t before = pos_;
      if (read_markup(token, attributes)) return true;
      if (pos_ != before) continue;  // an unterminated tag consumed the rest of the input
    }
    if (read_text(token)) return true;
  }
  return false;
}

bool TokenScanner::read_raw_text(const PendingRawText& pending, TokenView& token) {
  token.kind = TokenKind::Text;
  if (pending.mode == RawTextMode::Plaintext) {
    token.text = input_.substr(pos_);
    pos_ = input_.size();
    return true;
  }
  size_t end = input_.size();
  size_t search = pos_;
  while (auto found = find_from(input_, search, "</")) {
    const size_t after_name = *found + 2 + pending.name.size();
    if (starts_with_ignoring_case(input_, *found + 2, pending.name) &&
        (after_name == input_.size() || is_html_space(input_[after_name]) ||
         input_[after_name] == '/' || input_[after_name] == '>')) {
      end = *found;
      break;
    }
    search = *found + 1;
  }
  const std::string_view raw = input_.substr(pos_, end - pos_);
  pos_ = end;
  if (raw.empty()) return false;
  token.text = pending.mode == RawTextMode::Escapable ? decoded(raw, RefContext::Text) : raw;
  return true;
}

void TokenScanner::skip_to_after(std::string_view terminator, size_t from) {
  const auto found = find_from(input_, from, terminator);
  pos_ = found ? *found + terminator.size() : input_.size();
}

// At a "<": a tag, comment, DOCTYPE or CDATA section. Returns false, with the position
// unchanged, when the "<" starts text instead.
bool TokenScanner::read_markup(TokenView& token, std::vector<AttributeView>& attributes) {
  const size_t rest = input_.size() - pos_;
  if (rest < 2) return false;
  const char next = input_[pos_ + 1];

  if (is_ascii_letter(next)) {
    pos_ += 1;
    token.kind = TokenKind::StartTag;
    token.text = read_tag_name(false);
    const size_t first = attributes.size();
    if (!read_attributes(&attributes, token.self_closing)) {
      attributes.resize(first);
      pos_ = input_.size();
      return false;
    }
    if (const auto mode = raw_text_mode(token.text)) {
      pending_raw_text_ = PendingRawText{tag_name(tag_from_name(token.text)), *mode};
    }
    return true;
  }

  token.self_closing = false;
  if (next == '/') {
    if (rest < 3) return false;  // "</" at the very end is text
    const char after = input_[pos_ + 2];
    if (is_ascii_letter(after)) {
      pos_ += 2;
      token.kind = TokenKind::EndTag;
      token.text = read_tag_name(false);
      bool self_closing = false;
      if (!read_attributes(nullptr, self_closing)) {
        pos_ = input_.size();
        return false;
      }
      return true;
    }
    token.kind = TokenKind::Comment;
    if (after == '>') {
      pos_ += 3;
      return true;
    }
    skip_to_after(">", pos_ + 2);
    return true;
  }

  if (next == '!') {
    const size_t body = pos_ + 2;
    token.kind = TokenKind::Comment;
    if (input_.substr(body, 2) == "--") {
      const size_t content = body + 2;
      if (input_.substr(content, 1) == ">") {
        pos_ = content + 1;
        return true;
      }
      if (input_.substr(content, 2) == "->") {
        pos_ = content + 2;
        return true;
      }
      size_t search = content;
      while (auto dashes = find_from(input_, search, "--")) {
        if (input_.substr(*dashes + 2, 1) == ">") {
          pos_ = *dashes + 3;
          return true;
        }
        if (input_.substr(*dashes + 2, 2) == "!>") {
          pos_ = *dashes + 4;
          return true;
        }
        search = *dashes + 1;
      }
      pos_ = input_.size();
      return true;
    }
    if (input_.size() - body >= 7 && starts_with_ignoring_case(input_, body, "doctype")) {
      token.kind = TokenKind::Doctype;
      skip_to_after(">", body);
      return true;
    }
    if (starts_with_ignoring_case(input_, body, "[cdata[")) {
      const size_t content = body + 7;
      const auto end = find_from(input_, content, "]]>");
      token.kind = TokenKind::Text;
      token.text = input_.substr(content, (end ? *end : input_.size()) - content);
      pos_ = end ? *end + 3 : input_.size();
      return true;
    }
    skip_to_after(">", body);
    return true;
  }

  if (next == '?') {
    token.kind = TokenKind::Comment;
    skip_to_after(">", pos_ + 1);
    return true;
  }
  return false;
}

bool TokenScanner::read_text(TokenView& token) {
  // The text runs to the next "<" after the first character, which may itself be a "<".
  const void* found = std::memchr(input_.data() + pos_ + 1, '<', input_.size() - pos_ - 1);
  const size_t end =
      found ? static_cast<size_t>(static_cast<const char*>(found) - input_.data()) : input_.size();
  const std::string_view raw = input_.substr(pos_, end - pos_);
  pos_ = end;
  const std::string_view text = decoded(raw, RefContext::Text);
  if (text.empty()) return false;
  token.kind = TokenKind::Text;
  token.text = text;
  return true;
}

std::string_view TokenScanner::read_tag_name(bool for_attribute) {
  const size_t start = pos_;
  // Most names are short runs of ASCII letters, digits and dashes: borrow those.
  size_t end = pos_;
  const size_t limit = std::min(input_.size(), start + kMaxNameBytes);
  while (end < limit && kByteClass[static_cast<unsigned char>(input_[end])] == kPlainName) ++end;
  if (end < input_.size()) {
    const char c = input_[end];
    const bool name_ends =
        is_html_space(c) || c == '/' || c == '>' || (for_attribute && c == '=' && end != start);
    if (name_ends) {
      pos_ = end;
      return input_.substr(start, end - start);
    }
  }

  std::string& name = scratch_;
  name.assign(input_.substr(start, end - start));
  pos_ = end;
  while (pos_ < input_.size()) {
    const char c = input_[pos_];
    if (is_html_space(c) || c == '/' || c == '>') break;
    if (for_attribute && c == '=' && pos_ != start) break;
    const size_t length = char_length(input_, pos_);
    if (name.size() < kMaxNameBytes) {
      if (c == '\0') {
        base::append_utf8(name, 0xFFFD);
      } else if (length == 1) {
        name.push_back(ascii_lower_char(c));
      } else {
        name.append(input_.substr(pos_, length));
      }
    }
    pos_ += length;
  }
  return arena_->store(name);
}

bool TokenScanner::read_attributes(std::vector<AttributeView>* attributes, bool& self_closing) {
  self_closing = false;
  const size_t first = attributes != nullptr ? attributes->size() : 0;
  while (true) {
    while (pos_ < input_.size() && is_html_space(input_[pos_])) ++pos_;
    if (pos_ >= input_.size()) return false;
    const char c = input_[pos_];
    if (c == '/') {
      ++pos_;
      if (pos_ < input_.size() && input_[pos_] == '>') {
        ++pos_;
        self_closing = true;
        return true;
      }
      continue;
    }
    if (c == '>') {
      ++pos_;
      return true;
    }

    const std::string_view name = read_tag_name(true);
    while (pos_ < input_.size() && is_html_space(input_[pos_])) ++pos_;
    std::string_view raw_value;
    if (pos_ < input_.size() && input_[pos_] == '=') {
      ++pos_;
      while (pos_ < input_.size() && is_html_space(input_[pos_])) ++pos_;
      if (pos_ >= input_.size()) return false;
      const char quote = input_[pos_];
      if (quote == '"' || quote == '\'') {
        const void* close = std::memchr(input_.data() + pos_ + 1, quote, input_.size() - pos_ - 1);
        if (close == nullptr) return false;
        const size_t end = static_cast<size_t>(static_cast<const char*>(close) - input_.data());
        raw_value = input_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
      } else if (quote != '>') {
        const size_t start = pos_;
        while (pos_ < input_.size() && !is_html_space(input_[pos_]) && input_[pos_] != '>') ++pos_;
        raw_value = input_.substr(start, pos_ - start);
      }
    }
    if (attributes == nullptr || name.empty() || attributes->size() - first >= kMaxAttributes) {
      continue;
    }
    const bool seen = std::any_of(attributes->begin() + static_cast<ptrdiff_t>(first),
                                  attributes->end(),
                                  [&](const AttributeView& a) { return a.name == name; });
    if (seen) continue;
    attributes->push_back(
        {name, decoded(raw_value, RefContext::Attribute), attribute_name_of(name)});
  }
}

std::optional<HtmlToken> HtmlTokenizer::next_token() {
  TokenView token;
  attributes_.clear();
  if (!scanner_.next(token, attributes_)) return std::nullopt;
  switch (token.kind) {
    case TokenKind::StartTag: {
      StartTagToken tag{std::string(token.text), {}, token.self_closing};
      tag.attributes.reserve(attributes_.size());
      for (const AttributeView& a : attributes_) {
        tag.attributes.push_back({std::string(a.name), std::string(a.value)});
      }
      return tag;
    }
    case TokenKind::EndTag:
      return EndTagToken{std::string(token.text)};
    case TokenKind::Text:
      return TextToken{std::string(token.text)};
    case TokenKind::Comment:
      return CommentToken{};
    case TokenKind::Doctype:
      return DoctypeToken{};
  }
  return std::nullopt;
}

}  // namespace qm::html
