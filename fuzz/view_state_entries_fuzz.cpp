// A folder's state entries (one per line) read as pins and as conversation state: no
// crash; at most 200 pins; a conversation state stored and read again keeps its settings
// and its shut pair, and keeps only open ids it had.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/session.h"
#include "engine/views/conversations.h"
#include "engine/views/pinned_items.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm;
  static engine::Session session{model::Mailbox{}, {}};
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string>& entries = session.view.collapsed_groups[1];
  entries.clear();
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    entries.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  if (engine::pinned_ids_of_folder(session, 1).size() > engine::kMaxPinnedPerFolder) std::abort();
  (void)engine::pinned_item_ids(session);
  const engine::ConversationState state = engine::conversation_state_of_folder(session, 1);
  engine::store_conversation_state(session, 1, state);
  const engine::ConversationState back = engine::conversation_state_of_folder(session, 1);
  if (!(back.settings == state.settings) || back.shut != state.shut) std::abort();
  if (!std::includes(state.open.begin(), state.open.end(), back.open.begin(), back.open.end())) {
    std::abort();
  }
  session.view.collapsed_groups.clear();
  return 0;
}
