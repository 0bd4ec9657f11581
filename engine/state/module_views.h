#pragma once

// The view state and saved views of a people, tasks or notes folder, kept as the
// folder's "mod.state=" and "mod.saved=" entries of the ui state, and the notes part of
// the state that the notes commands take as an argument.
//
//   ModuleView      {"view": "People", "arrange": null, "previewLines": 0,
//                    "readingPane": "Right", "iconMode": "large", "linedUp": true}
//   SavedModuleView {"name": "", "state": ModuleView, "reverse": false, "groups": true}
//   NotesViewState  {"iconMode": "large", "linedUp": false}
//
// Every member may be missing (default); only `arrange` may be null; the array forms list
// the members in this order and may end early.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "base/record.h"
#include "model/ids.h"
#include "model/view_settings.h"

namespace qm::engine {

struct Session;

enum class IconMode : uint8_t { Large, Small, List };

enum class ModuleKind : uint8_t { People, Tasks, Notes };

struct ModuleView {
  std::string view = "People";
  std::optional<std::string> arrange;
  uint8_t preview_lines = 0;
  model::ReadingPanePos reading_pane = model::ReadingPanePos::Right;
  IconMode icon_mode = IconMode::Large;
  bool lined_up = true;

  friend bool operator==(const ModuleView&, const ModuleView&) = default;
};

struct SavedModuleView {
  std::string name;
  ModuleView state;
  bool reverse = false;  // the list was sorted ascending
  bool groups = true;    // the list showed groups

  friend bool operator==(const SavedModuleView&, const SavedModuleView&) = default;
};

struct NotesViewState {
  IconMode icon_mode = IconMode::Large;
  bool lined_up = false;

  friend bool operator==(const NotesViewState&, const NotesViewState&) = default;
};

inline constexpr size_t kMaxSavedModuleViews = 50;

// From JSON text; errors carry line and column.
std::expected<ModuleView, std::string> read_module_view(std::string_view text);
std::string write_module_view(const ModuleView& state);
// The first element that fails fails the list.
std::expected<std::vector<SavedModuleView>, std::string> read_saved_views(std::string_view text);
std::string write_saved_views(const std::vector<SavedModuleView>& views);
std::expected<NotesViewState, std::string> read_notes_view_state(const base::JsonValue& value);
base::JsonValue write_notes_view_state(const NotesViewState& state);

// The module's views in order, its default view and its default state.
std::vector<std::string_view> module_view_names(ModuleKind module);
ModuleView default_module_view(ModuleKind module);

// A stored state brought to valid values: the view and the arrangement matched on their
// letters and digits (case ignored) against the module's own, else the default view and
// no arrangement; at most 3 preview lines.
ModuleView valid_module_view(ModuleView state, ModuleKind module);

// The folder's state: its entry brought to valid values, or the module default when it
// has none or the entry does not read.
ModuleView module_view_state(const Session& session, model::FolderId folder, ModuleKind module);
// Stores the state as the folder's entry, none when it equals the module default.
void store_module_view_state(Session& session, model::FolderId folder, ModuleKind module,
                             const ModuleView& state);

// The folder's saved views: the first 50 of its entry; none when it does not read.
std::vector<SavedModuleView> load_saved_module_views(const Session& session,
                                                     model::FolderId folder);
void store_saved_module_views(Session& session, model::FolderId folder,
                              const std::vector<SavedModuleView>& views);

// Saves the folder's current state under `name` with the list's sort direction and
// grouping: replaces a saved view of that name (case ignored), else appends. Errors:
// "a view named \"{name}\" already exists" (a view of the module), "the view needs a
// name", "view names are at most 64 printable characters", "a folder keeps at most 50
// saved views".
std::expected<void, std::string> save_module_view_as(Session& session, model::FolderId folder,
                                                     ModuleKind module, std::string_view name,
                                                     const model::ViewSettings& list);

}  // namespace qm::engine

namespace qm::base {
template <>
const StoredType& stored_type<engine::IconMode>();
template <>
const StoredType& stored_type<engine::ModuleView>();
template <>
const StoredType& stored_type<engine::SavedModuleView>();
template <>
const StoredType& stored_type<engine::NotesViewState>();
}  // namespace qm::base
