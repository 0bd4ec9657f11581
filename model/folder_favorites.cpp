#include "model/folder_favorites.h"

#include <algorithm>
#include <utility>

#include "model/mailbox.h"

namespace qm::model {

std::vector<FolderId> favorite_folders(const Mailbox& mailbox) {
  std::vector<std::pair<uint32_t, FolderId>> found;
  for (const Folder& f : mailbox.folders) {
    if (f.favorite_pos) found.emplace_back(*f.favorite_pos, f.id);
  }
  std::sort(found.begin(), found.end());
  std::vector<FolderId> out;
  out.reserve(found.size());
  for (const auto& entry : found) out.push_back(entry.second);
  return out;
}

void renumber_favorites(Mailbox& mailbox, const std::vector<FolderId>& order) {
  for (size_t i = 0; i < order.size(); ++i) {
    const Folder* f = mailbox.folders.find(order[i]);
    if (!f || f->favorite_pos == static_cast<uint32_t>(i)) continue;
    Folder changed = *f;
    changed.favorite_pos = static_cast<uint32_t>(i);
    mailbox.folders.put(std::move(changed));
  }
}

std::expected<void, ModelError> add_favorite(Mailbox& mailbox, FolderId folder) {
  const Folder* f = mailbox.folders.find(folder);
  if (!f) return std::unexpected(no_such_folder(folder));
  if (f->favorite_pos) return {};
  std::vector<FolderId> order = favorite_folders(mailbox);
  order.push_back(folder);
  renumber_favorites(mailbox, order);
  return {};
}

std::expected<void, ModelError> remove_favorite(Mailbox& mailbox, FolderId folder) {
  const Folder* f = mailbox.folders.find(folder);
  if (!f) return std::unexpected(no_such_folder(folder));
  if (f->favorite_pos) {
    Folder changed = *f;
    changed.favorite_pos.reset();
    mailbox.folders.put(std::move(changed));
  }
  renumber_favorites(mailbox, favorite_folders(mailbox));
  return {};
}

std::expected<void, ModelError> move_favorite(Mailbox& mailbox, FolderId folder, int32_t step) {
  std::vector<FolderId> order = favorite_folders(mailbox);
  auto at = std::find(order.begin(), order.end(), folder);
  if (at == order.end()) return std::unexpected(no_such_folder(folder));
  int64_t from = at - order.begin();
  int64_t last = static_cast<int64_t>(order.size()) - 1;
  int64_t to = std::clamp<int64_t>(from + int64_t{step}, 0, last);
  order.erase(at);
  order.insert(order.begin() + to, folder);
  renumber_favorites(mailbox, order);
  return {};
}

}  // namespace qm::model
