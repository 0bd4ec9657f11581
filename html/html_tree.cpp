#include "html/html_tree.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace qm::html {

namespace {

// Element names as small numbers: a `Tag` for the names of the list, kTagCount and up for
// the other names met in one parse. Comparing them is what keeps the stack searches cheap.
using NameId = uint32_t;

using TagSet = std::array<bool, kTagCount>;

constexpr TagSet make_set(std::initializer_list<Tag> tags) {
  TagSet set{};
  for (Tag tag : tags) set[static_cast<size_t>(tag)] = true;
  return set;
}

constexpr TagSet kIgnored =
    make_set({Tag::html, Tag::head, Tag::body, Tag::tbody, Tag::thead, Tag::tfoot, Tag::caption,
              Tag::col, Tag::colgroup, Tag::frameset});
constexpr TagSet kParagraphClosers = make_set(
    {Tag::address,  Tag::article,    Tag::aside,  Tag::blockquote, Tag::center, Tag::details,
     Tag::dialog,   Tag::dir,        Tag::div,    Tag::dl,         Tag::dd,     Tag::dt,
     Tag::fieldset, Tag::figcaption, Tag::figure, Tag::footer,     Tag::form,   Tag::header,
     Tag::hgroup,   Tag::hr,         Tag::li,     Tag::listing,    Tag::main,   Tag::menu,
     Tag::nav,      Tag::ol,         Tag::p,      Tag::plaintext,  Tag::pre,    Tag::section,
     Tag::summary,  Tag::table,      Tag::ul,     Tag::xmp,        Tag::h1,     Tag::h2,
     Tag::h3,       Tag::h4,         Tag::h5,     Tag::h6});
constexpr TagSet kHeadings = make_set({Tag::h1, Tag::h2, Tag::h3, Tag::h4, Tag::h5, Tag::h6});
constexpr TagSet kVoid =
    make_set({Tag::area, Tag::base, Tag::basefont, Tag::bgsound, Tag::br, Tag::embed, Tag::frame,
              Tag::hr, Tag::img, Tag::input, Tag::keygen, Tag::link, Tag::meta, Tag::param,
              Tag::source, Tag::track, Tag::wbr});
constexpr TagSet kFormatting = make_set(
    {Tag::a, Tag::b, Tag::big, Tag::code, Tag::del, Tag::em, Tag::font, Tag::i, Tag::ins, Tag::mark,
     Tag::s, Tag::small, Tag::span, Tag::strike, Tag::strong, Tag::sub, Tag::sup, Tag::tt, Tag::u});

constexpr Tag kDefaultScope[] = {Tag::table,   Tag::td,     Tag::th,     Tag::caption,
                                 Tag::marquee, Tag::object, Tag::applet, Tag::template_};
constexpr Tag kButtonScope[] = {Tag::table,   Tag::td,        Tag::th,
                                Tag::caption, Tag::marquee,   Tag::object,
                                Tag::applet,  Tag::template_, Tag::button};
constexpr Tag kHeadingList[] = {Tag::h1, Tag::h2, Tag::h3, Tag::h4, Tag::h5, Tag::h6};
constexpr Tag kTableOnly[] = {Tag::table};
constexpr Tag kListItemScope[] = {Tag::ul, Tag::ol, Tag::table, Tag::td, Tag::th};
constexpr Tag kListItemStops[] = {Tag::ul, Tag::ol, Tag::menu,       Tag::dir,
                                  Tag::td, Tag::th, Tag::blockquote, Tag::table};
constexpr Tag kDefinitionStops[] = {Tag::dl, Tag::td, Tag::th, Tag::blockquote, Tag::table};
constexpr Tag kListItemTargets[] = {Tag::li};
constexpr Tag kDefinitionTargets[] = {Tag::dt, Tag::dd};

constexpr size_t kMaxReopened = 8;

bool in_set(const TagSet& set, NameId id) {
  return id < kTagCount && set[id];
}
NameId id_of(Tag tag) {
  return static_cast<NameId>(tag);
}

class TreeBuilder {
 public:
  TreeBuilder(std::string_view text, const TreeLimits& limits)
      : scanner_(text, dom_.arena), limits_(limits), reopen_budget_(limits.reopen_budget_bytes) {
    // Mail averages a node per few dozen bytes; a guess saves most reallocations.
    dom_.nodes.reserve(std::min(limits.max_nodes, text.size() / 24 + 1));
    dom_.attributes.reserve(text.size() / 48 + 1);
    dom_.nodes.push_back(DomNode{});
    // The root is entry 0 and never searched, so position 0 also means "not open".
    stack_.push_back({0, id_of(Tag::Other), 0});
    last_open_.assign(kTagCount, 0);
  }

