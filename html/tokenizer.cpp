#include "html/tokenizer.h"

#include <algorithm>
#include <cstring>

#include "base/utf8.h"
#include "html/char_refs.h"

namespace qm::html {

namespace {

constexpr size_t kMaxNameBytes = 64;
constexpr size_t kMaxAttributes = 128;

bool is_html_space(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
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

std::optional<HtmlToken> HtmlTokenizer::next_token() {
  while (pos_ < input_.size()) {
    if (pending_raw_text_) {
      const PendingRawText pending = std::move(*pending_raw_text_);
      pending_raw_text_.reset();
      if (auto token = read_raw_text(pending)) return token;
      continue;
    }
    if (input_[pos_] == '<') {
      const size_t before = pos_;
      auto token = read_markup();
      if (token) return token;
      if (pos_ != before) continue;  // an unterminated tag consumed the rest of the input
    }
    if (auto token = read_text()) return token;
  }
  return std::nullopt;
}

std::optional<HtmlToken> HtmlTokenizer::read_raw_text(const PendingRawText& pending) {
  if (pending.mode == RawTextMode::Plaintext) {
    TextToken token{std::string(input_.substr(pos_))};
    pos_ = input_.size();
    return token;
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
  if (raw.empty()) return std::nullopt;
  if (pending.mode == RawTextMode::Escapable) {
    return TextToken{decode_char_refs(raw, RefContext::Text)};
  }
  return TextToken{std::string(raw)};
}

HtmlToken HtmlTokenizer::skip_to_after(std::string_view terminator, size_t from, HtmlToken token) {
  const auto found = find_from(input_, from, terminator);
  pos_ = found ? *found + terminator.size() : input_.size();
  return token;
}

// At a "<": a tag, comment, DOCTYPE or CDATA section. Returns nothing, with the position
// unchanged, when the "<" starts text instead.
std::optional<HtmlToken> HtmlTokenizer::read_markup() {
  const size_t rest = input_.size() - pos_;
  if (rest < 2) return std::nullopt;
  const char next = input_[pos_ + 1];

  if (is_ascii_letter(next)) {
    pos_ += 1;
    StartTagToken tag;
    tag.name = read_tag_name(false);
    if (!read_attributes(&tag.attributes, tag.self_closing)) {
      pos_ = input_.size();
      return std::nullopt;
    }
    if (const auto mode = raw_text_mode(tag.name)) {
      pending_raw_text_ = PendingRawText{tag.name, *mode};
    }
    return tag;
  }

  if (next == '/') {
    if (rest < 3) return std::nullopt;  // "</" at the very end is text
    const char after = input_[pos_ + 2];
    if (is_ascii_letter(after)) {
      pos_ += 2;
      EndTagToken tag;
      tag.name = read_tag_name(false);
      bool self_closing = false;
      if (!read_attributes(nullptr, self_closing)) {
        pos_ = input_.size();
        return std::nullopt;
      }
      return tag;
    }
    if (after == '>') {
      pos_ += 3;
      return CommentToken{};
    }
    return skip_to_after(">", pos_ + 2, CommentToken{});
  }

  if (next == '!') {
    const size_t body = pos_ + 2;
    if (input_.substr(body, 2) == "--") {
      const size_t content = body + 2;
      if (input_.substr(content, 1) == ">") {
        pos_ = content + 1;
        return CommentToken{};
      }
      if (input_.substr(content, 2) == "->") {
        pos_ = content + 2;
        return CommentToken{};
      }
      size_t search = content;
      while (auto dashes = find_from(input_, search, "--")) {
        if (input_.substr(*dashes + 2, 1) == ">") {
          pos_ = *dashes + 3;
          return CommentToken{};
        }
        if (input_.substr(*dashes + 2, 2) == "!>") {
          pos_ = *dashes + 4;
          return CommentToken{};
        }
        search = *dashes + 1;
      }
      pos_ = input_.size();
      return CommentToken{};
    }
    if (input_.size() - body >= 7 && starts_with_ignoring_case(input_, body, "doctype")) {
      return skip_to_after(">", body, DoctypeToken{});
    }
    if (starts_with_ignoring_case(input_, body, "[cdata[")) {
      const size_t content = body + 7;
      const auto end = find_from(input_, content, "]]>");
      TextToken token{std::string(input_.substr(content, (end ? *end : input_.size()) - content))};
      pos_ = end ? *end + 3 : input_.size();
      return token;
    }
    return skip_to_after(">", body, CommentToken{});
  }

  if (next == '?') return skip_to_after(">", pos_ + 1, CommentToken{});
  return std::nullopt;
}

std::optional<HtmlToken> HtmlTokenizer::read_text() {
  // The text runs to the next "<" after the first character, which may itself be a "<".
  const void* found = std::memchr(input_.data() + pos_ + 1, '<', input_.size() - pos_ - 1);
  const size_t end =
      found ? static_cast<size_t>(static_cast<const char*>(found) - input_.data()) : input_.size();
  const std::string_view raw = input_.substr(pos_, end - pos_);
  pos_ = end;
  std::string text = decode_char_refs(raw, RefContext::Text);
  if (text.empty()) return std::nullopt;
  return TextToken{std::move(text)};
}

std::string HtmlTokenizer::read_tag_name(bool for_attribute) {
  const size_t start = pos_;
  // Most names are short runs of ASCII letters, digits and dashes: copy those in one go.
  size_t end = pos_;
  while (end < input_.size() && end - start < kMaxNameBytes) {
    const auto c = static_cast<unsigned char>(input_[end]);
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':'))
      break;
    ++end;
  }
  if (end < input_.size()) {
    const char c = input_[end];
    const bool name_ends =
        is_html_space(c) || c == '/' || c == '>' || (for_attribute && c == '=' && end != start);
    if (name_ends) {
      pos_ = end;
      return std::string(input_.substr(start, end - start));
    }
  }

  std::string name(input_.substr(start, end - start));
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
  return name;
}

bool HtmlTokenizer::read_attributes(std::vector<HtmlAttribute>* attributes, bool& self_closing) {
  self_closing = false;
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

    if (attributes != nullptr && attributes->empty()) attributes->reserve(4);
    std::string name = read_tag_name(true);
    while (pos_ < input_.size() && is_html_space(input_[pos_])) ++pos_;
    std::string_view raw_value;
    if (pos_ < input_.size() && input_[pos_] == '=') {
      ++pos_;
      while (pos_ < input_.size() && is_html_space(input_[pos_])) ++pos_;
      if (pos_ >= input_.size()) return false;
      const char first = input_[pos_];
      if (first == '"' || first == '\'') {
        const void* close = std::memchr(input_.data() + pos_ + 1, first, input_.size() - pos_ - 1);
        if (close == nullptr) return false;
        const size_t end = static_cast<size_t>(static_cast<const char*>(close) - input_.data());
        raw_value = input_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
      } else if (first != '>') {
        const size_t start = pos_;
        while (pos_ < input_.size() && !is_html_space(input_[pos_]) && input_[pos_] != '>') ++pos_;
        raw_value = input_.substr(start, pos_ - start);
      }
    }
    if (attributes == nullptr || name.empty() || attributes->size() >= kMaxAttributes) continue;
    const bool seen = std::any_of(attributes->begin(), attributes->end(),
                                  [&](const HtmlAttribute& a) { return a.name == name; });
    if (seen) continue;
    attributes->push_back({std::move(name), decode_char_refs(raw_value, RefContext::Attribute)});
  }
}

}  // namespace qm::html
