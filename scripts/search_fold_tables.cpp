// Writes the character tables of the search fold and tokenizer as C++ source, from the
// Unicode data of the ICU the build links. Run by the build (search/CMakeLists.txt);
// its only argument is the output file.
//
// Tables written:
//   kBaseLetters: letters of U+00C0-U+024F, U+0370-U+03FF and U+1E00-U+1FFF that are
//     their own lower case and decompose canonically into two or more characters,
//     with the first character of that decomposition.
//   kFolds: every character from U+0080 up whose fold differs from itself, with the
//     UTF-8 of its fold (lower case, letter replacements, marks dropped, base letters).
//   kWordRanges: the ranges of characters from U+0080 up that are alphanumeric
//     (Alphabetic, or general category Nd, Nl or No).
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uclean.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

bool is_dropped_mark(UChar32 c) {
  return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE20 && c <= 0xFE2F);
}

const std::map<UChar32, std::u32string> kReplacements = {
    {0xDF, U"ss"},   {0x1E9E, U"ss"}, {0xE6, U"ae"},   {0x153, U"oe"}, {0xF0, U"d"},
    {0x111, U"d"},   {0xF8, U"o"},    {0xFE, U"th"},   {0x127, U"h"},  {0x131, U"i"},
    {0x133, U"ij"},  {0x140, U"l"},   {0x142, U"l"},   {0x167, U"t"},  {0x3C2, U"\u03C3"},
    {0xFB00, U"ff"}, {0xFB01, U"fi"}, {0xFB02, U"fl"},
};

std::u32string to_u32(const icu::UnicodeString& s) {
  std::u32string out;
  for (int32_t i = 0; i < s.length();) {
    const UChar32 c = s.char32At(i);
    out.push_back(static_cast<char32_t>(c));
    i += U16_LENGTH(c);
  }
  return out;
}

std::u32string full_lower(UChar32 c) {
  icu::UnicodeString s(c);
  s.toLower(icu::Locale::getRoot());
  return to_u32(s);
}

std::u32string canonical_decomposition(UChar32 c) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) return {};
  icu::UnicodeString out;
  if (!nfd->getDecomposition(c, out)) return {};
  return to_u32(out);
}

bool in_base_blocks(UChar32 c) {
  return (c >= 0xC0 && c <= 0x24F) || (c >= 0x370 && c <= 0x3FF) || (c >= 0x1E00 && c <= 0x1FFF);
}

bool is_letter(UChar32 c) {
  return (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string escaped(const std::string& bytes) {
  std::string out;
  char buf[8];
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, "\\x%02x", b);
    out += buf;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
    return 2;
  }

  std::map<UChar32, UChar32> base_letters;
  for (UChar32 c = 0xC0; c <= 0x1FFF; ++c) {
    if (!in_base_blocks(c) || !is_letter(c)) continue;
    if (full_lower(c) != std::u32string(1, static_cast<char32_t>(c))) continue;
    const std::u32string d = canonical_decomposition(c);
    if (d.size() >= 2) base_letters[c] = static_cast<UChar32>(d[0]);
  }

  std::vector<std::pair<UChar32, std::string>> folds;
  for (UChar32 c = 0x80; c <= 0x10FFFF; ++c) {
    if (U_IS_SURROGATE(c)) continue;
    const std::u32string lowered =
        c < 0xC0 ? std::u32string(1, static_cast<char32_t>(c)) : full_lower(c);
    std::string out;
    for (char32_t d : lowered) {
      if (d < 0x80) {
        out += static_cast<char>(d);
      } else if (is_dropped_mark(static_cast<UChar32>(d))) {
      } else if (auto r = kReplacements.find(static_cast<UChar32>(d)); r != kReplacements.end()) {
        for (char32_t x : r->second) append_utf8(out, x);
      } else if (auto b = base_letters.find(static_cast<UChar32>(d)); b != base_letters.end()) {
        append_utf8(out, static_cast<char32_t>(b->second));
      } else {
        append_utf8(out, d);
      }
    }
    std::string self;
    append_utf8(self, static_cast<char32_t>(c));
    if (out != self) folds.emplace_back(c, out);
  }

  std::vector<std::pair<UChar32, UChar32>> word_ranges;
  for (UChar32 c = 0x80; c <= 0x10FFFF; ++c) {
    const bool word = u_hasBinaryProperty(c, UCHAR_ALPHABETIC) ||
                      (U_GET_GC_MASK(c) & (U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK)) != 0;
    if (!word) continue;
    if (!word_ranges.empty() && word_ranges.back().second == c - 1) {
      word_ranges.back().second = c;
    } else {
      word_ranges.emplace_back(c, c);
    }
  }

  FILE* f = std::fopen(argv[1], "w");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(f, "// Generated by scripts/search_fold_tables.cpp from ICU %s. Do not edit.\n",
               U_ICU_VERSION);
  std::fprintf(f, "inline constexpr CharPair kBaseLetters[] = {\n");
  for (const auto& [from, to] : base_letters) std::fprintf(f, "    {0x%X, 0x%X},\n", from, to);
  std::fprintf(f, "};\n");
  std::fprintf(f, "inline constexpr FoldEntry kFolds[] = {\n");
  for (const auto& [c, out] : folds) {
    std::fprintf(f, "    {0x%X, %zu, \"%s\"},\n", c, out.size(), escaped(out).c_str());
  }
  std::fprintf(f, "};\n");
  std::fprintf(f, "inline constexpr CharPair kWordRanges[] = {\n");
  for (const auto& [lo, hi] : word_ranges) std::fprintf(f, "    {0x%X, 0x%X},\n", lo, hi);
  std::fprintf(f, "};\n");
  const bool ok = std::fclose(f) == 0;
  u_cleanup();
  return ok ? 0 : 1;
}
