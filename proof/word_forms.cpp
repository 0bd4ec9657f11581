#include "proof/word_forms.h"

#include "base/unicode.h"
#include "proof/char_classes.h"

namespace qm::proof {

namespace {

constexpr std::string_view kRightSingleQuote = "\xE2\x80\x99";  // U+2019
constexpr std::string_view kModifierApostrophe = "\xCA\xBC";    // U+02BC

}  // namespace

CaseClass case_class(std::string_view word) {
  size_t pos = 0;
  char32_t first = 0;
  bool found = false;
  while (pos < word.size()) {
    first = next_char(word, pos);
    if (is_letter(first)) {
      found = true;
      break;
    }
  }
  if (!found) return CaseClass::Lower;
  size_t upper = 0;
  size_t lower = 0;
  while (pos < word.size()) {
    const char32_t c = next_char(word, pos);
    if (is_upper(c)) {
      ++upper;
    } else if (is_lower(c)) {
      ++lower;
    }
  }
  if (!is_upper(first)) return upper > 0 ? CaseClass::Mixed : CaseClass::Lower;
  if (upper == 0) return CaseClass::Capitalized;
  return lower > 0 ? CaseClass::Mixed : CaseClass::Upper;
}

std::string capitalize(std::string_view text) {
  if (text.empty()) return {};
  const auto byte = static_cast<unsigned char>(text[0]);
  if (byte < 0x80) {
    std::string out(text);
    if (byte >= 'a' && byte <= 'z') out[0] = static_cast<char>(byte - 32);
    return out;
  }
  size_t pos = 0;
  base::decode_utf8(text, pos);
  return base::to_upper(text.substr(0, pos)) + std::string(text.substr(pos));
}

bool has_typographic_apostrophe(std::string_view text) {
  return text.find(kRightSingleQuote) != std::string_view::npos ||
         text.find(kModifierApostrophe) != std::string_view::npos;
}

std::string normalize_apostrophes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    if (text.substr(pos, 3) == kRightSingleQuote) {
      out += '\'';
      pos += 3;
    } else if (text.substr(pos, 2) == kModifierApostrophe) {
      out += '\'';
      pos += 2;
    } else {
      out += text[pos++];
    }
  }
  return out;
}

}  // namespace qm::proof
