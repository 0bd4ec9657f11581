// Recurrence rules: no crash; a parsed rule formats and parses back to itself; expansion
// stops at its caps however the rule is built.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/ics/expand.h"
#include "formats/ics/rrule.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::formats;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const auto rule = parse_rrule(in);
  if (!rule) return 0;
  const auto again = parse_rrule(format_rrule(*rule));
  if (!again || *again != *rule) std::abort();
  const int64_t start = 1700000000 + static_cast<int64_t>(size) * 86399;
  const auto occurrences = expand_rrule(
      *rule, start, 3600, [](int64_t wall) { return wall; }, nullptr, start - 86400 * 400,
      start + 86400 * 3650, 500, 2000);
  if (occurrences.size() > 500) std::abort();
  for (size_t i = 1; i < occurrences.size(); ++i) {
    if (occurrences[i].first <= occurrences[i - 1].first) std::abort();
  }
  (void)next_occurrence(*rule, start / 86400);
  return 0;
}
