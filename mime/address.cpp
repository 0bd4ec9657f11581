#include "mime/address.h"

#include <cstring>
#include <span>

#include "base/ascii.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "mime/encoded_words.h"

namespace qm::mime {
namespace {

constexpr size_t kMaxTokens = 200'000;
constexpr size_t kMaxAddresses = 10'000;
constexpr size_t kMaxMembers = 10'000;

enum class TokenKind { Atom, QuotedString, Comment, DomainLiteral, Special };

struct Token {
  TokenKind kind;
  std::string text;  // Atom, QuotedString, Comment, DomainLiteral
  char ch = 0;       // Special
  bool space_before = false;
};

using Tokens = std::vector<Token>;
struct Range {
  const Token* begin;
  const Token* end;
  size_t size() const { return static_cast<size_t>(end - begin); }
  bool empty() const { return begin == end; }
  const Token& operator[](size_t i) const { return begin[i]; }
};

// Found with string_view rather than strchr, so that NUL stays an atom character.
constexpr std::string_view kSpecials = ",.:;<>@";
constexpr std::string_view kAtomEnds = "\"(),.:;<>@[\\]";

bool is_special(const Token& t, char c) {
  return t.kind == TokenKind::Special && t.ch == c;
}

// Copies the character at i (a whole UTF-8 sequence) to out and steps past it.
void take_char(std::string_view v, size_t& i, std::string& out) {
  const size_t len = base::utf8_length_at(v, i);
  out.append(v, i, len);
  i += len;
}

bool is_atext(char32_t c) {
  if (base::is_ascii_alnum(c)) return true;
  return c < 0x80 && c != 0 && std::strchr("!#$%&'*+-/=?^_`{|}~", static_cast<char>(c)) != nullptr;
}

Tokens tokenize_address(std::string_view v) {
  Tokens tokens;
  tokens.reserve(std::min<size_t>(v.size() / 4 + 4, kMaxTokens));
  bool space = false;
  size_t i = 0;
  const size_t n = v.size();
  const auto emit = [&](TokenKind kind, std::string text, char ch, bool then_space) {
    tokens.push_back({kind, std::move(text), ch, space});
    space = then_space;
  };
  while (i < n && tokens.size() < kMaxTokens) {
    if (const size_t ws = base::white_space_at(v, i)) {
      i += ws;
      space = true;
      continue;
    }
    const char c = v[i];
    if (c == ')' || c == '\\' || c == ']') {
      ++i;
      space = true;
    } else if (c == '"') {
      ++i;
      std::string text;
      while (i < n) {
        const char d = v[i];
        if (d == '"') {
          ++i;
          break;
        }
        if (d == '\\') {
          ++i;
          if (i < n) take_char(v, i, text);
        } else if (d == '\r' || d == '\n') {
          ++i;
        } else {
          take_char(v, i, text);
        }
      }
      emit(TokenKind::QuotedString, std::move(text), 0, false);
    } else if (c == '(') {
      ++i;
      std::string text;
      int depth = 1;
      while (i < n) {
        const char d = v[i];
        if (d == '\\') {
          ++i;
          if (i < n) take_char(v, i, text);
          continue;
        }
        if (d == '(') {
          ++depth;
        } else if (d == ')') {
          if (--depth == 0) {
            ++i;
            break;
          }
        }
        take_char(v, i, text);
      }
      emit(TokenKind::Comment, std::move(text), 0, true);
    } else if (c == '[') {
      ++i;
      std::string text;
      while (i < n && v[i] != ']') {
        if (const size_t ws = base::white_space_at(v, i)) {
          i += ws;
        } else {
          text += v[i++];
        }
      }
      if (i < n) ++i;
      emit(TokenKind::DomainLiteral, std::move(text), 0, false);
    } else if (kSpecials.find(c) != std::string_view::npos) {
      ++i;
      emit(TokenKind::Special, {}, c, false);
    } else {
      const size_t start = i;
      while (i < n && base::white_space_at(v, i) == 0 &&
             kAtomEnds.find(v[i]) == std::string_view::npos) {
        i += base::utf8_length_at(v, i);
      }
      emit(TokenKind::Atom, std::string(v.substr(start, i - start)), 0, false);
    }
  }
  return tokens;
}

bool is_dot_atom_text(std::string_view s) {
  if (s.empty()) return false;
  size_t piece = 0;
  for (size_t i = 0; i < s.size();) {
    const char32_t c = base::decode_utf8(s, i);
    if (c == '.') {
      if (piece == 0) return false;
      piece = 0;
      continue;
    }
    // White space of any kind needs quotes, or the address would change on the way back.
    if ((c < 0x80 && !is_atext(c)) || base::is_white_space(c)) return false;
    ++piece;
  }
  return piece > 0;
}

// A quoted string after an at sign: no domain is written that way, and a reply would
// carry it to a recipient nobody named.
bool quoted_domain(Range r) {
  bool after_at = false;
  for (const Token* t = r.begin; t != r.end; ++t) {
    if (is_special(*t, '@')) after_at = true;
    if (after_at && t->kind == TokenKind::QuotedString) return true;
  }
  return false;
}

std::string addr_spec_text(Range r) {
  std::string out;
  for (const Token* t = r.begin; t != r.end; ++t) {
    switch (t->kind) {
      case TokenKind::Atom:
        out += t->text;
        break;
      case TokenKind::QuotedString:
        if (is_dot_atom_text(t->text)) {
          out += t->text;
        } else {
          out += '"';
          out += quote_escape(t->text);
          out += '"';
        }
        break;
      case TokenKind::DomainLiteral:
        out += '[';
        out += t->text;
        out += ']';
        break;
      case TokenKind::Special:
        if (t->ch == '.' || t->ch == '@') out += t->ch;
        break;
      case TokenKind::Comment:
        break;
    }
  }
  return out;
}

bool is_plain_addr_spec(Range r) {
  if (r.size() < 2) return false;
  size_t i = 0;
  const auto word = [&](bool atom_only) {
    if (i >= r.size()) return false;
    const TokenKind k = r[i].kind;
    if (k == TokenKind::Atom || (!atom_only && k == TokenKind::QuotedString)) {
      ++i;
      return true;
    }
    return false;
  };
  if (!word(false)) return false;
  while (i < r.size() && is_special(r[i], '.')) {
    ++i;
    if (!word(false)) return false;
  }
  if (i >= r.size() || !is_special(r[i], '@')) return false;
  ++i;
  if (i < r.size() && r[i].kind == TokenKind::DomainLiteral) return i + 1 == r.size();
  if (!word(true)) return false;
  while (i < r.size() && is_special(r[i], '.')) {
    ++i;
    if (!word(true)) return false;
  }
  return i == r.size();
}

// A decoded display name trimmed of white space and of byte-order marks at its start, which
// show nothing and which the decoding of a written name's encoded words would drop.
std::string_view name_text(std::string_view decoded) {
  std::string_view t = base::trim_white_space(decoded);
  while (t.starts_with("\xEF\xBB\xBF")) t = base::trim_white_space(t.substr(3));
  return t;
}

std::optional<std::string> phrase_text(Range r) {
  std::string out;
  for (const Token* t = r.begin; t != r.end; ++t) {
    if (t->kind == TokenKind::Comment) continue;
    if (t->space_before && !out.empty()) out += ' ';
    if (t->kind == TokenKind::Special) {
      out += t->ch;
    } else {
      out += t->text;
    }
  }
  std::string_view text = base::trim_white_space(out);
  const bool one_quoted = r.size() == 1 && r[0].kind == TokenKind::QuotedString;
  if (!one_quoted && text.size() > 1 && text.front() == '\'' && text.back() == '\'') {
    text = base::trim_white_space(text.substr(1, text.size() - 2));
  }
  std::string decoded(name_text(decode_header_text(text)));
  if (decoded.empty()) return std::nullopt;
  return decoded;
}

std::optional<std::string> first_comment_name(const std::vector<std::string>& comments) {
  for (const std::string& c : comments) {
    const std::string_view t = base::trim_white_space(c);
    if (t.empty()) continue;
    std::string decoded(name_text(decode_header_text(t)));
    if (decoded.empty()) return std::nullopt;
    return decoded;
  }
  return std::nullopt;
}

std::optional<Mailbox> parse_mailbox(Range r) {
  std::vector<std::string> comments;
  Tokens without_comments;
  bool has_comment = false;
  for (const Token* t = r.begin; t != r.end; ++t)
    has_comment = has_comment || t->kind == TokenKind::Comment;
  if (has_comment) {
    for (const Token* t = r.begin; t != r.end; ++t) {
      if (t->kind == TokenKind::Comment) {
        comments.push_back(t->text);
      } else {
        without_comments.push_back(*t);
      }
    }
    r = {without_comments.data(), without_comments.data() + without_comments.size()};
  }
  if (r.empty()) return std::nullopt;
  // Tokens without comments: the whole range, or the filtered copy.
  const auto tokens = std::span<const Token>(r.begin, r.size());
  const Range all = r;
  const auto name_or_comment = [&](Range before) {
    std::optional<std::string> name = phrase_text(before);
    if (!name) name = first_comment_name(comments);
    return name;
  };

  for (size_t a = 0; a < tokens.size(); ++a) {
    if (!is_special(tokens[a], '<')) continue;
    size_t close = a + 1;
    while (close < tokens.size() && !is_special(tokens[close], '>')) ++close;
    size_t inner = a + 1;
    for (size_t k = a + 1; k < close; ++k) {
      if (is_special(tokens[k], ':')) inner = k + 1;
    }
    const Range spec{tokens.data() + inner, tokens.data() + close};
    std::string addr = addr_spec_text(spec);
    // Nothing before the at sign: a group or route written inside the brackets.
    if (addr.empty() || addr.front() == '@' || quoted_domain(spec)) return std::nullopt;
    return Mailbox{name_or_comment({tokens.data(), tokens.data() + a}), std::move(addr)};
  }

  size_t m = tokens.size();
  for (size_t k = tokens.size(); k-- > 0;) {
    if (is_special(tokens[k], '@')) {
      m = k;
      break;
    }
  }
  if (m == tokens.size()) return std::nullopt;
  if (is_plain_addr_spec(all)) {
    return Mailbox{first_comment_name(comments), addr_spec_text(all)};
  }
  size_t start = 0;
  for (size_t k = m; k-- > 0;) {
    if (tokens[k].space_before) {
      start = k;
      break;
    }
  }
  size_t end = std::min(m + 1, tokens.size() - 1);
  while (end + 1 < tokens.size() && !tokens[end + 1].space_before) ++end;
  const Range spec{tokens.data() + start, tokens.data() + end + 1};
  if (quoted_domain(spec)) return std::nullopt;
  std::string addr = addr_spec_text(spec);
  const size_t at = addr.find('@');
  if (at == std::string::npos || addr.front() == '@' || addr.back() == '@') return std::nullopt;
  return Mailbox{name_or_comment({tokens.data(), tokens.data() + start}), std::move(addr)};
}

// The index of the token that ends the entry starting at `i` (or the token count).
size_t entry_end(const Tokens& t, size_t i) {
  bool angle = false;
  for (; i < t.size(); ++i) {
    if (is_special(t[i], '<')) angle = true;
    if (is_special(t[i], '>')) angle = false;
    if (is_special(t[i], ';')) return i;
    if (is_special(t[i], ',')) {
      const bool route =
          angle && i + 1 < t.size() && (is_special(t[i + 1], ',') || is_special(t[i + 1], '@'));
      if (!route) return i;
    }
  }
  return t.size();
}

}  // namespace

std::vector<Address> parse_address_list(std::string_view value) {
  const Tokens t = tokenize_address(value);
  const auto range = [&](size_t a, size_t b) { return Range{t.data() + a, t.data() + b}; };
  std::vector<Address> out;
  size_t i = 0;
  while (i < t.size() && out.size() < kMaxAddresses) {
    if (is_special(t[i], ',') || is_special(t[i], ';')) {
      ++i;
      continue;
    }
    size_t c = i;
    while (c < t.size() && (t[c].kind != TokenKind::Special || t[c].ch == '.')) ++c;
    if (c < t.size() && is_special(t[c], ':')) {
      Group group;
      group.name = phrase_text(range(i, c)).value_or("");
      size_t j = c + 1;
      for (;;) {
        const size_t k = entry_end(t, j);
        if (auto mb = parse_mailbox(range(j, k))) {
          if (group.members.size() < kMaxMembers) group.members.push_back(std::move(*mb));
        }
        if (k >= t.size()) {
          i = t.size();
          break;
        }
        if (is_special(t[k], ',')) {
          j = k + 1;
          continue;
        }
        i = k + 1;
        break;
      }
      out.emplace_back(std::move(group));
      continue;
    }
    const size_t k = entry_end(t, i);
    if (auto mb = parse_mailbox(range(i, k))) out.emplace_back(std::move(*mb));
    i = k;
  }
  return out;
}

std::optional<Mailbox> parse_first_mailbox(std::string_view value) {
  for (Address& a : parse_address_list(value)) {
    if (auto* mb = std::get_if<Mailbox>(&a)) return std::move(*mb);
    auto& g = std::get<Group>(a);
    if (!g.members.empty()) return std::move(g.members.front());
  }
  return std::nullopt;
}

std::vector<Mailbox> address_to_mailboxes(const Address& address) {
  if (const auto* mb = std::get_if<Mailbox>(&address)) return {*mb};
  return std::get<Group>(address).members;
}

Mailbox make_mailbox(std::optional<std::string_view> name, std::string_view addr) {
  Mailbox mb;
  if (name && !name->empty()) mb.name = std::string(*name);
  mb.addr = std::string(addr);
  return mb;
}

std::string display_mailbox(const Mailbox& mailbox) {
  if (mailbox.name) return *mailbox.name + " <" + mailbox.addr + ">";
  return mailbox.addr;
}

std::string quote_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string encode_phrase(std::string_view text, bool encoded_words) {
  bool non_printable = false;
  size_t longest = 0, run = 0;
  for (unsigned char c : text) {
    if (c < 0x20 || c > 0x7E) non_printable = true;
    run = c == ' ' ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  const bool marker =
      text.find("=?") != std::string_view::npos || text.find("?=") != std::string_view::npos;
  // A run too long to fold is encoded too, so the header line stays within 998 octets.
  if (encoded_words && (non_printable || marker || longest > kMaxUnfoldableWord)) {
    return encode_as_encoded_words(text, 75);
  }
  bool quote = text.empty() || text.find("=?") != std::string_view::npos ||
               (text.front() == '\'' && text.back() == '\'');
  if (!quote) {
    size_t piece = 0;
    for (size_t i = 0; i < text.size() && !quote;) {
      const char32_t c = base::decode_utf8(text, i);
      if (c == ' ') {
        if (piece == 0) quote = true;
        piece = 0;
        continue;
      }
      ++piece;
      const bool allowed = is_atext(c) || (!encoded_words && c >= 0x80);
      if (!allowed) quote = true;
    }
    if (piece == 0) quote = true;
  }
  if (!quote) return std::string(text);
  std::string flat(text);
  for (char& c : flat) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return '"' + quote_escape(flat) + '"';
}

std::string encode_mailbox(const Mailbox& mailbox, bool encoded_words) {
  const std::string addr = base::remove_controls(mailbox.addr);
  if (mailbox.name) {
    const std::string_view name = base::trim_white_space(*mailbox.name);
    if (!name.empty()) return encode_phrase(name, encoded_words) + " <" + addr + ">";
  }
  if (addr.empty()) return {};
  const Tokens t = tokenize_address(addr);
  if (is_plain_addr_spec({t.data(), t.data() + t.size()})) return addr;
  return "<" + addr + ">";
}

std::string encode_address(const Address& address, bool encoded_words) {
  if (const auto* mb = std::get_if<Mailbox>(&address)) return encode_mailbox(*mb, encoded_words);
  const Group& g = std::get<Group>(address);
  const std::string_view name = base::trim_white_space(g.name);
  std::string out =
      name.empty() ? std::string("undisclosed-recipients") : encode_phrase(name, encoded_words);
  // An encoded word must not touch the colon (RFC 2047, section 5).
  if (out.ends_with("?=")) out += ' ';
  if (g.members.empty()) return out + ":;";
  out += ": ";
  for (size_t i = 0; i < g.members.size(); ++i) {
    if (i > 0) out += ", ";
    out += encode_mailbox(g.members[i], encoded_words);
  }
  out += ';';
  return out;
}

std::string encode_mailbox_list(const std::vector<Address>& list, bool encoded_words) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += ", ";
    out += encode_address(list[i], encoded_words);
  }
  return out;
}

