#pragma once

// The rows last built for the message list, kept with the list model (list_memo.h) with
// everything besides the model that their texts read.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/download_mark.h"
#include "engine/rows/list_row.h"
#include "model/account.h"
#include "model/category.h"
#include "model/folder.h"
#include "model/ids.h"
#include "model/record_map.h"
#include "model/shared_value.h"

namespace qm::engine {

struct RowInputs {
  uint64_t model_version = 0;
  std::vector<model::ItemId> selection;
  std::optional<model::ItemId> focused;
  std::vector<model::ItemId> draft_sources;  // ascending
  model::Shared<std::vector<model::Category>> categories;
  model::RecordMap<model::Folder> folders;
  model::Shared<std::vector<model::Account>> accounts;
  std::set<model::ItemId> headers_only;
  std::map<model::ItemId, DownloadMark> marked;
  int64_t today = 0;
  int32_t offset_min = 0;
};

struct RowCache {
  bool valid = false;
  RowInputs inputs;
  int64_t valid_from = 0;   // the clock at which the rows were built
  int64_t valid_until = 0;  // the first instant at which an expiry date changes a row
  size_t first = 0;         // the rows asked for
  size_t count = 0;
  std::vector<ListRow> rows;
};

}  // namespace qm::engine
