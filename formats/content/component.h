#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/content/content_line.h"

namespace qm::formats {

// One BEGIN/END block of vCard or iCalendar text.
struct Component {
  std::string name;  // upper case when read: VCALENDAR, VEVENT, VCARD, ...
  std::vector<ContentLine> properties;
  std::vector<Component> components;
};

inline constexpr size_t kMaxOpenComponents = 16;
inline constexpr size_t kMaxComponentsPerText = 200000;
inline constexpr size_t kMaxPropertiesPerComponent = 10000;
inline constexpr size_t kMaxWrittenLevels = 17;

// The component's own first property of that name (ASCII case ignored).
const ContentLine* find_property(const Component& component, std::string_view name);

// The value of find_property, unescaped.
std::optional<std::string> property_text(const Component& component, std::string_view name);

// Appends a property: one value per parameter, the value as given (already escaped).
void add_property(Component& component, std::string name,
                  std::vector<std::pair<std::string, std::string>> params, std::string value);

// The top-level components of a whole text. Never fails: lines that are no properties,
// unmatched END lines and text outside components are dropped; unterminated components are
// kept; blocks beyond the nesting and count limits are skipped whole.
std::vector<Component> parse_components(std::string_view text);

// Appends the component and at most kMaxWrittenLevels levels of its children.
void write_component(const Component& component, std::string& out);

}  // namespace qm::formats
