#include "engine/testing/plain_views.h"

#include <algorithm>

namespace qm::engine::testing {

std::vector<model::ItemId> plain_mail_rows(const Session& session) {
  std::vector<model::ItemId> out;
  for (const model::MailItem* item : model::mail_in_folder(session.data, session.current_folder)) {
    out.push_back(item->id);
  }
  return out;
}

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

void use_plain_views(Session& session) {
  session.hooks.view_item_ids = &plain_mail_rows;
  session.hooks.visible_row_ids = &plain_mail_rows;
  session.hooks.module_folder_item_ids = &plain_module_rows;
}

}  // namespace qm::engine::testing
