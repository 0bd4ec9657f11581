#include "engine/name_orders.h"

#include <string>

#include "base/unicode.h"

namespace qm::engine {

bool inbox_first_order(std::string_view a, std::string_view b) {
  const bool a_inbox = base::equals_ignore_ascii_case(a, "inbox");
  const bool b_inbox = base::equals_ignore_ascii_case(b, "inbox");
  if (a_inbox != b_inbox) return a_inbox;
  return a < b;
}

bool name_then_text_order(std::string_view name_a, std::string_view text_a, std::string_view name_b,
                          std::string_view text_b) {
  const std::string lower_a = base::to_lower(name_a);
  const std::string lower_b = base::to_lower(name_b);
  if (lower_a != lower_b) return lower_a < lower_b;
  return text_a < text_b;
}

}  // namespace qm::engine
