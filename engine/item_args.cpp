#include "engine/item_args.h"

#include <fmt/format.h>

#include <set>

#include "engine/command_args.h"
#include "engine/selection.h"
#include "engine/session.h"

namespace qm::engine {

std::expected<model::ItemId, CommandError> arg_message_id(const Session& session,
                                                          const base::JsonValue& args) {
  const std::optional<uint64_t> id = arg_u64(args, "id");
  if (!id) return std::unexpected(bad_params("`id` (non-negative integer) required"));
  if (!session.data.mail.contains(*id)) {
    return std::unexpected(bad_params(fmt::format("no message with id {}", *id)));
  }
  return *id;
}

std::vector<model::ItemId> selected_existing_ids(const Session& session,
                                                 const base::JsonValue& args) {
  std::vector<model::ItemId> out;
  std::set<model::ItemId> kept;
  for (model::ItemId id : ids_arg(session, args)) {
    if (session.data.mail.contains(id) && kept.insert(id).second) out.push_back(id);
  }
  return out;
}

}  // namespace qm::engine
