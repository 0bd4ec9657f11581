#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "html/tag.h"
#include "html/tokenizer.h"

namespace qm::html {

using NodeIndex = uint32_t;
inline constexpr NodeIndex kNoNode = UINT32_MAX;

struct DocumentData {};

struct ElementData {
  std::string name;  // lower case, as the tokenizer gives it
  Tag tag = Tag::Other;
  std::vector<HtmlAttribute> attributes;
};

// Never empty; no two text nodes are adjacent children of one parent.
struct TextData {
  std::string text;
};

using NodeData = std::variant<DocumentData, ElementData, TextData>;

// Children are linked by index: a node's children run from `first_child` through
// `next_sibling` to `last_child`, in document order.
struct HtmlNode {
  NodeData data;
  NodeIndex first_child = kNoNode;
  NodeIndex last_child = kNoNode;
  NodeIndex next_sibling = kNoNode;
};

// The element tree of an HTML text. Node 0 is the root (`DocumentData`); nodes are in
// document order, so a node's index is greater than its parent's. There is no html, head or
// body element: the attributes of every body start tag are collected instead.
struct HtmlTree {
  std::vector<HtmlNode> nodes;
  std::vector<HtmlAttribute> body_attributes;  // first occurrence of each name wins
};

// Limits that bound the tree of any input. Only tests choose other values.
struct TreeLimits {
  size_t max_nodes = 1'000'000;  // the root included
  size_t max_open_elements = 256;
  size_t reopen_budget_bytes = 16 * 1024 * 1024;  // attribute bytes copied by reopening
};

enum class NodeKind : uint8_t { Document, Element, Text };

// A node of an HtmlDom: the same as an HtmlNode, with borrowed texts and its attributes kept
// in one list for the whole tree.
struct DomNode {
  std::string_view text;  // an element's name (lower case) or a text node's text
  NodeKind kind = NodeKind::Document;
  Tag tag = Tag::Other;
  uint32_t first_attribute = 0;  // elements: their attributes in HtmlDom::attributes
  uint32_t attribute_count = 0;
  NodeIndex first_child = kNoNode;
  NodeIndex last_child = kNoNode;
  NodeIndex next_sibling = kNoNode;
};

// The element tree of an HtmlTree without a copy of each text: names, texts and attribute
// values are borrowed from the input where they stand there unchanged, else held by the
// tree itself. The input must outlive the tree.
struct HtmlDom {
  std::vector<DomNode> nodes;
  std::vector<AttributeView> attributes;
  std::vector<AttributeView> body_attributes;  // first occurrence of each name wins
  TextArena arena;
  std::deque<std::string> joined_texts;  // text nodes made of several pieces

  std::span<const AttributeView> attributes_of(const DomNode& node) const {
    return std::span<const AttributeView>(attributes).subspan(node.first_attribute,
                                                              node.attribute_count);
  }
};

// Builds the element tree of an HTML text as a browser would for a mail body, simplified:
// block elements close an open paragraph, list items, definition terms and headings close
// their predecessors, cells get an implied row, void elements stay empty, and formatting
// elements that an end tag closes too early are reopened (at most 8 per end tag, their
// attributes within a 16 MiB budget per call). Never fails; an empty text gives the root
// alone. Work is linear in the number of tokens.
HtmlDom build_html_dom(std::string_view text, const TreeLimits& limits = {});

// The same tree with texts of its own.
HtmlTree build_html_tree(std::string_view text, const TreeLimits& limits = {});

// A tree's view of itself; `tree` must outlive it.
HtmlDom borrow_html_tree(const HtmlTree& tree);

// The value of the first attribute named `name` (lower case), or nothing.
std::optional<std::string_view> element_attribute(const std::vector<HtmlAttribute>& attributes,
                                                  std::string_view name);
std::optional<std::string_view> element_attribute(std::span<const AttributeView> attributes,
                                                  AttributeName name);

}  // namespace qm::html
