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
      : tokenizer_(text), limits_(limits), reopen_budget_(limits.reopen_budget_bytes) {
    // Mail averages a node per few dozen bytes; a guess saves most reallocations.
    tree_.nodes.reserve(std::min(limits.max_nodes, text.size() / 24 + 1));
    tree_.nodes.push_back(HtmlNode{DocumentData{}});
    // The root is entry 0 and never searched, so position 0 also means "not open".
    stack_.push_back({0, id_of(Tag::Other), 0});
    last_open_.assign(kTagCount, 0);
  }

  HtmlTree build() && {
    while (auto token = tokenizer_.next_token()) {
      if (auto* start = std::get_if<StartTagToken>(&*token)) {
        start_tag(std::move(*start));
      } else if (auto* end = std::get_if<EndTagToken>(&*token)) {
        end_tag(end->name);
      } else if (auto* text = std::get_if<TextToken>(&*token)) {
        add_text(std::move(text->text));
      }
    }
    return std::move(tree_);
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
    other_names_.emplace(std::string(name), id);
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

  std::optional<NodeIndex> append_node(NodeData data) {
    if (tree_.nodes.size() >= limits_.max_nodes) return std::nullopt;
    const auto index = static_cast<NodeIndex>(tree_.nodes.size());
    tree_.nodes.push_back(HtmlNode{std::move(data)});
    HtmlNode& parent = tree_.nodes[stack_.back().node];
    if (parent.last_child == kNoNode) {
      parent.first_child = index;
    } else {
      tree_.nodes[parent.last_child].next_sibling = index;
    }
    parent.last_child = index;
    return index;
  }

  void insert_element(std::string name, Tag tag, NameId id, std::vector<HtmlAttribute> attributes,
                      bool push_it) {
    if (push_it && stack_.size() > limits_.max_open_elements) return;
    const auto index = append_node(ElementData{std::move(name), tag, std::move(attributes)});
    if (index && push_it) push(*index, id);
  }

  void start_tag(StartTagToken token) {
    Tag tag = tag_from_name(token.name);
    if (tag == Tag::body) {
      for (auto& attribute : token.attributes) {
        if (body_attribute_names_.insert(attribute.name).second) {
          tree_.body_attributes.push_back(std::move(attribute));
        }
      }
      return;
    }
    if (tag == Tag::image) {
      tag = Tag::img;
      token.name = "img";
    }
    if (in_set(kIgnored, id_of(tag))) return;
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
        if (table == 0) return;  // outside a table the tag is ignored, not its content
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
          insert_element("tr", Tag::tr, id_of(Tag::tr), {}, true);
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

    const NameId id = name_id(token.name, tag, true);
    const bool is_void = in_set(kVoid, id);
    insert_element(std::move(token.name), tag, id, std::move(token.attributes), !is_void);
  }

  void end_tag(const std::string& name) {
    const Tag tag = tag_from_name(name);
    if (in_set(kIgnored, id_of(tag))) return;
    switch (tag) {
      case Tag::p:
        if (const uint32_t p = find_in_scope(id_of(Tag::p), kButtonScope)) close_at(p);
        return;
      case Tag::br:
        append_node(ElementData{"br", Tag::br, {}});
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
      std::string name;
      Tag tag;
      NameId id;
      std::vector<HtmlAttribute> attributes;
    };
    std::vector<Copy> copies;
    if (in_set(kFormatting, stack_[position].name)) {
      for (size_t i = position + 1; i < stack_.size() && copies.size() < kMaxReopened; ++i) {
        if (!in_set(kFormatting, stack_[i].name)) continue;
        const auto& element = std::get<ElementData>(tree_.nodes[stack_[i].node].data);
        Copy copy{element.name, element.tag, stack_[i].name, {}};
        for (const auto& attribute : element.attributes) {
          const size_t cost = attribute.name.size() + attribute.value.size();
          if (cost > reopen_budget_) continue;
          reopen_budget_ -= cost;
          copy.attributes.push_back(attribute);
        }
        copies.push_back(std::move(copy));
      }
    }
    close_at(position);
    for (auto& copy : copies) {
      insert_element(std::move(copy.name), copy.tag, copy.id, std::move(copy.attributes), true);
    }
  }

  void add_text(std::string text) {
    if (text.empty()) return;
    HtmlNode& current = tree_.nodes[stack_.back().node];
    if (current.last_child != kNoNode) {
      if (auto* last = std::get_if<TextData>(&tree_.nodes[current.last_child].data)) {
        last->text += text;
        return;
      }
    }
    append_node(TextData{std::move(text)});
  }

  HtmlTokenizer tokenizer_;
  TreeLimits limits_;
  HtmlTree tree_;
  std::vector<Entry> stack_;
  // For each name, the position of its topmost open element (0: none open).
  std::vector<uint32_t> last_open_;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };
  std::unordered_map<std::string, NameId, NameHash, std::equal_to<>> other_names_;
  // Names already in body_attributes; a list search would make many body tags quadratic.
  std::unordered_set<std::string> body_attribute_names_;
  size_t reopen_budget_;
};

}  // namespace

HtmlTree build_html_tree(std::string_view text, const TreeLimits& limits) {
  return TreeBuilder(text, limits).build();
}

std::optional<std::string_view> element_attribute(const std::vector<HtmlAttribute>& attributes,
                                                  std::string_view name) {
  for (const auto& attribute : attributes) {
    if (attribute.name == name) return std::string_view(attribute.value);
  }
  return std::nullopt;
}

}  // namespace qm::html
