#pragma once

// What the list model was last built from, kept in the session (Session::list_memo) so
// that the next call can tell whether anything it depends on changed.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/rows/row_cache.h"
#include "engine/view_state.h"
#include "engine/views/list_model.h"
#include "engine/views/view_items.h"
#include "model/account.h"
#include "model/folder.h"
#include "model/mail_item.h"
#include "model/record_map.h"
#include "model/shared_value.h"

namespace qm::engine {

struct ListMemo {
  bool valid = false;
  model::FolderId folder = 0;
  model::RecordMap<model::MailItem> mail;  // also keeps the records the model points to
  model::RecordMap<model::Folder> folders;
  model::Shared<std::vector<model::Account>> accounts;
  std::vector<std::string> own_addresses;
  std::map<uint64_t, std::vector<std::string>> entries;  // the view state's folder entries
  std::string search;
  SearchScope scope = SearchScope::CurrentFolder;
  bool include_deleted = false;
  bool focused_tab = true;
  int32_t offset_min = 0;
  int64_t today = 0;
  int64_t built_at = 0;     // the clock when the items were chosen
  int64_t valid_until = 0;  // the first instant at which the custom filter's age test changes
  std::vector<model::ItemId> selection;  // conversations on: they expand with the selection
  std::optional<model::ItemId> focused;
  ViewSource source = ViewSource::None;
  ItemTests tests;
  std::unordered_map<model::ItemId, ListEntry> by_id;
  ListModel model;
  RowCache rows;
};

}  // namespace qm::engine
