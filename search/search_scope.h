#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "model/mailbox.h"
#include "search/evaluate.h"

// Which folders and item kinds a search covers: the search box's scopes and the fixed
// scope of a search folder.
namespace qm::search {

enum class SearchScope : uint8_t {
  CurrentFolder = 0,
  Subfolders = 1,
  CurrentMailbox = 2,
  AllMailboxes = 3,
  AllItems = 4,
};

// The stored option value of each scope ("currentFolder", ..., "allItems") and back.
std::string_view search_scope_name(SearchScope scope);
std::optional<SearchScope> parse_search_scope(std::string_view name);

// The folders of a search box scope around the current folder, before the kind rule:
// empty when the current folder does not exist. Deleted Items subtrees are left out of
// the mailbox scopes unless `include_deleted`.
std::vector<model::FolderId> search_scope_folders(const model::Mailbox& mailbox,
                                                  model::FolderId current, SearchScope scope,
                                                  bool include_deleted);

// The scope as the evaluators take it: every kind for all items, else mail only.
ScopeFilter search_scope_items(const model::Mailbox& mailbox, model::FolderId current,
                               SearchScope scope, bool include_deleted);

// A search folder searches the mail folders of its own account outside Deleted Items and
// Junk Email and their subfolders. An unknown folder gives an empty folder set.
ScopeFilter search_folder_scope(const model::Mailbox& mailbox, model::FolderId search_folder);

// The context of a query over this data set: the own addresses given, every folder's
// (id, name) ascending, the time and the offset.
QueryContext make_query_context(const model::Mailbox& mailbox,
                                std::vector<std::string> own_addresses, int64_t now,
                                int32_t offset_min);

}  // namespace qm::search