namespace {

// No control character; no < > , ; outside quotes; quotes only around a whole word of the
// local part ("john doe"@example.com, a."b c"@example.com), closed, with only escaped
// quotes inside.
bool writable_address(std::string_view addr) {
  const size_t n = addr.size();
  bool local = true;
  bool word_start = true;
  for (size_t i = 0; i < n;) {
    const char32_t c = base::decode_utf8(addr, i);
    if (base::is_control(c) || c == '<' || c == '>' || c == ',' || c == ';') return false;
    if (c != '"') {
      if (c == '@') local = false;
      word_start = c == '.';
      continue;
    }
    if (!local || !word_start) return false;
    bool closed = false;
    while (i < n && !closed) {
      char32_t d = base::decode_utf8(addr, i);
      if (d == '\\') {
        if (i == n) return false;
        d = base::decode_utf8(addr, i);
      } else {
        closed = d == '"';
      }
      if (base::is_control(d)) return false;
    }
    if (!closed || (i < n && addr[i] != '.' && addr[i] != '@')) return false;
    word_start = false;
  }
  return true;
}

}  // namespace

std::expected<void, MimeError> check_address(std::string_view addr) {
  const bool blank = !addr.empty() && base::trim_white_space(addr).empty();
  if (addr.size() <= kMaxUnfoldableWord && !blank && writable_address(addr)) return {};
  const std::string shown =
      base::remove_controls(base::to_valid_utf8(base::truncate_utf8(addr, 200)));
  return std::unexpected(invalid_address_error(shown));
}

}  // namespace qm::mime
