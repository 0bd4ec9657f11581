#include "engine/session_filters.h"

#include "base/unicode.h"
#include "base/utf8.h"
#include "engine/command_registry.h"

namespace qm::engine {

namespace {

constexpr size_t kMaxSearchChars = 512;

}  // namespace

bool is_item_id(const model::Mailbox& data, model::ItemId id) {
  return data.mail.contains(id) || data.contacts.contains(id) || data.appointments.contains(id) ||
         data.tasks.contains(id) || data.notes.contains(id);
}

void retain_existing_item_ids(std::vector<model::ItemId>& ids, const model::Mailbox& data) {
  std::erase_if(ids, [&](model::ItemId id) { return !is_item_id(data, id); });
}

void retain_registered_command_ids(std::vector<std::string>& ids,
                                   std::span<const CommandSpec> sorted_registry) {
  std::erase_if(
      ids, [&](const std::string& id) { return find_command(sorted_registry, id) == nullptr; });
}

std::vector<std::string> usable_recent_searches(const std::vector<std::string>& texts,
                                                size_t max_count) {
  std::vector<std::string> out;
  for (const std::string& text : texts) {
    if (out.size() >= max_count) break;
    if (base::trim_white_space(text).empty()) continue;
    if (base::count_scalars(text) > kMaxSearchChars) continue;
    out.push_back(text);
  }
  return out;
}

}  // namespace qm::engine
