#include "engine/views/view_items.h"

#include <algorithm>

#include "base/unicode.h"
#include "engine/search/search_index.h"
#include "engine/session.h"
#include "engine/views/list_model.h"
#include "engine/views/view_rules.h"

namespace qm::engine {

model::ViewSettings view_settings_of_folder(const Session& session, model::FolderId folder) {
  const model::ViewSettings* settings = session.data.views.find(folder);
  return settings != nullptr ? *settings : model::ViewSettings{};
}

ViewItems view_items(const Session& session) {
  const ListModel& model = list_model(session);
  ViewItems out{model.settings, {}};
  out.items.reserve(model.items.size());
  for (const ListEntry* entry : model.items) out.items.push_back(entry->item);
  return out;
}

std::vector<const model::MailItem*> messages_by_ids(const Session& session,
                                                    std::span<const model::ItemId> ids) {
  std::vector<const model::MailItem*> out;
  out.reserve(ids.size());
  for (model::ItemId id : ids) {
    if (const model::MailItem* item = session.data.mail.find(id)) out.push_back(item);
  }
  return out;
}

std::vector<std::string> mention_tokens(const Session& session) {
  std::vector<std::string> tokens;
  for (const std::string& address : session.own_addresses) {
    tokens.push_back(address);
    const size_t at = address.find('@');
    if (at != std::string::npos && at > 0) tokens.push_back("@" + address.substr(0, at));
  }
  for (const model::Account& account : *session.data.accounts) {
    const std::string_view name = base::trim_white_space(account.sender_name);
    if (!name.empty()) tokens.push_back("@" + base::to_lower(name));
  }
  return tokens;
}

bool body_mentions(const model::MailItem& item, const std::vector<std::string>& tokens) {
  if (tokens.empty()) return false;
  const std::string body = base::to_lower(model::body_plain_text(item));
  return std::any_of(tokens.begin(), tokens.end(), [&](const std::string& token) {
    return body.find(token) != std::string::npos;
  });
}

ViewSource view_source(const Session& session) {
  const model::Folder* folder = session.data.folders.find(session.current_folder);
  if (folder == nullptr) return ViewSource::None;
  if (!base::trim_white_space(session.view.search).empty()) return ViewSource::Search;
  if (folder->kind == model::FolderKind::Search) return ViewSource::SearchFolder;
  return ViewSource::Folder;
}

ItemTests view_item_tests(const Session& session, model::FolderId folder,
                          const model::ViewSettings& settings, ViewSource source) {
  ItemTests tests;
  tests.folder = folder;
  const model::Folder* f = session.data.folders.find(folder);
  if (source == ViewSource::Folder && f != nullptr && f->role == model::FolderRole::Inbox &&
      settings.focused_inbox) {
    tests.focus = session.view.focused_tab ? model::MailFocus::Focused : model::MailFocus::Other;
  }
  tests.filter = settings.filter;
  if (tests.filter == model::ListFilter::Mentioned) tests.mention_tokens = mention_tokens(session);
  tests.custom = view_custom_filter(session, folder);
  return tests;
}

bool passes_item_tests(const Session& session, const ItemTests& tests,
                       const model::MailItem& item) {
  if (tests.focus && item.focus != *tests.focus) return false;
  switch (tests.filter) {
    case model::ListFilter::All:
      break;
    case model::ListFilter::Unread:
      if (item.read) return false;
      break;
    case model::ListFilter::Flagged:
      if (!std::holds_alternative<model::FlagFlagged>(item.flag)) return false;
      break;
    case model::ListFilter::Mentioned:
      if (!body_mentions(item, tests.mention_tokens)) return false;
      break;
  }
  return !tests.custom || custom_filter_matches(*tests.custom, session, item);
}

}  // namespace qm::engine
