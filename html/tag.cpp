#include "html/tag.h"

#include <algorithm>
#include <iterator>

namespace qm::html {

namespace {

// Sorted by bytes, in the order of the enumeration (after `Other`).
constexpr std::string_view kTagNames[] = {
    "a", "abbr", "address", "applet", "area", "article", "aside", "audio", "b", "base",
    "basefont", "bgsound", "big", "blockquote", "body", "br", "button", "canvas", "caption",
    "center", "cite", "code", "col", "colgroup", "datalist", "dd", "del", "details", "dfn",
    "dialog", "dir", "div", "dl", "dt", "em", "embed", "fieldset", "figcaption", "figure",
    "font", "footer", "form", "frame", "frameset", "h1", "h2", "h3", "h4", "h5", "h6", "head",
    "header", "hgroup", "hr", "html", "i", "iframe", "image", "img", "input", "ins", "kbd",
    "keygen", "legend", "li", "link", "listing", "main", "map", "mark", "marquee", "math",
    "menu", "meta", "meter", "nav", "noembed", "noframes", "noscript", "object", "ol",
    "optgroup", "option", "output", "p", "param", "plaintext", "portal", "pre", "progress", "s",
    "samp", "script", "search", "section", "select", "small", "source", "span", "strike",
    "strong", "style", "sub", "summary", "sup", "svg", "table", "tbody", "td", "template",
    "textarea", "tfoot", "th", "thead", "title", "tr", "track", "tt", "u", "ul", "var", "video",
    "wbr", "xml", "xmp",
};

static_assert(std::size(kTagNames) + 1 == kTagCount);

}  // namespace

Tag tag_from_name(std::string_view name) {
  const auto* it = std::lower_bound(std::begin(kTagNames), std::end(kTagNames), name);
  if (it == std::end(kTagNames) || *it != name) return Tag::Other;
  return static_cast<Tag>(it - std::begin(kTagNames) + 1);
}

std::string_view tag_name(Tag tag) {
  const auto index = static_cast<size_t>(tag);
  if (index == 0 || index >= kTagCount) return {};
  return kTagNames[index - 1];
}

}  // namespace qm::html
