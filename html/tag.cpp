#include "html/tag.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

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

}  // namespace

Tag tag_from_name(std::string_view name) {
  static const auto* const table = [] {
    auto* map = new std::unordered_map<std::string_view, Tag>();
    for (size_t i = 0; i < std::size(kTagNames); ++i)
      map->emplace(kTagNames[i], static_cast<Tag>(i + 1));
    return map;
  }();
  if (name.size() > 10) return Tag::Other;  // "blockquote" and "figcaption" are the longest
  const auto it = table->find(name);
  return it == table->end() ? Tag::Other : it->second;
}

std::string_view tag_name(Tag tag) {
  const auto index = static_cast<size_t>(tag);
  if (index == 0 || index >= kTagCount) return {};
  return kTagNames[index - 1];
}

}  // namespace qm::html
