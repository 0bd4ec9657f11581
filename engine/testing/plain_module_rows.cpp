#include "engine/testing/plain_module_rows.h"

#include <algorithm>

namespace qm::engine::testing {

std::vector<model::ItemId> plain_module_rows(const Session& session, model::FolderId folder) {
  std::vector<model::ItemId> out;
  auto add = [&](const auto& map) {
    for (const auto& record : map) {
      if (record.folder == folder) out.push_back(record.id);
    }
  };
  add(session.data.contacts);
  add(session.data.tasks);
  add(session.data.notes);
  std::sort(out.begin(), out.end());
  return out;
}

void use_plain_module_rows(Session& session) {
  session.hooks.module_folder_item_ids = &plain_module_rows;
}

}  // namespace qm::engine::testing
