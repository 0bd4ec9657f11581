#include "engine/testing/random_commands.h"

#include <array>
#include <vector>

namespace qm::engine::testing {

namespace {

// An id of the map, now and then one that names nothing.
template <class Map>
uint64_t pick_id(std::mt19937_64& rng, const Map& map) {
  std::vector<uint64_t> ids;
  for (auto it = map.begin(); it != map.end(); ++it) ids.push_back(it.key());
  if (ids.empty() || rng() % 10 == 0) return 999999;
  return ids[rng() % ids.size()];
}

uint64_t pick_mail_folder(std::mt19937_64& rng, const model::Mailbox& data) {
  std::vector<uint64_t> ids;
  for (const model::Folder& f : data.folders) {
    if (f.kind == model::FolderKind::Mail) ids.push_back(f.id);
  }
  return ids.empty() ? 1 : ids[rng() % ids.size()];
}

Invocation simple_command(std::mt19937_64& rng, const model::Mailbox& data, bool one_batch) {
  static constexpr std::array<std::string_view, 4> kNames = {"Work", "Home", "Later", "work"};
  const std::string_view name = kNames[rng() % kNames.size()];
  switch (rng() % 12) {
    case 0:
      return {"test.newMail",
              base::JsonObject{{"folder", pick_mail_folder(rng, data)}, {"subject", name}}};
    case 1:
    case 2:
      return {"test.markRead", base::JsonObject{{"id", pick_id(rng, data.mail)}}};
    case 3:
      return {"test.moveMail", base::JsonObject{{"id", pick_id(rng, data.mail)},
                                                {"folder", pick_mail_folder(rng, data)}}};
    case 4:
      return {"test.deleteMail", base::JsonObject{{"id", pick_id(rng, data.mail)}}};
    case 5:
      return {"test.createFolder",
              base::JsonObject{{"parent", pick_mail_folder(rng, data)}, {"name", name}}};
    case 6:
      return {"test.deleteFolder", base::JsonObject{{"folder", pick_id(rng, data.folders)}}};
    case 7:
      return {"test.addContact", base::JsonObject{{"name", name}}};
    case 8:
      return {"test.editContact",
              base::JsonObject{{"id", pick_id(rng, data.contacts)}, {"name", name}}};
    case 9:
      return {"test.addCategory", base::JsonObject{{"name", name}}};
    case 10:
      return {"test.failAfterChange", base::JsonObject{}};
    default:
      return {rng() % 2 || one_batch ? "test.throwBeforeOps" : "test.throwAfterOps",
              base::JsonObject{}};
  }
}

}  // namespace

Invocation random_command(std::mt19937_64& rng, const model::Mailbox& data, bool one_batch) {
  switch (rng() % 8) {
    case 0:
      return {"app.undo", base::JsonObject{}};
    case 1:
      return {"app.redo", base::JsonObject{}};
    case 2: {
      base::JsonArray inner;
      const size_t count = 1 + rng() % 3;
      for (size_t i = 0; i < count; ++i) {
        Invocation c = simple_command(rng, data, one_batch);
        inner.emplace_back(base::JsonArray{base::JsonValue(c.id), std::move(c.args)});
      }
      return {rng() % 2 || one_batch ? "test.nested" : "test.plainNested",
              base::JsonObject{{"commands", std::move(inner)}}};
    }
    default:
      return simple_command(rng, data, one_batch);
  }
}

}  // namespace qm::engine::testing
