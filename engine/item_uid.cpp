#include "engine/item_uid.h"

#include <fmt/format.h>

#include "base/fnv.h"
#include "base/unicode.h"
#include "engine/session.h"

namespace qm::engine {

namespace {

uint64_t hash_be64(uint64_t value, uint64_t hash) {
  char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(value >> (56 - 8 * i));
  return base::fnv1a64(std::string_view(bytes, 8), hash);
}

}  // namespace

std::string make_item_uid(const Session& session, model::ItemId id, int64_t clock) {
  uint64_t hash = base::kFnv1a64OffsetBasis;
  for (const model::Account& account : *session.data.accounts) {
    hash = base::fnv1a64(base::ascii_lower(base::trim_white_space(account.address)), hash);
    hash = base::fnv1a64(std::string_view("\0", 1), hash);
  }
  hash = hash_be64(id, hash);
  hash = hash_be64(static_cast<uint64_t>(clock), hash);
  return fmt::format("quillmere-{}-{}-{:016x}@quillmere.localhost", id, clock, hash);
}

}  // namespace qm::engine
