#include "engine/selection.h"

#include <algorithm>

#include "engine/session.h"
#include "engine/session_filters.h"

namespace qm::engine {

std::vector<model::ItemId> ids_arg(const Session& session, const base::JsonValue& args) {
  if (const base::JsonValue* ids = args.find("ids"); ids != nullptr && ids->as_array()) {
    std::vector<model::ItemId> out;
    for (const base::JsonValue& element : *ids->as_array()) {
      if (auto id = element.as_u64()) out.push_back(*id);
    }
    return out;
  }
  if (!session.selection.empty()) return session.selection;
  if (session.focused) return {*session.focused};
  return {};
}

void prune_selection(Session& session) {
  if (!session.data.folders.contains(session.current_folder)) {
    select_default_folder(session);
    return;
  }
  retain_existing_item_ids(session.selection, session.data);
  if (session.focused && !is_item_id(session.data, *session.focused)) {
    session.focused.reset();
    if (!session.selection.empty()) session.focused = session.selection.front();
  }
  std::erase_if(session.clipboard,
                [&](model::ItemId id) { return !session.data.mail.contains(id); });
}

void select_default_folder(Session& session) {
  const model::Mailbox& d = session.data;
  const std::vector<model::Account>& accounts = *d.accounts;
  const model::Account* account = nullptr;
  for (const model::Account& a : accounts) {
    if (a.is_default) {
      account = &a;
      break;
    }
  }
  if (account == nullptr && !accounts.empty()) account = &accounts.front();

  auto first_folder = [&](auto&& pred) -> std::optional<model::FolderId> {
    for (const model::Folder& f : d.folders) {
      if (pred(f)) return f.id;
    }
    return std::nullopt;
  };
  auto is_inbox = [](const model::Folder& f) { return f.role == model::FolderRole::Inbox; };
  std::optional<model::FolderId> chosen;
  if (account != nullptr) {
    chosen = first_folder(
        [&](const model::Folder& f) { return f.account == account->id && is_inbox(f); });
  }
  if (!chosen) chosen = first_folder(is_inbox);
  if (!chosen)
    chosen = first_folder([](const model::Folder& f) { return f.kind == model::FolderKind::Mail; });
  if (!chosen) chosen = first_folder([](const model::Folder&) { return true; });
  session.selection.clear();
  session.focused.reset();
  session.current_folder = chosen.value_or(0);
}

}  // namespace qm::engine
