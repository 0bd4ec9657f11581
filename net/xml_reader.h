#pragma once

// A small XML reader for autoconfig documents: a tree of elements with attributes and
// text. Comments, processing instructions and declarations are skipped; only the five
// predefined entities and numeric references are resolved; namespace prefixes are
// dropped. Input, depth and element count are bounded (1 MiB, 32 open, 20000).

#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/net_error.h"

namespace qm::net {

struct XmlElement {
  std::string name;                                             // without its prefix
  std::vector<std::pair<std::string, std::string>> attributes;  // in order, duplicates kept
  std::vector<XmlElement> children;
  std::string text;  // character data and CDATA directly inside, white space kept

  // The first child named `name`, or nullptr.
  const XmlElement* child(std::string_view name) const;
  // The value of the first attribute named `name`, or nullptr.
  const std::string* attribute(std::string_view name) const;
};

// The root element; TooLarge "XML document", "too many XML elements" or "XML nested too
// deeply", or Protocol "invalid XML: …". Anything after the root's end is not read.
std::expected<XmlElement, NetError> read_xml(std::string_view bytes);

// Resolves &lt; &gt; &amp; &quot; &apos; and numeric references (at most 11 bytes
// between "&" and ";"); anything else stays as written.
std::string decode_xml_entities(std::string_view text);

}  // namespace qm::net
