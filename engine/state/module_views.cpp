#include "engine/state/module_views.h"

#include <algorithm>
#include <array>

#include "base/unicode.h"
#include "base/utf8.h"
#include "engine/session.h"
#include "engine/state/state_entries.h"
#include "engine/state/value_form.h"
#include "stored/enums.h"

namespace qm::base {

using namespace engine;

template <>
const StoredType& stored_type<IconMode>() {
  static const Enum<IconMode> type("IconMode", {"large", "small", "list"});
  return type;
}

template <>
const StoredType& stored_type<ModuleView>() {
  static const Record<ModuleView> type("ModuleView",
                                       {
                                           field<&ModuleView::view>("view"),
                                           field<&ModuleView::arrange>("arrange"),
                                           field<&ModuleView::preview_lines>("previewLines"),
                                           field<&ModuleView::reading_pane>("readingPane"),
                                           field<&ModuleView::icon_mode>("iconMode"),
                                           field<&ModuleView::lined_up>("linedUp"),
                                       },
                                       kEveryFieldDefaulted);
  return type;
}

template <>
const StoredType& stored_type<SavedModuleView>() {
  static const Record<SavedModuleView> type("SavedView",
                                            {
                                                field<&SavedModuleView::name>("name"),
                                                field<&SavedModuleView::state>("state"),
                                                field<&SavedModuleView::reverse>("reverse"),
                                                field<&SavedModuleView::groups>("groups"),
                                            },
                                            kEveryFieldDefaulted);
  return type;
}

template <>
const StoredType& stored_type<NotesViewState>() {
  static const Record<NotesViewState> type("NotesViewState",
                                           {
                                               field<&NotesViewState::icon_mode>("iconMode"),
                                               field<&NotesViewState::lined_up>("linedUp"),
                                           },
                                           kEveryFieldDefaulted);
  return type;
}

}  // namespace qm::base

namespace qm::engine {
namespace {

constexpr size_t kMaxViewNameChars = 64;

struct Arrangement {
  std::string_view key;
  std::string_view label;
};

constexpr Arrangement kPeopleArrangements[] = {
    {"categories", "Categories"}, {"company", "Company"}, {"location", "Location"}};
constexpr Arrangement kTaskArrangements[] = {{"categories", "Categories"},
                                             {"startDate", "Start Date"},
                                             {"dueDate", "Due Date"},
                                             {"folder", "Folder"},
                                             {"type", "Type"},
                                             {"importance", "Importance"}};
// Other texts that name a task arrangement, tried first.
constexpr Arrangement kTaskAliases[] = {{"dueDate", "flagDue"},
                                        {"dueDate", "flagDueDate"},
                                        {"startDate", "flagStart"},
                                        {"startDate", "flagStartDate"},
                                        {"importance", "priority"}};

// ASCII letters (lower-cased) and digits only: "To-Do List" and "todolist" meet.
std::string reduced(std::string_view text) {
  std::string out;
  for (char c : text) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) out += c;
    if (c >= 'A' && c <= 'Z') out += static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::span<const Arrangement> arrangements(ModuleKind module) {
  switch (module) {
    case ModuleKind::People:
      return kPeopleArrangements;
    case ModuleKind::Tasks:
      return kTaskArrangements;
    case ModuleKind::Notes:
      break;
  }
  return {};
}

std::optional<std::string> valid_arrangement(std::string_view stored, ModuleKind module) {
  const std::string key = reduced(stored);
  if (module == ModuleKind::Tasks) {
    for (const Arrangement& alias : kTaskAliases) {
      if (reduced(alias.label) == key) return std::string(alias.key);
    }
  }
  for (const Arrangement& a : arrangements(module)) {
    if (reduced(a.key) == key || reduced(a.label) == key) return std::string(a.key);
  }
  return std::nullopt;
}

bool has_control_char(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    if (base::is_control(base::decode_utf8(text, pos))) return true;
  }
  return false;
}

size_t char_count(std::string_view text) {
  size_t pos = 0;
  size_t n = 0;
  while (pos < text.size()) {
    base::decode_utf8(text, pos);
    ++n;
  }
  return n;
}

}  // namespace

std::expected<ModuleView, std::string> read_module_view(std::string_view text) {
  return state::from_text<ModuleView>(text);
}

std::string write_module_view(const ModuleView& state) {
  return state::text_of(state);
}

std::expected<std::vector<SavedModuleView>, std::string> read_saved_views(std::string_view text) {
  return state::from_text<std::vector<SavedModuleView>>(text);
}

