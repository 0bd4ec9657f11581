#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "model/mailbox.h"
#include "search/evaluate.h"
#include "search/search_hit.h"
#include "search/search_index.h"
#include "search/search_scope.h"
#include "store/journal_op.h"

// The engine's side of search: the index kept in step with the journal ops of every
// change and refreshed lazily, queries through the answer cache under the index lock, the
// scope of the search box, the current search and search folders. All run on the thread
// that owns the session.
namespace qm::engine {

struct Session;

// Notes which items a change touched: mail ids become pending, anything that changes
// another collection or the whole data set forces a full check. Needs no lock.
void index_apply_ops(Session& session, std::span<const store::JournalOp> ops);

// Refreshes the index under its lock and reports its size.
search::IndexStats refresh_index_locked(const Session& session);
// The indexing work a refresh would do now.
uint64_t index_backlog(const Session& session);

// The session's local time-zone offset: its calendar offset in minutes.
int32_t session_offset_min(const Session& session);
// Own addresses, folders (id, name), the session clock and its offset.
search::QueryContext query_context(const Session& session);

// The ranked hits and the counts of a search text inside a scope, from the refreshed
// index through its answer cache.
std::vector<search::SearchHit> query_index(const Session& session, std::string_view text,
                                           const search::ScopeFilter& scope);
search::QueryCounts query_index_counts(const Session& session, std::string_view text,
                                       const search::ScopeFilter& scope);

// The scope of the search box as the search module names it, and back.
search::SearchScope search_scope(const Session& session);
void set_search_scope(Session& session, search::SearchScope scope);

// The scope of the search box around the current folder.
search::ScopeFilter search_scope_items(const Session& session);
// The ids the current search finds, best first; empty for a blank search text.
std::vector<uint64_t> current_search_hits(const Session& session);
// Whether one message matches a search text, without the index and without scope.
bool item_matches_search(const Session& session, const model::MailItem& item,
                         std::string_view text);

// The items and counts of a search folder; empty for any other folder.
std::vector<uint64_t> search_folder_items(const Session& session, model::FolderId folder);
search::QueryCounts search_folder_hits(const Session& session, model::FolderId folder);

}  // namespace qm::engine
