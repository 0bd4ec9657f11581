#include "engine/state/view_state_form.h"

#include <algorithm>

#include "engine/command_registry.h"
#include "engine/state/state_entries.h"
#include "engine/state/value_form.h"
#include "stored/enums.h"

namespace qm::base {

using namespace engine;

template <>
const StoredType& stored_type<Module>() {
  static const Enum<Module> type(
      "Module", {"Mail", "Calendar", "People", "Tasks", "Notes", "Folders", "Shortcuts"});
  return type;
}

template <>
const StoredType& stored_type<FolderPaneState>() {
  static const Enum<FolderPaneState> type("FolderPaneState", {"Normal", "Minimized", "Off"});
  return type;
}

template <>
const StoredType& stored_type<SearchScope>() {
  static const Enum<SearchScope> type(
      "SearchScope", {"CurrentFolder", "Subfolders", "CurrentMailbox", "AllMailboxes", "allItems"});
  return type;
}

template <>
const StoredType& stored_type<ViewState>() {
  static const Record<ViewState> type(
      "ViewState",
      {
          field<&ViewState::module>("module"),
          field<&ViewState::folder_pane>("folder_pane"),
          field<&ViewState::favorites_visible>("favorites_visible"),
          field<&ViewState::reading_pane>("reading_pane"),
          field<&ViewState::simplified_ribbon>("simplified_ribbon"),
          field<&ViewState::ribbon_collapsed>("ribbon_collapsed"),
          field<&ViewState::status_bar>("status_bar"),
          field<&ViewState::reading_view>("reading_view"),
          field<&ViewState::zoom>("zoom"),
          field<&ViewState::dark>("dark"),
          field<&ViewState::focused_tab>("focused_tab"),
          field<&ViewState::search>("search"),
          field<&ViewState::search_scope>("search_scope"),
          field<&ViewState::collapsed_groups>("collapsed_groups"),
          field<&ViewState::maximized>("maximized"),
          field<&ViewState::minimized>("minimized"),
          field<&ViewState::ribbon_auto_hide>("ribbon_auto_hide"),
          field<&ViewState::quick_access>("quick_access"),
          field<&ViewState::pinned_app>("pinned_app"),
          field<&ViewState::work_offline>("work_offline"),
          field<&ViewState::auto_send_receive_minutes>("auto_send_receive_minutes"),
          field<&ViewState::send_immediately>("send_immediately"),
      },
      kEveryFieldDefaulted);
  return type;
}

}  // namespace qm::base

namespace qm::engine {

std::expected<ViewState, std::string> read_view_state(const base::JsonValue& value) {
  return state::from_value<ViewState>(value);
}

std::expected<base::JsonValue, std::string> write_view_state(const ViewState& state) {
  const bool over_cap =
      std::any_of(state.collapsed_groups.begin(), state.collapsed_groups.end(),
                  [](const auto& entry) { return entry.second.size() > kMaxFolderEntries; });
  if (!over_cap) return state::to_value(state);
  ViewState capped = state;
  for (auto& [folder, entries] : capped.collapsed_groups) cap_state_entries(entries);
  return state::to_value(capped);
}

std::expected<base::JsonValue, std::string> write_view_state_for_settings(ViewState state) {
  state.search.clear();
  state.minimized = false;
  return write_view_state(state);
}

void normalise_loaded_view_state(ViewState& state, std::span<const CommandSpec> registry,
                                 const model::Mailbox& data) {
  if (state.zoom != 0 && (state.zoom < 10 || state.zoom > 500)) state.zoom = 100;

  std::vector<std::string>& ids = state.quick_access;
  std::erase_if(ids, [&](const std::string& id) { return find_command(registry, id) == nullptr; });
  if (ids.size() > 64) ids.resize(64);
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

  std::erase_if(state.collapsed_groups, [&](const auto& entry) {
    return entry.second.size() > kMaxFolderEntries ||
           model::folder_by_id(data, entry.first) == nullptr;
  });

  state.search.clear();
  state.minimized = false;
  state.work_offline = false;
  state.module = Module::Mail;
  if (state.auto_send_receive_minutes > 1440) state.auto_send_receive_minutes = 30;
}

}  // namespace qm::engine
