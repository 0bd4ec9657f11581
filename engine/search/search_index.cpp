#include "engine/search/search_index.h"

#include <limits>

#include "base/unicode.h"
#include "engine/search/search_state.h"
#include "engine/session.h"
#include "engine/session_hooks.h"
#include "model/overloaded.h"
#include "search/index_refresh.h"
#include "search/query_cache.h"
#include "search/search_scope.h"

namespace qm::engine {

namespace {

// The search text of a search folder and its scope; none for another folder.
const model::Folder* search_folder(const Session& session, model::FolderId id) {
  const model::Folder* folder = session.data.folders.find(id);
  return folder && folder->kind == model::FolderKind::Search ? folder : nullptr;
}

}  // namespace

void index_apply_ops(Session& session, std::span<const store::JournalOp> ops) {
  std::vector<uint64_t> changed;
  bool replaced = false;
  for (const auto& op : ops) {
    std::visit(
        model::Overloaded{[&](const store::PutMail& put) { changed.push_back(put.item.id); },
                          [&](const store::RemoveMail& remove) { changed.push_back(remove.id); },
                          [](const store::PutFolder&) {}, [](const store::RemoveFolder&) {},
                          [&](const store::Replace&) { replaced = true; },
                          // Appointments, contacts, tasks and notes: the full check finds them.
                          [&](const store::PutRecords&) { replaced = true; }},
        op);
  }
  search::index_note_changes(session.search->index, changed, replaced);
}

search::IndexStats refresh_index_locked(const Session& session) {
  IndexLock lock(session);
  search::refresh_index(lock.index(), session.data);
  return search::index_stats(lock.index());
}

uint64_t index_backlog(const Session& session) {
  IndexLock lock(session);
  return search::index_backlog(lock.index(), session.data);
}

int32_t session_offset_min(const Session& session) {
  return session.calendar_offset_min;
}

search::QueryContext query_context(const Session& session) {
  return search::make_query_context(session.data, session.own_addresses, now(session).unix,
                                    session_offset_min(session));
}

std::vector<search::SearchHit> query_index(const Session& session, std::string_view text,
                                           const search::ScopeFilter& scope) {
  const search::QueryContext context = query_context(session);
  IndexLock lock(session);
  return search::query_index(lock.index(), session.data, text, context, scope);
}

search::QueryCounts query_index_counts(const Session& session, std::string_view text,
                                       const search::ScopeFilter& scope) {
  const search::QueryContext context = query_context(session);
  IndexLock lock(session);
  return search::query_index_counts(lock.index(), session.data, text, context, scope);
}

// The view keeps the scope in its own enumeration, value for value the same.
static_assert(static_cast<int>(SearchScope::AllItems) ==
              static_cast<int>(search::SearchScope::AllItems));
static_assert(static_cast<int>(SearchScope::CurrentMailbox) ==
              static_cast<int>(search::SearchScope::CurrentMailbox));

search::SearchScope search_scope(const Session& session) {
  return static_cast<search::SearchScope>(session.view.search_scope);
}

void set_search_scope(Session& session, search::SearchScope scope) {
  session.view.search_scope = static_cast<SearchScope>(scope);
}

search::ScopeFilter search_scope_items(const Session& session) {
  return search::search_scope_items(session.data, session.current_folder, search_scope(session),
                                    session.search->include_deleted);
}

std::vector<uint64_t> current_search_hits(const Session& session) {
  const std::string& text = session.view.search;
  if (base::trim_white_space(text).empty()) return {};
  std::vector<uint64_t> ids;
  for (const auto& hit : query_index(session, text, search_scope_items(session))) {
    ids.push_back(hit.id);
  }
  return ids;
}

bool item_matches_search(const Session& session, const model::MailItem& item,
                         std::string_view text) {
  return search::query_matches_item(search::parse_query(text), search::collect_mail_fields(item),
                                    query_context(session));
}

std::vector<uint64_t> search_folder_items(const Session& session, model::FolderId folder) {
  const model::Folder* f = search_folder(session, folder);
  if (!f) return {};
  std::vector<uint64_t> ids;
  for (const auto& hit : query_index(session, f->search_query.value_or(""),
                                     search::search_folder_scope(session.data, folder))) {
    ids.push_back(hit.id);
  }
  return ids;
}

search::QueryCounts search_folder_hits(const Session& session, model::FolderId folder) {
  const model::Folder* f = search_folder(session, folder);
  if (!f) return {};
  return query_index_counts(session, f->search_query.value_or(""),
                            search::search_folder_scope(session.data, folder));
}

}  // namespace qm::engine
