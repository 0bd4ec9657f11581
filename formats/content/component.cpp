#include "formats/content/component.h"

#include <limits>

#include "base/unicode.h"
#include "formats/text/escapes.h"
#include "formats/text/unfold.h"

namespace qm::formats {

const ContentLine* find_property(const Component& component, std::string_view name) {
  for (const ContentLine& line : component.properties) {
    if (base::equals_ignore_ascii_case(line.name, name)) return &line;
  }
  return nullptr;
}

std::optional<std::string> property_text(const Component& component, std::string_view name) {
  const ContentLine* line = find_property(component, name);
  if (line == nullptr) return std::nullopt;
  return unescape_text_value(line->value);
}

void add_property(Component& component, std::string name,
                  std::vector<std::pair<std::string, std::string>> params, std::string value) {
  component.properties.push_back(
      new_content_line(std::move(name), std::move(params), std::move(value)));
}

std::vector<Component> parse_components(std::string_view text) {
  std::vector<Component> top;
  std::vector<Component> open;
  size_t opened = 0;
  size_t skip_depth = 0;
  const auto close_top = [&] {
    Component done = std::move(open.back());
    open.pop_back();
    (open.empty() ? top : open.back().components).push_back(std::move(done));
  };
  for (const std::string& logical : unfold_lines(text)) {
    std::optional<ContentLine> line = parse_content_line(logical);
    if (!line) continue;
    if (line->name == "BEGIN") {
      if (skip_depth == 0 && opened < kMaxComponentsPerText && open.size() < kMaxOpenComponents) {
        open.push_back({base::ascii_upper(base::trim_white_space(line->value)), {}, {}});
        ++opened;
      } else if (skip_depth < std::numeric_limits<size_t>::max()) {
        ++skip_depth;
      }
    } else if (line->name == "END") {
      if (skip_depth > 0) {
        --skip_depth;
        continue;
      }
      const std::string name = base::ascii_upper(base::trim_white_space(line->value));
      bool found = false;
      for (const Component& component : open) found = found || component.name == name;
      if (!found) continue;
      while (true) {
        const bool last = open.back().name == name;
        close_top();
        if (last) break;
      }
    } else if (skip_depth == 0 && !open.empty() &&
               open.back().properties.size() < kMaxPropertiesPerComponent) {
      open.back().properties.push_back(std::move(*line));
    }
  }
  while (!open.empty()) close_top();
  return top;
}

namespace {

void write_opening(const Component& component, std::string& out) {
  out += "BEGIN:";
  out += component.name;
  out += "\r\n";
  for (const ContentLine& line : component.properties) write_content_line(line, out);
}

}  // namespace

void write_component(const Component& component, std::string& out) {
  struct Frame {
    const Component* component;
    size_t next_child;
  };
  std::vector<Frame> stack;
  write_opening(component, out);
  stack.push_back({&component, 0});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next_child < top.component->components.size()) {
      const Component& child = top.component->components[top.next_child++];
      if (stack.size() >= kMaxWrittenLevels) continue;
      write_opening(child, out);
      stack.push_back({&child, 0});
      continue;
    }
    out += "END:";
    out += top.component->name;
    out += "\r\n";
    stack.pop_back();
  }
}

}  // namespace qm::formats
