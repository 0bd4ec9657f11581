#pragma once

// The per-folder lists of the ui state (`collapsed_groups`): plain strings are the labels
// of collapsed group headers; a string that starts with U+0001 and a tag is a tagged
// entry owned by one view feature. A folder keeps at most 64 strings: a longer list is
// dropped whole when the state is loaded.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/view_state.h"

namespace qm::engine {

inline constexpr size_t kMaxFolderEntries = 64;

// The tags, each with its leading U+0001.
inline constexpr std::string_view kMailViewTag = "\x01mail.view=";
inline constexpr std::string_view kMailPinnedTag = "\x01mail.pinned=";
inline constexpr std::string_view kConversationTag = "\x01conv.";
inline constexpr std::string_view kModuleStateTag = "\x01mod.state=";
inline constexpr std::string_view kModuleSavedTag = "\x01mod.saved=";
inline constexpr std::string_view kNotesPositionsTag = "\x01notes.pos=";

// The text after the tag of the folder's first entry with that tag; none when the folder
// has no list or no such entry.
std::optional<std::string_view> tagged_entry(const ViewState& state, uint64_t folder,
                                             std::string_view tag);

// Removes every entry of the folder that starts with the tag, appends the tag and `text`
// when given, removes the folder's list when it ends up empty, and keeps the list within
// the cap (cap_state_entries). Returns whether the list changed.
bool set_tagged_entry(ViewState& state, uint64_t folder, std::string_view tag,
                      std::optional<std::string_view> text);

// Cuts a list longer than kMaxFolderEntries: the oldest group labels go first, then the
// oldest tagged entries, so a view definition or pin outlives collapsed headers.
void cap_state_entries(std::vector<std::string>& entries);

}  // namespace qm::engine
