#include "engine/state/state_entries.h"

#include <algorithm>

namespace qm::engine {
namespace {

bool is_tagged(const std::string& entry) {
  return !entry.empty() && entry.front() == '\x01';
}

// Removes entries the test picks, oldest first, until the list fits the cap.
template <class Pick>
void drop_oldest(std::vector<std::string>& entries, Pick pick) {
  size_t excess = entries.size() > kMaxFolderEntries ? entries.size() - kMaxFolderEntries : 0;
  std::erase_if(entries, [&](const std::string& entry) {
    if (excess == 0 || !pick(entry)) return false;
    --excess;
    return true;
  });
}

}  // namespace

std::optional<std::string_view> tagged_entry(const ViewState& state, uint64_t folder,
                                             std::string_view tag) {
  const auto list = state.collapsed_groups.find(folder);
  if (list == state.collapsed_groups.end()) return std::nullopt;
  for (const std::string& entry : list->second) {
    if (entry.starts_with(tag)) return std::string_view(entry).substr(tag.size());
  }
  return std::nullopt;
}

bool set_tagged_entry(ViewState& state, uint64_t folder, std::string_view tag,
                      std::optional<std::string_view> text) {
  auto list = state.collapsed_groups.find(folder);
  if (list == state.collapsed_groups.end()) {
    if (!text) return false;
    list = state.collapsed_groups.emplace(folder, std::vector<std::string>()).first;
  }
  std::vector<std::string>& entries = list->second;
  const std::vector<std::string> before = entries;
  std::erase_if(entries, [&](const std::string& entry) { return entry.starts_with(tag); });
  if (text) entries.push_back(std::string(tag).append(*text));
  cap_state_entries(entries);
  const bool changed = entries != before;
  if (entries.empty()) state.collapsed_groups.erase(list);
  return changed;
}

void cap_state_entries(std::vector<std::string>& entries) {
  drop_oldest(entries, [](const std::string& entry) { return !is_tagged(entry); });
  drop_oldest(entries, [](const std::string&) { return true; });
}

}  // namespace qm::engine
