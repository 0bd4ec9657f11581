#include "compose/body_html.h"

#include <algorithm>
#include <limits>

#include "compose/list_bindings.h"
#include "compose/list_numbering.h"
#include "html/doc_to_html.h"
#include "html/html_escape.h"

namespace qm::compose {
namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

void writer_lists(const BlockList& blocks, unsigned depth, BlockPath& path,
                  std::vector<BlockPath>& out) {
  if (depth > html::kMaxWriterDepth) return;
  uint64_t e = 0;
  for (const Block& b : blocks) {
    path.push_back(e++);
    if (const auto* list = std::get_if<ListBlock>(&b)) {
      out.push_back(path);
      for (uint64_t i = 0; i < list->items.size(); ++i) {
        path.push_back(i);
        writer_lists(list->items[i], depth + 1, path, out);
        path.pop_back();
      }
    } else if (const auto* q = std::get_if<QuoteBlock>(&b)) {
      writer_lists(q->blocks, depth + 1, path, out);
    } else if (const auto* c = std::get_if<ContainerBlock>(&b)) {
      writer_lists(c->blocks, depth + 1, path, out);
    } else if (const auto* t = std::get_if<TableBlock>(&b)) {
      for (uint64_t r = 0; r < t->rows.size(); ++r) {
        for (uint64_t k = 0; k < t->rows[r].size(); ++k) {
          path.push_back(r);
          path.push_back(k);
          writer_lists(t->rows[r][k].blocks, depth + 1, path, out);
          path.resize(path.size() - 2);
        }
      }
    }
    path.pop_back();
  }
}

// The name of a tag: ASCII lower case, without its leading "<", the leading run of
// letters, digits and "/", less a final "/".
std::string tag_name(std::string_view tag) {
  size_t i = 0;
  while (i < tag.size() && tag[i] == '<') ++i;
  std::string name;
  for (; i < tag.size(); ++i) {
    char c = tag[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/')) break;
    name += c;
  }
  // A self-closed tag ("<ul/>") is taken as the opening tag.
  if (name.size() > 1 && name.back() == '/') name.pop_back();
  return name;
}

bool opens_text_block(std::string_view name) {
  static constexpr std::string_view kNames[] = {"p",  "pre", "div", "h1", "h2",
                                                "h3", "h4",  "h5",  "h6"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

struct Frame {
  std::optional<size_t> list;  // index into the descriptions
  uint64_t items = 0;
};

}  // namespace

std::vector<BlockPath> html_list_order(const BlockList& blocks) {
  std::vector<BlockPath> out;
  BlockPath path;
  writer_lists(blocks, 0, path, out);
  return out;
}

std::string compose_body_html(const ComposeWindow& window, std::string_view page) {
  const auto lists = list_descriptions(window);
  if (std::none_of(lists.begin(), lists.end(),
                   [](const auto& l) { return l.format.has_value(); })) {
    return std::string(page);
  }
  // The writer opens lists in document pre-order, as the census lists them, but it also
  // writes lists the census leaves out (deeper or beyond its limit): match them by path.
  const auto order = html_list_order(window.body.blocks);
  const auto description_of = [&](uint64_t tag) -> std::optional<size_t> {
    if (tag >= order.size()) return std::nullopt;
    const auto it =
        std::lower_bound(lists.begin(), lists.end(), order[tag],
                         [](const ListDescription& l, const BlockPath& p) { return l.path < p; });
    if (it == lists.end() || it->path != order[tag]) return std::nullopt;
    return static_cast<size_t>(it - lists.begin());
  };
  std::string out;
  out.reserve(page.size() + 256);
  uint64_t counter = 0;
  std::vector<Frame> frames;
  std::optional<std::string> pending;
  const auto flush = [&] {
    if (!pending) return;
    html::escape_html_attribute(out, *pending);
    out += kNoBreakSpace;
    pending.reset();
  };
  size_t pos = 0;
  while (true) {
    const size_t lt = page.find('<', pos);
    if (lt == std::string_view::npos) {
      out.append(page.substr(pos));
      break;
    }
    out.append(page.substr(pos, lt - pos));
    const size_t gt = page.find('>', lt + 1);
    if (gt == std::string_view::npos) {
      out.append(page.substr(lt));
      break;
    }
    const std::string_view tag = page.substr(lt, gt - lt + 1);
    const std::string name = tag_name(tag);
    if (name == "ul" || name == "ol") {
      const auto list = description_of(counter);
      if (counter < std::numeric_limits<uint64_t>::max()) ++counter;
      frames.push_back({list, 0});
      if (!list || !lists[*list].format) {
        out.append(tag);
      } else {
        const auto css = list_style_css_name(*lists[*list].format);
        std::string_view open = tag;
        while (!open.empty() && open.back() == '>') open.remove_suffix(1);
        while (!open.empty() && open.back() == '/') open.remove_suffix(1);
        out.append(open);
        out += " style=\"list-style-type:";
        out += css ? *css : "none";
        out += "\">";
      }
    } else if (name == "/ul" || name == "/ol") {
      if (!frames.empty()) frames.pop_back();
      pending.reset();
      out.append(tag);
    } else if (name == "li") {
      out.append(tag);
      if (!frames.empty()) {
        Frame& frame = frames.back();
        const uint64_t n = frame.items;
        if (frame.items < std::numeric_limits<uint64_t>::max()) ++frame.items;
        if (frame.list && lists[*frame.list].format &&
            !list_style_css_name(*lists[*frame.list].format)) {
          const ListDescription& list = lists[*frame.list];
          pending = model::multilevel_label(*list.format, item_number(list.start, n),
                                            enclosing_item_numbers(lists, *frame.list));
        }
      }
    } else if (opens_text_block(name)) {
      out.append(tag);
      flush();
    } else {
      flush();
      out.append(tag);
    }
    pos = gt + 1;
  }
  return out;
}

}  // namespace qm::compose