  HtmlDom build() && {
    TokenView token;
    while (true) {
      // A start tag's attributes land at the end of the tree's list; an element that takes
      // them keeps them there, any other outcome drops them again.
      const size_t first_attribute = dom_.attributes.size();
      if (!scanner_.next(token, dom_.attributes)) break;
      switch (token.kind) {
        case TokenKind::StartTag:
          if (!start_tag(token.text, first_attribute)) dom_.attributes.resize(first_attribute);
          break;
        case TokenKind::EndTag:
          end_tag(token.text);
          break;
        case TokenKind::Text:
          add_text(token.text);
          break;
        default:
          break;
      }
    }
    return std::move(dom_);
  }

 private:
  struct Entry {
    NodeIndex node;
    NameId name;
    uint32_t previous_same;  // position of the next lower open element of this name, or 0
  };

  NameId name_id(std::string_view name, Tag tag, bool create) {
    if (tag != Tag::Other) return id_of(tag);
    const auto it = other_names_.find(name);
    if (it != other_names_.end()) return it->second;
    if (!create) return id_of(Tag::Other);
    const auto id = static_cast<NameId>(kTagCount + other_names_.size());
    other_names_.emplace(name, id);
    last_open_.push_back(0);
    return id;
  }

  NameId current_name() const { return stack_.back().name; }

  void push(NodeIndex node, NameId name) {
    stack_.push_back({node, name, last_open_[name]});
    last_open_[name] = static_cast<uint32_t>(stack_.size() - 1);
  }

  void pop() {
    const Entry& top = stack_.back();
    last_open_[top.name] = top.previous_same;
    stack_.pop_back();
  }

  // Removes the entry at `position` and every entry above it.
  void close_at(uint32_t position) {
    while (stack_.size() > position) pop();
  }

  uint32_t topmost_of(std::span<const Tag> tags, NameId except = UINT32_MAX) const {
    uint32_t top = 0;
    for (Tag tag : tags) {
      if (id_of(tag) != except) top = std::max(top, last_open_[id_of(tag)]);
    }
    return top;
  }

  // Position of the topmost open element named `name` when no boundary element stands above
  // it; 0 when there is none. The same as walking the stack from the top.
  uint32_t find_in_scope(NameId name, std::span<const Tag> boundaries) const {
    const uint32_t found = last_open_[name];
    if (found == 0) return 0;
    return found > topmost_of(boundaries, name) ? found : 0;
  }

  void close_list_item(std::span<const Tag> targets, std::span<const Tag> stops) {
    const uint32_t target = topmost_of(targets);
    if (target > topmost_of(stops)) close_at(target);
  }

  std::optional<NodeIndex> append_node(const DomNode& node) {
    if (dom_.nodes.size() >= limits_.max_nodes) return std::nullopt;
    const auto index = static_cast<NodeIndex>(dom_.nodes.size());
    dom_.nodes.push_back(node);
    DomNode& parent = dom_.nodes[stack_.back().node];
    if (parent.last_child == kNoNode) {
      parent.first_child = index;
    } else {
      dom_.nodes[parent.last_child].next_sibling = index;
    }
    parent.last_child = index;
    return index;
  }

  // Appends an element whose attributes are the `count` entries of the tree's list from
  // `first`; false when it finds no room.
  bool insert_element(std::string_view name, Tag tag, NameId id, size_t first, size_t count,
                      bool push_it) {
    if (push_it && stack_.size() > limits_.max_open_elements) return false;
    DomNode node;
    node.text = name;
    node.kind = NodeKind::Element;
    node.tag = tag;
    node.first_attribute = static_cast<uint32_t>(first);
    node.attribute_count = static_cast<uint32_t>(count);
    const auto index = append_node(node);
    if (!index) return false;
    if (push_it) push(*index, id);
    return true;
  }