std::string write_saved_views(const std::vector<SavedModuleView>& views) {
  return state::text_of(views);
}

std::expected<NotesViewState, std::string> read_notes_view_state(const base::JsonValue& value) {
  return state::from_value<NotesViewState>(value);
}

base::JsonValue write_notes_view_state(const NotesViewState& state) {
  return base::JsonObject{
      {"iconMode", std::array{"large", "small", "list"}[static_cast<size_t>(state.icon_mode)]},
      {"linedUp", state.lined_up}};
}

std::vector<std::string_view> module_view_names(ModuleKind module) {
  switch (module) {
    case ModuleKind::People:
      return {"People", "Business Card", "Card", "Phone", "List"};
    case ModuleKind::Tasks:
      return {"Detailed", "Simple List", "To-Do List", "Prioritized", "Active",      "Completed",
              "Today",    "Next 7 Days", "Overdue",    "Assigned",    "Server Tasks"};
    case ModuleKind::Notes:
      break;
  }
  return {"Icon", "Notes List", "Last 7 Days"};
}

ModuleView default_module_view(ModuleKind module) {
  ModuleView state;
  switch (module) {
    case ModuleKind::People:
      break;
    case ModuleKind::Tasks:
      state.view = "To-Do List";
      break;
    case ModuleKind::Notes:
      state.view = "Icon";
      state.reading_pane = model::ReadingPanePos::Off;
      break;
  }
  return state;
}

ModuleView valid_module_view(ModuleView state, ModuleKind module) {
  const std::string wanted = reduced(state.view);
  const std::vector<std::string_view> names = module_view_names(module);
  const auto match = std::find_if(names.begin(), names.end(),
                                  [&](std::string_view name) { return reduced(name) == wanted; });
  state.view = std::string(match != names.end() ? *match : default_module_view(module).view);
  if (state.arrange) state.arrange = valid_arrangement(*state.arrange, module);
  state.preview_lines = std::min<uint8_t>(state.preview_lines, 3);
  return state;
}

ModuleView module_view_state(const Session& session, model::FolderId folder, ModuleKind module) {
  const auto text = tagged_entry(session.view, folder, kModuleStateTag);
  if (!text) return default_module_view(module);
  auto state = read_module_view(*text);
  if (!state) return default_module_view(module);
  return valid_module_view(std::move(*state), module);
}

void store_module_view_state(Session& session, model::FolderId folder, ModuleKind module,
                             const ModuleView& state) {
  if (state == default_module_view(module)) {
    set_tagged_entry(session.view, folder, kModuleStateTag, std::nullopt);
  } else {
    set_tagged_entry(session.view, folder, kModuleStateTag, write_module_view(state));
  }
}

std::vector<SavedModuleView> load_saved_module_views(const Session& session,
                                                     model::FolderId folder) {
  const auto text = tagged_entry(session.view, folder, kModuleSavedTag);
  if (!text) return {};
  auto views = read_saved_views(*text);
  if (!views) return {};
  if (views->size() > kMaxSavedModuleViews) views->resize(kMaxSavedModuleViews);
  return std::move(*views);
}

void store_saved_module_views(Session& session, model::FolderId folder,
                              const std::vector<SavedModuleView>& views) {
  set_tagged_entry(session.view, folder, kModuleSavedTag, write_saved_views(views));
}

std::expected<void, std::string> save_module_view_as(Session& session, model::FolderId folder,
                                                     ModuleKind module, std::string_view name,
                                                     const model::ViewSettings& list) {
  name = base::trim_white_space(name);
  for (std::string_view view : module_view_names(module)) {
    if (reduced(view) == reduced(name))
      return std::unexpected("a view named \"" + std::string(name) + "\" already exists");
  }
  if (name.empty()) return std::unexpected("the view needs a name");
  if (char_count(name) > kMaxViewNameChars || has_control_char(name))
    return std::unexpected("view names are at most 64 printable characters");

  std::vector<SavedModuleView> views = load_saved_module_views(session, folder);
  const auto same = std::find_if(views.begin(), views.end(), [&](const SavedModuleView& v) {
    return base::equals_ignore_ascii_case(v.name, name);
  });
  if (same != views.end()) views.erase(same);
  if (views.size() >= kMaxSavedModuleViews)
    return std::unexpected("a folder keeps at most 50 saved views");
  views.push_back(SavedModuleView{std::string(name), module_view_state(session, folder, module),
                                  list.order == model::SortOrder::Ascending, list.show_in_groups});
  store_saved_module_views(session, folder, views);
  return {};
}

}  // namespace qm::engine
