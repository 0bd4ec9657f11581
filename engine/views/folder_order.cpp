#include "engine/views/folder_order.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/unicode.h"
#include "engine/session.h"
#include "engine/session_hooks.h"
#include "model/folder_tree.h"

namespace qm::engine {

std::vector<model::FolderId> display_subfolders(const Session& session, model::AccountId account,
                                                std::optional<model::FolderId> parent) {
  std::vector<model::FolderId> ids = model::sorted_subfolders(session.data, account, parent);
  if (ids.size() < 2 || !option_bool(session, kShowAllFoldersAZ)) return ids;
  std::vector<std::pair<std::string, model::FolderId>> keyed;
  keyed.reserve(ids.size());
  for (model::FolderId id : ids) {
    const model::Folder* folder = session.data.folders.find(id);
    keyed.emplace_back(folder != nullptr ? base::to_lower(folder->name) : std::string(), id);
  }
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 0; i < keyed.size(); ++i) ids[i] = keyed[i].second;
  return ids;
}

}  // namespace qm::engine
