#include "engine/quick_click.h"

#include "base/unicode.h"
#include "engine/derived_options.h"
#include "engine/session.h"

namespace qm::engine {

std::optional<std::string> quick_click_category(const Session& session) {
  const std::vector<model::Category>& categories = *session.data.categories;
  if (categories.empty()) return std::nullopt;
  const std::string option = option_string(session, "advanced.quickClickCategory");
  const std::string_view wanted = base::trim_white_space(option);
  if (!wanted.empty()) {
    for (const model::Category& c : categories) {
      if (base::equals_ignore_ascii_case(base::trim_white_space(c.name), wanted)) return c.name;
    }
  }
  return categories.front().name;
}

}  // namespace qm::engine
