#include "render/font_families.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::render {
namespace {

constexpr size_t kMaxListChars = 8192;
constexpr size_t kMaxNames = 64;
constexpr size_t kMaxNameBytes = 32768;
constexpr size_t kMaxNameChars = 128;

constexpr std::string_view kFamilies[] = {"Inter", "Liberation Sans", "Liberation Serif",
                                          "Liberation Mono", "Carlito"};

struct Alias {
  std::string_view key;
  std::string_view family;
};

constexpr Alias kAliases[] = {
    {"inter", "Inter"},
    {"aptos", "Inter"},
    {"aptos display", "Inter"},
    {"aptos narrow", "Inter"},
    {"segoe ui", "Inter"},
    {"segoe ui variable", "Inter"},
    {"segoe ui variable text", "Inter"},
    {"segoe ui variable display", "Inter"},
    {"system-ui", "Inter"},
    {"-apple-system", "Inter"},
    {"blinkmacsystemfont", "Inter"},
    {"ui-sans-serif", "Inter"},
    {"ui-rounded", "Inter"},
    {"sf pro", "Inter"},
    {"sf pro text", "Inter"},
    {"sf pro display", "Inter"},
    {"san francisco", "Inter"},
    {"roboto", "Inter"},
    {"open sans", "Inter"},
    {"noto sans", "Inter"},
    {"ubuntu", "Inter"},
    {"cantarell", "Inter"},
    {"selawik", "Inter"},
    {"carlito", "Carlito"},
    {"calibri", "Carlito"},
    {"candara", "Carlito"},
    {"corbel", "Carlito"},
    {"liberation sans", "Liberation Sans"},
    {"arimo", "Liberation Sans"},
    {"arial", "Liberation Sans"},
    {"arial nova", "Liberation Sans"},
    {"arial narrow", "Liberation Sans"},
    {"arial unicode ms", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"helvetica neue", "Liberation Sans"},
    {"verdana", "Liberation Sans"},
    {"tahoma", "Liberation Sans"},
    {"trebuchet ms", "Liberation Sans"},
    {"ms sans serif", "Liberation Sans"},
    {"lucida sans", "Liberation Sans"},
    {"lucida sans unicode", "Liberation Sans"},
    {"lucida grande", "Liberation Sans"},
    {"century gothic", "Liberation Sans"},
    {"franklin gothic", "Liberation Sans"},
    {"franklin gothic book", "Liberation Sans"},
    {"gill sans", "Liberation Sans"},
    {"gill sans mt", "Liberation Sans"},
    {"dejavu sans", "Liberation Sans"},
    {"sans-serif", "Liberation Sans"},
    {"sans serif", "Liberation Sans"},
    {"liberation serif", "Liberation Serif"},
    {"tinos", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"times new roman", "Liberation Serif"},
    {"georgia", "Liberation Serif"},
    {"cambria", "Liberation Serif"},
    {"constantia", "Liberation Serif"},
    {"garamond", "Liberation Serif"},
    {"book antiqua", "Liberation Serif"},
    {"palatino", "Liberation Serif"},
    {"palatino linotype", "Liberation Serif"},
    {"bookman old style", "Liberation Serif"},
    {"century schoolbook", "Liberation Serif"},
    {"baskerville", "Liberation Serif"},
    {"aptos serif", "Liberation Serif"},
    {"aptos slab", "Liberation Serif"},
    {"rockwell", "Liberation Serif"},
    {"dejavu serif", "Liberation Serif"},
    {"serif", "Liberation Serif"},
    {"ui-serif", "Liberation Serif"},
    {"liberation mono", "Liberation Mono"},
    {"cousine", "Liberation Mono"},
    {"courier", "Liberation Mono"},
    {"courier new", "Liberation Mono"},
    {"consolas", "Liberation Mono"},
    {"lucida console", "Liberation Mono"},
    {"cascadia code", "Liberation Mono"},
    {"cascadia mono", "Liberation Mono"},
    {"aptos mono", "Liberation Mono"},
    {"menlo", "Liberation Mono"},
    {"monaco", "Liberation Mono"},
    {"sf mono", "Liberation Mono"},
    {"dejavu sans mono", "Liberation Mono"},
    {"source code pro", "Liberation Mono"},
    {"monospace", "Liberation Mono"},
    {"ui-monospace", "Liberation Mono"},
};

struct StyleWord {
  std::string_view word;
  uint16_t weight;  // 0: the word sets no weight
  bool italic;
};

constexpr StyleWord kStyleWords[] = {
    {"thin", 100, false},       {"hairline", 100, false},  {"extralight", 200, false},
    {"ultralight", 200, false}, {"light", 300, false},     {"semilight", 350, false},
    {"regular", 400, false},    {"normal", 400, false},    {"book", 400, false},
    {"medium", 500, false},     {"semibold", 600, false},  {"demibold", 600, false},
    {"bold", 700, false},       {"extrabold", 800, false}, {"ultrabold", 800, false},
    {"black", 900, false},      {"heavy", 900, false},     {"extrablack", 950, false},
    {"ultrablack", 950, false}, {"italic", 0, true},       {"oblique", 0, true},
};

const StyleWord* style_word(std::string_view word) {
  for (const StyleWord& s : kStyleWords) {
    if (s.word == word) return &s;
  }
  return nullptr;
}

// Words joined by single spaces, lower-cased, cut to 128 characters.
std::string normalize_name(std::string_view name) {
  std::string joined;
  size_t pos = 0;
  bool pending_space = false;
  while (pos < name.size()) {
    const size_t start = pos;
    const char32_t c = base::decode_utf8(name, pos);
    if (base::is_white_space(c)) {
      pending_space = !joined.empty();
      continue;
    }
    if (pending_space) joined.push_back(' ');
    pending_space = false;
    joined.append(name.substr(start, pos - start));
  }
  std::string lower = base::to_lower(joined);
  lower.resize(base::truncate_scalars(lower, kMaxNameChars).size());
  return lower;
}

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool is_ascii_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// `normalize_name` for ASCII text into a fixed buffer, so comparing allocates nothing.
size_t normalize_ascii(std::string_view name, std::array<char, kMaxNameChars>& out) {
  size_t n = 0;
  bool pending_space = false;
  for (char c : name) {
    if (is_ascii_space(c)) {
      pending_space = n > 0;
      continue;
    }
    if (pending_space) {
      if (n == out.size()) break;
      out[n++] = ' ';
      pending_space = false;
    }
    if (n == out.size()) break;
    out[n++] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return n;
}

std::optional<std::string_view> lookup_family(std::string_view name) {
  for (std::string_view family : kFamilies) {
    if (family_names_equal(name, family)) return family;
  }
  for (const Alias& alias : kAliases) {
    if (alias.key == name) return alias.family;
  }
  return std::nullopt;
}

int hex_value(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

}  // namespace

std::span<const std::string_view> catalog_families() {
  return kFamilies;
}

bool family_names_equal(std::string_view a, std::string_view b) {
  if (a == b) return true;
  if (is_ascii(a) && is_ascii(b)) {
    std::array<char, kMaxNameChars> na, nb;
    const size_t la = normalize_ascii(a, na);
    const size_t lb = normalize_ascii(b, nb);
    return std::string_view(na.data(), la) == std::string_view(nb.data(), lb);
  }
  return normalize_name(a) == normalize_name(b);
}

std::vector<std::string> parse_font_families(std::string_view text) {
  const std::string_view input = base::truncate_scalars(text, kMaxListChars);
  std::vector<std::string> names;
  std::string name;
  auto add = [&] {
    if (names.size() < kMaxNames) {
      std::string normal = normalize_name(name);
      if (!normal.empty()) names.push_back(std::move(normal));
    }
    name.clear();
  };
  char32_t quote = 0;
  size_t pos = 0;
  while (pos < input.size()) {
    const size_t start = pos;
    const char32_t c = base::decode_utf8(input, pos);
    if (c == '\\') {
      if (pos >= input.size()) break;  // a backslash at the very end is dropped
      size_t after = pos;
      const char32_t next = base::decode_utf8(input, after);
      if (hex_value(next) >= 0) {
        char32_t code = 0;
        int digits = 0;
        while (digits < 6 && pos < input.size()) {
          size_t probe = pos;
          const int v = hex_value(base::decode_utf8(input, probe));
          if (v < 0) break;
          code = code * 16 + static_cast<char32_t>(v);
          pos = probe;
          ++digits;
        }
        if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
          code = base::kReplacementChar;
        }
        base::append_utf8(name, code);
        if (pos < input.size()) {
          size_t probe = pos;
          if (base::is_white_space(base::decode_utf8(input, probe))) pos = probe;
        }
      } else if (next == '\n' || next == '\f' || next == '\r') {
        pos = after;
      } else {
        name.append(input.substr(pos, after - pos));
        pos = after;
      }
    } else if (quote == 0 && (c == '"' || c == '\'')) {
      quote = c;
      continue;
    } else if (quote != 0 && c == quote) {
      quote = 0;
      continue;
    } else if (quote == 0 && c == ',') {
      add();
      if (names.size() >= kMaxNames) return names;
      continue;
    } else {
      name.append(input.substr(start, pos - start));
    }
    if (name.size() > kMaxNameBytes) break;
  }
  add();
  return names;
}

std::optional<FamilyMatch> resolve_family_name(std::string_view name) {
  if (!name.empty() && name.back() == ')') {
    if (const size_t open = name.rfind('('); open != std::string_view::npos) {
      name = base::trim_end_white_space(name.substr(0, open));
    }
  }
  if (auto family = lookup_family(name)) return FamilyMatch{*family, false, 400, false};

  std::vector<std::string_view> words;
  for (size_t start = 0;;) {
    const size_t space = name.find(' ', start);
    words.push_back(name.substr(start, space - start));
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  std::optional<uint16_t> weight;
  bool italic = false;
  while (words.size() >= 2) {
    const std::string_view last = words.back();
    if (last.size() < 4 || last.size() > 10) return std::nullopt;
    const StyleWord* counted = style_word(last);
    if (counted == nullptr) return std::nullopt;
    size_t strip = 1;
    if (words.size() >= 3) {
      const std::string_view before = words[words.size() - 2];
      if (before == "extra" || before == "ultra" || before == "semi" || before == "demi") {
        const std::string compound = std::string(before) + std::string(last);
        if (const StyleWord* joined = style_word(compound)) {
          counted = joined;
          strip = 2;
        }
      }
    }
    if (counted->weight != 0 && !weight) weight = counted->weight;
    if (counted->italic) italic = true;
    words.resize(words.size() - strip);
    const std::string_view rest(
        words.front().data(),
        static_cast<size_t>(words.back().data() + words.back().size() - words.front().data()));
    if (auto family = lookup_family(rest)) {
      return FamilyMatch{*family, weight.has_value(), weight.value_or(400), italic};
    }
  }
  return std::nullopt;
}

std::optional<uint16_t> find_face(const FontCatalog& catalog,
                                  std::optional<std::string_view> family, uint16_t weight,
                                  bool italic) {
  const int w = std::clamp<int>(weight, 1, 1000);
  std::optional<uint16_t> best;
  std::tuple<int, int, int, size_t> best_key;
  for (size_t i = 0; i < catalog.faces.size(); ++i) {
    const FontFace& face = catalog.faces[i];
    if (face.fallback_only) continue;
    if (family && !family_names_equal(face.family, *family)) continue;
    const int fw = face.weight;
    int weight_class;
    if (w >= 400 && w <= 500) {
      weight_class = (fw >= w && fw <= 500) ? 0 : (fw < w ? 1 : 2);
    } else if (w < 400) {
      weight_class = fw <= w ? 0 : 1;
    } else {
      weight_class = fw >= w ? 0 : 1;
    }
    std::tuple<int, int, int, size_t> key{face.italic != italic ? 1 : 0, weight_class,
                                          std::abs(fw - w), i};
    if (!best || key < best_key) {
      best = static_cast<uint16_t>(i);
      best_key = key;
    }
  }
  return best;
}

uint16_t resolve_font(const FontCatalog& catalog, std::string_view families, uint16_t weight,
                      bool italic) {
  const uint16_t requested = weight == 0 ? 400 : std::min<uint16_t>(weight, 1000);
  for (const std::string& name : parse_font_families(families)) {
    const auto match = resolve_family_name(name);
    if (!match) continue;
    const uint16_t asked = match->weight_given && requested == 400 ? match->weight : requested;
    if (auto face = find_face(catalog, match->family, asked, italic || match->italic)) {
      return *face;
    }
  }
  if (auto face = find_face(catalog, std::string_view("Inter"), requested, italic)) return *face;
  if (auto face = find_face(catalog, std::nullopt, requested, italic)) return *face;
  return 0;
}

}  // namespace qm::render
