#pragma once

#include <cstdint>
#include <string_view>

namespace qm::html {

// The element names that the tree builder and the conversion treat specially. Every other
// name is `Other`; the tree builder tells those apart by name.
enum class Tag : uint16_t {
  Other,
  a, abbr, address, applet, area, article, aside, audio, b, base, basefont, bgsound, big,
  blockquote, body, br, button, canvas, caption, center, cite, code, col, colgroup, datalist, dd,
  del, details, dfn, dialog, dir, div, dl, dt, em, embed, fieldset, figcaption, figure, font,
  footer, form, frame, frameset, h1, h2, h3, h4, h5, h6, head, header, hgroup, hr, html, i,
  iframe, image, img, input, ins, kbd, keygen, legend, li, link, listing, main, map, mark,
  marquee, math, menu, meta, meter, nav, noembed, noframes, noscript, object, ol, optgroup,
  option, output, p, param, plaintext, portal, pre, progress, s, samp, script, search, section,
  select, small, source, span, strike, strong, style, sub, summary, sup, svg, table, tbody, td,
  template_, textarea, tfoot, th, thead, title, tr, track, tt, u, ul, var, video, wbr, xml, xmp,
};

// The tag of a lower-case element name; `Other` for names outside the list.
Tag tag_from_name(std::string_view name);

// The lower-case name of a tag; empty for `Other`.
std::string_view tag_name(Tag tag);

inline constexpr size_t kTagCount = 126;

}  // namespace qm::html
