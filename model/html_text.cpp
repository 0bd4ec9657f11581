#include "model/html_text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "base/ascii.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::model {
namespace {

// A reference's name between "&" and ";" has at most this many bytes.
constexpr size_t kMaxEntityNameBytes = 10;

constexpr std::array<std::pair<std::string_view, char32_t>, 22> kNamedEntities = {{
    {"lt", U'<'},      {"gt", U'>'},      {"amp", U'&'},     {"quot", U'"'},     {"apos", U'\''},
    {"nbsp", U' '},    {"copy", 0x00A9},  {"reg", 0x00AE},   {"shy", 0x00AD},    {"bull", 0x2022},
    {"euro", 0x20AC},  {"trade", 0x2122}, {"mdash", 0x2014}, {"ndash", 0x2013},  {"lsquo", 0x2018},
    {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"hellip", 0x2026}, {"middot", 0x00B7},
    {"zwj", 0x200D},   {"zwnj", 0x200C},
}};

int digit_value(char c, int radix) {
  const int v = base::hex_digit_value(c);
  return v < radix ? v : -1;
}

// The character of a numeric reference's name ("#65", "#x41"), or none when malformed.
std::optional<char32_t> numeric_reference(std::string_view name) {
  std::string_view digits = name.substr(1);
  int radix = 10;
  if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X')) {
    radix = 16;
    digits.remove_prefix(1);
  }
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;  // at most nine hex digits fit in a name: no overflow
  for (char c : digits) {
    const int d = digit_value(c, radix);
    if (d < 0) return std::nullopt;
    value = value * radix + static_cast<uint64_t>(d);
  }
  if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
    return base::kReplacementChar;
  return static_cast<char32_t>(value);
}

std::optional<char32_t> named_reference(std::string_view name) {
  for (const auto& [n, c] : kNamedEntities)
    if (n == name) return c;
  return std::nullopt;
}

// Elements whose contents are not text.
bool is_raw_text_element(std::string_view name) {
  return name == "head" || name == "style" || name == "title" || name == "script" ||
         name == "template";
}

bool ends_closing_name(std::string_view text, size_t pos) {
  if (pos >= text.size()) return true;
  const char c = text[pos];
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == '/' || c == '>';
}

// Position just after the ">" that ends the closing tag of `name` at or after `from`,
// or npos when there is none.
size_t skip_past_closing_tag(std::string_view html, size_t from, std::string_view name) {
  for (size_t at = html.find("</", from); at != std::string_view::npos;
       at = html.find("</", at + 1)) {
    const size_t name_at = at + 2;
    if (html.size() - name_at < name.size()) return std::string_view::npos;
    if (!base::equals_ignore_ascii_case(html.substr(name_at, name.size()), name)) continue;
    if (!ends_closing_name(html, name_at + name.size())) continue;
    const size_t gt = html.find('>', at);
    return gt == std::string_view::npos ? gt : gt + 1;
  }
  return std::string_view::npos;
}

}  // namespace

void decode_entities(std::string_view text, std::string& out) {
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t amp = text.find('&', pos);
    if (amp == std::string_view::npos) {
      out.append(text.substr(pos));
      return;
    }
    out.append(text.substr(pos, amp - pos));
    const size_t semi = text.substr(amp + 1, kMaxEntityNameBytes + 1).find(';');
    std::optional<char32_t> decoded;
    if (semi != std::string_view::npos && semi > 0) {
      const std::string_view name = text.substr(amp + 1, semi);
      decoded = name[0] == '#' ? numeric_reference(name) : named_reference(name);
    }
    if (decoded) {
      base::append_utf8(out, *decoded);
      pos = amp + 1 + semi + 1;
    } else {
      out += '&';  // literal; what follows is still searched
      pos = amp + 1;
    }
  }
}

std::string html_to_plain_text(std::string_view input) {
  const std::string_view html = base::truncate_utf8(input, kMaxHtmlTextInput);
  std::string out;
  out.reserve(html.size() / 2);
  size_t pos = 0;
  while (true) {
    const size_t lt = html.find('<', pos);
    if (lt == std::string_view::npos) {
      decode_entities(html.substr(pos), out);
      break;
    }
    decode_entities(html.substr(pos, lt - pos), out);
    if (html.substr(lt).starts_with("<!--")) {
      const size_t end = html.find("-->", lt + 4);
      if (end == std::string_view::npos) break;
      pos = end + 3;
      continue;
    }
    const size_t gt = html.find('>', lt + 1);
    if (gt == std::string_view::npos) break;
    const std::string_view inside = html.substr(lt + 1, gt - lt - 1);
    pos = gt + 1;

    std::string name;
    size_t i = inside.find_first_not_of('/');
    for (; i < inside.size() && base::is_ascii_alnum(inside[i]); ++i)
      name += static_cast<char>(inside[i] >= 'A' && inside[i] <= 'Z' ? inside[i] + 32 : inside[i]);

    if (!inside.empty() && (inside.front() == '/' || inside.back() == '/')) {
      if (!name.empty()) out += ' ';
      continue;
    }
    if (is_raw_text_element(name)) {
      out += ' ';
      pos = skip_past_closing_tag(html, pos, name);
      if (pos == std::string_view::npos) break;
      continue;
    }
    if (!name.empty()) out += ' ';
  }
  return out;
}

}  // namespace qm::model