  // Handles a start tag whose attributes stand in the tree's list from `first` on; true
  // when an element keeps them.
  bool start_tag(std::string_view name, size_t first) {
    const size_t count = dom_.attributes.size() - first;
    Tag tag = tag_from_name(name);
    if (tag == Tag::body) {
      for (size_t i = first; i < first + count; ++i) {
        const AttributeView& attribute = dom_.attributes[i];
        if (body_attribute_names_.insert(attribute.name).second) {
          dom_.body_attributes.push_back(attribute);
        }
      }
      return false;
    }
    if (tag == Tag::image) {
      tag = Tag::img;
      name = tag_name(Tag::img);
    }
    if (in_set(kIgnored, id_of(tag))) return false;
    if (in_set(kParagraphClosers, id_of(tag))) {
      if (const uint32_t p = find_in_scope(id_of(Tag::p), kButtonScope)) close_at(p);
    }
    if (in_set(kHeadings, id_of(tag)) && in_set(kHeadings, current_name())) pop();

    switch (tag) {
      case Tag::li:
        close_list_item(kListItemTargets, kListItemStops);
        break;
      case Tag::dd:
      case Tag::dt:
        close_list_item(kDefinitionTargets, kDefinitionStops);
        break;
      case Tag::tr:
      case Tag::td:
      case Tag::th: {
        const uint32_t table = last_open_[id_of(Tag::table)];
        if (table == 0) return false;  // outside a table the tag is ignored, not its content
        if (tag == Tag::tr) {
          close_at(table + 1);
          break;
        }
        uint32_t lowest_row = 0;
        for (uint32_t row = last_open_[id_of(Tag::tr)]; row > table;
             row = stack_[row].previous_same) {
          lowest_row = row;
        }
        if (lowest_row != 0) {
          close_at(lowest_row + 1);
        } else {
          close_at(table + 1);
          insert_element(tag_name(Tag::tr), Tag::tr, id_of(Tag::tr), first, 0, true);
        }
        break;
      }
      case Tag::option:
        if (current_name() == id_of(Tag::option)) pop();
        break;
      case Tag::optgroup:
        if (current_name() == id_of(Tag::option)) pop();
        if (current_name() == id_of(Tag::optgroup)) pop();
        break;
      case Tag::a:
        if (const uint32_t a = find_in_scope(id_of(Tag::a), kDefaultScope)) close_at(a);
        break;
      default:
        break;
    }

    const NameId id = name_id(name, tag, true);
    const bool is_void = in_set(kVoid, id);
    return insert_element(name, tag, id, first, count, !is_void);
  }

  void end_tag(std::string_view name) {
    const Tag tag = tag_from_name(name);
    if (in_set(kIgnored, id_of(tag))) return;
    switch (tag) {
      case Tag::p:
        if (const uint32_t p = find_in_scope(id_of(Tag::p), kButtonScope)) close_at(p);
        return;
      case Tag::br:
        insert_element(tag_name(Tag::br), Tag::br, id_of(Tag::br), dom_.attributes.size(), 0,
                       false);
        return;
      case Tag::h1:
      case Tag::h2:
      case Tag::h3:
      case Tag::h4:
      case Tag::h5:
      case Tag::h6: {
        // Any heading end tag closes whichever heading is open.
        const uint32_t heading = topmost_of(kHeadingList);
        if (heading > topmost_of(kDefaultScope)) close_at(heading);
        return;
      }
      default:
        break;
    }
    const NameId id = name_id(name, tag, false);
    if (id == id_of(Tag::Other)) return;  // no element of this name was ever opened
    std::span<const Tag> boundaries = kDefaultScope;
    if (tag == Tag::table) {
      boundaries = {};
    } else if (tag == Tag::td || tag == Tag::th || tag == Tag::tr) {
      boundaries = kTableOnly;
    } else if (tag == Tag::li) {
      boundaries = kListItemScope;
    }
    const uint32_t found = find_in_scope(id, boundaries);
    if (found == 0) return;
    close_with_reopen(found);
  }

  // Closes the element at `position`; formatting elements closed above it with it are
  // opened again inside its parent, as browsers do for misnested markup.
  void close_with_reopen(uint32_t position) {
    struct Copy {
      NodeIndex node;
      NameId id;
      size_t attribute_count;
    };
    std::array<Copy, kMaxReopened> copies;
    size_t copy_count = 0;
    copied_attributes_.clear();
    if (in_set(kFormatting, stack_[position].name)) {
      for (size_t i = position + 1; i < stack_.size() && copy_count < kMaxReopened; ++i) {
        if (!in_set(kFormatting, stack_[i].name)) continue;
        const DomNode& element = dom_.nodes[stack_[i].node];
        size_t kept = 0;
        for (const AttributeView& attribute : dom_.attributes_of(element)) {
          const size_t cost = attribute.name.size() + attribute.value.size();
          if (cost > reopen_budget_) continue;
          reopen_budget_ -= cost;
          copied_attributes_.push_back(attribute);
          ++kept;
        }
        copies[copy_count++] = {stack_[i].node, stack_[i].name, kept};
      }
    }
    close_at(position);
    size_t next_copied = 0;
    for (size_t c = 0; c < copy_count; ++c) {
      const DomNode& original = dom_.nodes[copies[c].node];
      const size_t first = dom_.attributes.size();
      dom_.attributes.insert(dom_.attributes.end(),
                             copied_attributes_.begin() + static_cast<ptrdiff_t>(next_copied),
                             copied_attributes_.begin() +
                                 static_cast<ptrdiff_t>(next_copied + copies[c].attribute_count));
      next_copied += copies[c].attribute_count;
      if (!insert_element(original.text, original.tag, copies[c].id, first,
                          copies[c].attribute_count, true)) {
        dom_.attributes.resize(first);
      }
    }
  }

