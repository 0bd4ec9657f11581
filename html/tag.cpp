#include "html/tag.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace qm::html {

namespace {

// Sorted by bytes, in the order of the enumeration (after `Other`).
constexpr std::string_view kTagNames[] = {
    "a",        "abbr",     "address",    "applet",   "area",     "article",  "aside",
    "audio",    "b",        "base",       "basefont", "bgsound",  "big",      "blockquote",
    "body",     "br",       "button",     "canvas",   "caption",  "center",   "cite",
    "code",     "col",      "colgroup",   "datalist", "dd",       "del",      "details",
    "dfn",      "dialog",   "dir",        "div",      "dl",       "dt",       "em",
    "embed",    "fieldset", "figcaption", "figure",   "font",     "footer",   "form",
    "frame",    "frameset", "h1",         "h2",       "h3",       "h4",       "h5",
    "h6",       "head",     "header",     "hgroup",   "hr",       "html",     "i",
    "iframe",   "image",    "img",        "input",    "ins",      "kbd",      "keygen",
    "legend",   "li",       "link",       "listing",  "main",     "map",      "mark",
    "marquee",  "math",     "menu",       "meta",     "meter",    "nav",      "noembed",
    "noframes", "noscript", "object",     "ol",       "optgroup", "option",   "output",
    "p",        "param",    "plaintext",  "portal",   "pre",      "progress", "s",
    "samp",     "script",   "search",     "section",  "select",   "small",    "source",
    "span",     "strike",   "strong",     "style",    "sub",      "summary",  "sup",
    "svg",      "table",    "tbody",      "td",       "template", "textarea", "tfoot",
    "th",       "thead",    "title",      "tr",       "track",    "tt",       "u",
    "ul",       "var",      "video",      "wbr",      "xml",      "xmp",
};

static_assert(std::size(kTagNames) + 1 == kTagCount);
static_assert(std::is_sorted(std::begin(kTagNames), std::end(kTagNames)));

// A name of at most 10 bytes as two numbers, so that comparing names takes two comparisons.
struct PackedName {
  uint64_t head = 0;  // bytes 0-7, zero-padded
  uint64_t tail = 0;  // bytes 8-9 and the length
  friend bool operator==(const PackedName&, const PackedName&) = default;
};

constexpr PackedName pack(std::string_view name) {
  PackedName packed;
  for (size_t i = 0; i < name.size() && i < 8; ++i) {
    packed.head |= uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
  }
  for (size_t i = 8; i < name.size() && i < 10; ++i) {
    packed.tail |= uint64_t{static_cast<unsigned char>(name[i])} << (8 * (i - 8));
  }
  packed.tail |= uint64_t{name.size()} << 16;
  return packed;
}

constexpr std::array<PackedName, std::size(kTagNames)> kPackedNames = [] {
  std::array<PackedName, std::size(kTagNames)> packed{};
  for (size_t i = 0; i < std::size(kTagNames); ++i) packed[i] = pack(kTagNames[i]);
  return packed;
}();

// For each first letter, the range of kTagNames that start with it; the names are sorted,
// so each range is contiguous.
struct LetterRange {
  uint8_t begin = 0;
  uint8_t end = 0;
};
constexpr std::array<LetterRange, 26> kByFirstLetter = [] {
  std::array<LetterRange, 26> ranges{};
  for (size_t i = 0; i < std::size(kTagNames); ++i) {
    LetterRange& range = ranges[static_cast<size_t>(kTagNames[i][0] - 'a')];
    if (range.begin == range.end) range.begin = static_cast<uint8_t>(i);
    range.end = static_cast<uint8_t>(i + 1);
  }
  return ranges;
}();

}  // namespace

Tag tag_from_name(std::string_view name) {
  // "blockquote" and "figcaption" are the longest.
  if (name.empty() || name.size() > 10 || name[0] < 'a' || name[0] > 'z') return Tag::Other;
  PackedName packed;
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t bytes[2] = {0, 0};
    std::memcpy(bytes, name.data(), name.size());
    packed = {bytes[0], (bytes[1] & 0xFFFF) | (uint64_t{name.size()} << 16)};
  } else {
    packed = pack(name);
  }
  const LetterRange range = kByFirstLetter[static_cast<size_t>(name[0] - 'a')];
  for (size_t i = range.begin; i < range.end; ++i) {
    if (kPackedNames[i] == packed) return static_cast<Tag>(i + 1);
  }
  return Tag::Other;
}

std::string_view tag_name(Tag tag) {
  const auto index = static_cast<size_t>(tag);
  if (index == 0 || index >= kTagCount) return {};
  return kTagNames[index - 1];
}

}  // namespace qm::html
