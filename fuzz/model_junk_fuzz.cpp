// Junk list entries and list text from outside (imported files, command arguments): no
// crash, the lists keep their invariants, and an entry stays itself when normalised again.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "model/junk_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::model;
  if (size == 0) return 0;
  const auto kind = static_cast<JunkListKind>(data[0] % kJunkListKindCount);
  // Outside text is made valid UTF-8 at the boundary before it reaches the model.
  const std::string text =
      qm::base::to_valid_utf8(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

  if (const auto entry = normalize_junk_entry(kind, text)) {
    if (!qm::base::is_valid_utf8(*entry)) std::abort();
    // A stored entry must survive the normalisation of the next profile open unchanged.
    if (normalize_junk_entry(kind, *entry) != entry) std::abort();
  }
  (void)normalize_encoding_name(text);
  (void)parse_junk_level(text);
  (void)junk_list_from_name(text);
  if (const auto domain = domain_of_address(text); domain && domain->empty()) std::abort();

  JunkSettings settings;
  const size_t added = import_junk_list_text(settings, kind, text);
  const auto& list = junk_list(settings, kind);
  if (added != list.size() || list.size() > kMaxJunkListEntries) std::abort();
  if (std::adjacent_find(list.begin(), list.end(), std::greater_equal<>()) != list.end())
    std::abort();
  JunkSettings renormalized = settings;
  normalize_junk_lists(renormalized);
  if (junk_list(renormalized, kind) != list) std::abort();
  const std::vector<std::string> entries = list;
  for (const std::string& entry : entries)
    if (!remove_junk_list_entry(settings, kind, entry)) std::abort();
  if (!junk_list(settings, kind).empty()) std::abort();
  return 0;
}