  void add_text(std::string_view text) {
    if (text.empty()) return;
    DomNode& current = dom_.nodes[stack_.back().node];
    if (current.last_child != kNoNode && dom_.nodes[current.last_child].kind == NodeKind::Text) {
      // Rare: text split by a comment or by an element that found no room.
      const NodeIndex last = current.last_child;
      std::string* joined;
      if (const auto it = joined_.find(last); it != joined_.end()) {
        joined = it->second;
      } else {
        joined = &dom_.joined_texts.emplace_back(dom_.nodes[last].text);
        joined_.emplace(last, joined);
      }
      joined->append(text);
      dom_.nodes[last].text = *joined;
      return;
    }
    DomNode node;
    node.text = text;
    node.kind = NodeKind::Text;
    append_node(node);
  }

  HtmlDom dom_;
  TokenScanner scanner_;
  TreeLimits limits_;
  std::vector<Entry> stack_;
  // For each name, the position of its topmost open element (0: none open).
  std::vector<uint32_t> last_open_;
  std::unordered_map<std::string_view, NameId> other_names_;
  // Names already in body_attributes; a list search would make many body tags quadratic.
  std::unordered_set<std::string_view> body_attribute_names_;
  std::unordered_map<NodeIndex, std::string*> joined_;
  std::vector<AttributeView> copied_attributes_;
  size_t reopen_budget_;
};

}  // namespace

HtmlDom build_html_dom(std::string_view text, const TreeLimits& limits) {
  return TreeBuilder(text, limits).build();
}

HtmlTree build_html_tree(std::string_view text, const TreeLimits& limits) {
  const HtmlDom dom = build_html_dom(text, limits);
  HtmlTree tree;
  tree.nodes.reserve(dom.nodes.size());
  for (const DomNode& node : dom.nodes) {
    HtmlNode& owned = tree.nodes.emplace_back();
    owned.first_child = node.first_child;
    owned.last_child = node.last_child;
    owned.next_sibling = node.next_sibling;
    if (node.kind == NodeKind::Text) {
      owned.data = TextData{std::string(node.text)};
    } else if (node.kind == NodeKind::Element) {
      ElementData element{std::string(node.text), node.tag, {}};
      for (const AttributeView& a : dom.attributes_of(node)) {
        element.attributes.push_back({std::string(a.name), std::string(a.value)});
      }
      owned.data = std::move(element);
    }
  }
  for (const AttributeView& a : dom.body_attributes) {
    tree.body_attributes.push_back({std::string(a.name), std::string(a.value)});
  }
  return tree;
}

HtmlDom borrow_html_tree(const HtmlTree& tree) {
  HtmlDom dom;
  dom.nodes.reserve(tree.nodes.size());
  auto view_of = [](const HtmlAttribute& a) {
    return AttributeView{a.name, a.value, attribute_name_of(a.name)};
  };
  for (const HtmlNode& node : tree.nodes) {
    DomNode& view = dom.nodes.emplace_back();
    view.first_child = node.first_child;
    view.last_child = node.last_child;
    view.next_sibling = node.next_sibling;
    if (const auto* text = std::get_if<TextData>(&node.data)) {
      view.kind = NodeKind::Text;
      view.text = text->text;
    } else if (const auto* element = std::get_if<ElementData>(&node.data)) {
      view.kind = NodeKind::Element;
      view.text = element->name;
      view.tag = element->tag;
      view.first_attribute = static_cast<uint32_t>(dom.attributes.size());
      view.attribute_count = static_cast<uint32_t>(element->attributes.size());
      for (const HtmlAttribute& a : element->attributes) dom.attributes.push_back(view_of(a));
    }
  }
  for (const HtmlAttribute& a : tree.body_attributes) dom.body_attributes.push_back(view_of(a));
  return dom;
}

std::optional<std::string_view> element_attribute(const std::vector<HtmlAttribute>& attributes,
                                                  std::string_view name) {
  for (const auto& attribute : attributes) {
    if (attribute.name == name) return std::string_view(attribute.value);
  }
  return std::nullopt;
}

std::optional<std::string_view> element_attribute(std::span<const AttributeView> attributes,
                                                  AttributeName name) {
  for (const auto& attribute : attributes) {
    if (attribute.known == name) return attribute.value;
  }
  return std::nullopt;
}

}  // namespace qm::html
