#include "engine/nav/nav_commands.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "base/unicode.h"
#include "engine/command_args.h"
#include "engine/dialog_requests.h"
#include "engine/navigation.h"
#include "engine/rows/view_rows.h"
#include "engine/selection_steps.h"
#include "engine/session.h"

namespace qm::engine {

namespace {

using base::JsonObject;
using base::JsonValue;

bool contains(const std::vector<model::ItemId>& ids, model::ItemId id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

JsonObject module_object(const Session& session) {
  return *module_result(session).as_object();
}

CommandResult switch_and_answer(Session& session, Module module) {
  switch_module(session, module);
  return module_result(session);
}

CommandResult switch_and_pin(Session& session, Module module) {
  switch_module(session, module);
  session.view.pinned_app = module;
  return module_result(session);
}

CommandResult nav_mail(Session& s, const JsonValue&) {
  return switch_and_answer(s, Module::Mail);
}
CommandResult nav_calendar(Session& s, const JsonValue&) {
  return switch_and_answer(s, Module::Calendar);
}
CommandResult nav_notes(Session& s, const JsonValue&) {
  return switch_and_pin(s, Module::Notes);
}
CommandResult nav_shortcuts(Session& s, const JsonValue&) {
  return switch_and_pin(s, Module::Shortcuts);
}

CommandResult nav_tasks(Session& s, const JsonValue&) {
  switch_module(s, Module::Tasks);
  JsonObject out = module_object(s);
  out.set("flagged", ids_to_json(flagged_mail_ids(s.data)));
  out.set("tasks", ids_to_json(open_task_ids(s.data)));
  return out;
}

CommandResult nav_folders(Session& s, const JsonValue&) {
  switch_and_pin(s, Module::Folders);
  JsonObject out = module_object(s);
  out.set("folders", folder_path_rows(s));
  return out;
}

// A present `folder`: go there; "required" when it is missing or null.
CommandResult go_to_folder_arg(Session& s, const JsonValue& args) {
  const JsonValue* folder = arg_member(args, "folder");
  if (folder == nullptr || folder->is_null()) {
    return std::unexpected(bad_params("`folder` (folder id) required"));
  }
  const std::optional<uint64_t> id = folder->as_u64();
  if (!id)
    return std::unexpected(bad_params("`folder` must be a folder id (non-negative integer)"));
  return go_to_folder(s, *id);
}

CommandResult nav_select_folder(Session& s, const JsonValue& args) {
  return go_to_folder_arg(s, args);
}

CommandResult nav_go_to_folder(Session& s, const JsonValue& args) {
  const JsonValue* folder = arg_member(args, "folder");
  if (folder != nullptr && !folder->is_null()) return go_to_folder_arg(s, args);
  return push_ui_request(
      s, "goToFolder", JsonObject{{"current", s.current_folder}, {"folders", folder_path_rows(s)}});
}

CommandResult nav_inbox(Session& s, const JsonValue&) {
  return go_to_role_folder(s, model::FolderRole::Inbox);
}
CommandResult nav_outbox(Session& s, const JsonValue&) {
  return go_to_role_folder(s, model::FolderRole::Outbox);
}

// The folder of a selectable item: a message, contact, task or note.
std::optional<model::FolderId> selectable_item_folder(const model::Mailbox& data,
                                                      model::ItemId id) {
  if (const auto* m = data.mail.find(id)) return m->folder;
  if (const auto* c = data.contacts.find(id)) return c->folder;
  if (const auto* t = data.tasks.find(id)) return t->folder;
  if (const auto* n = data.notes.find(id)) return n->folder;
  return std::nullopt;
}

std::expected<std::vector<model::ItemId>, CommandError> item_ids_arg(const JsonValue& args) {
  std::vector<model::ItemId> ids;
  const JsonValue* id = arg_member(args, "id");
  const JsonValue* list = arg_member(args, "ids");
  if (id != nullptr && !id->is_null()) {
    const std::optional<uint64_t> one = id->as_u64();
    if (!one) return std::unexpected(bad_params("`id` must be an item id (non-negative integer)"));
    ids.push_back(*one);
  } else if (list != nullptr && list->as_array() != nullptr) {
    for (const JsonValue& element : *list->as_array()) {
      if (auto value = element.as_u64(); value && !contains(ids, *value)) ids.push_back(*value);
    }
  } else {
    return std::unexpected(bad_params("`id` or `ids` required"));
  }
  if (ids.empty()) return std::unexpected(bad_params("no item ids given"));
  return ids;
}

bool has_search_text(std::string_view search) {
  return !base::trim_white_space(search).empty();
}

bool is_module_folder(const Session& s, model::FolderId folder) {
  const model::Folder* f = s.data.folders.find(folder);
  if (f == nullptr) return false;
  return f->kind == model::FolderKind::Contacts || f->kind == model::FolderKind::Tasks ||
         f->kind == model::FolderKind::Notes;
}

// The run of `rows` from `from` to `to`, both included, in row order; none unless both
// are rows.
std::optional<std::vector<model::ItemId>> row_range(const std::vector<model::ItemId>& rows,
                                                    model::ItemId from, model::ItemId to) {
  auto a = std::find(rows.begin(), rows.end(), from);
  auto b = std::find(rows.begin(), rows.end(), to);
  if (a == rows.end() || b == rows.end()) return std::nullopt;
  if (b < a) std::swap(a, b);
  return std::vector<model::ItemId>(a, b + 1);
}

CommandResult nav_select_item(Session& s, const JsonValue& args) {
  auto ids = item_ids_arg(args);
  if (!ids) return std::unexpected(ids.error());
  std::optional<model::FolderId> target_folder;
  for (model::ItemId id : *ids) {
    target_folder = selectable_item_folder(s.data, id);
    if (!target_folder) {
      return std::unexpected(
          bad_params(fmt::format("no message, contact, task or note with id {}", id)));
    }
  }
  const bool toggle = arg_bool(args, "toggle") == std::optional<bool>(true);
  const bool extend = arg_bool(args, "extend") == std::optional<bool>(true);
  const model::ItemId target = ids->back();

  if (*target_folder != s.current_folder) {
    const bool search_shows_it = s.data.mail.contains(target) && has_search_text(s.view.search);
    const bool module_view_shows_it =
        is_module_folder(s, s.current_folder) && contains(visible_item_ids(s), target);
    if (!search_shows_it && !module_view_shows_it) {
      if (auto moved = go_to_folder(s, *target_folder); !moved) return moved;
    }
  }
  if (s.focused != target) mark_focused_read(s);

  if (toggle) {
    for (model::ItemId id : *ids) {
      if (contains(s.selection, id)) {
        std::erase(s.selection, id);
      } else {
        s.selection.push_back(id);
      }
    }
  } else if (extend && s.focused) {
    s.selection = row_range(visible_item_ids(s), *s.focused, target).value_or(*ids);
  } else {
    s.selection = *ids;
  }
  s.focused = target;
  return selection_result(s);
}

enum class Step : uint8_t { Next, Previous, First, Last };

CommandResult move_selection(Session& s, const JsonValue& args, Step step) {
  const std::vector<model::ItemId> rows = visible_row_ids(s);
  if (rows.empty()) return selection_result(s);
  const size_t last = rows.size() - 1;
  std::optional<size_t> at;
  if (s.focused) {
    if (auto it = std::find(rows.begin(), rows.end(), *s.focused); it != rows.end()) {
      at = static_cast<size_t>(it - rows.begin());
    }
  }
  size_t index = 0;
  switch (step) {
    case Step::First:
      index = 0;
      break;
    case Step::Last:
      index = last;
      break;
    case Step::Next:
      index = at ? std::min(*at + 1, last) : 0;
      break;
    case Step::Previous:
      index = at && *at > 0 ? *at - 1 : 0;
      break;
  }
  const model::ItemId target = rows[index];
  if (s.focused != target) mark_focused_read(s);
  if (arg_bool(args, "extend") == std::optional<bool>(true)) {
    if (!contains(s.selection, target)) s.selection.push_back(target);
  } else {
    s.selection = {target};
  }
  s.focused = target;
  return selection_result(s);
}

CommandResult nav_next_item(Session& s, const JsonValue& args) {
  return move_selection(s, args, Step::Next);
}
CommandResult nav_prev_item(Session& s, const JsonValue& args) {
  return move_selection(s, args, Step::Previous);
}
CommandResult nav_first_item(Session& s, const JsonValue& args) {
  return move_selection(s, args, Step::First);
}
CommandResult nav_last_item(Session& s, const JsonValue& args) {
  return move_selection(s, args, Step::Last);
}

CommandSpec nav(std::string_view id, std::string_view label, std::string_view location,
                std::string_view shortcut, std::string_view schema, CommandHandler handler,
                bool undoable = true) {
  CommandSpec spec{id, label, location, shortcut, schema, &always_available, handler, undoable};
  spec.navigation = true;
  return spec;
}

constexpr std::string_view kRail = "Module rail";
constexpr std::string_view kMoreApps = "Module rail \u203a More Apps";
constexpr std::string_view kList = "Message list";

}  // namespace

std::vector<model::ItemId> visible_item_ids(const Session& session) {
  if (is_module_folder(session, session.current_folder)) {
    if (session.hooks.module_folder_item_ids == nullptr) return {};
    return session.hooks.module_folder_item_ids(session, session.current_folder);
  }
  return visible_row_ids(session);
}

std::vector<CommandSpec> nav_command_table() {
  return {
      nav("nav.mail", "Mail", kRail, "Mod+1", "", &nav_mail),
      nav("nav.calendar", "Calendar", kRail, "Mod+2", "", &nav_calendar),
      nav("nav.people", "People", kRail, "Mod+3", "", &nav_people),
      nav("nav.tasks", "To Do", kRail, "Mod+4", "", &nav_tasks),
      nav("nav.notes", "Notes", kMoreApps, "", "", &nav_notes),
      nav("nav.folders", "More Apps / Folders", kMoreApps, "", "", &nav_folders),
      nav("nav.shortcuts", "Shortcuts", kMoreApps, "", "", &nav_shortcuts),
      nav("nav.selectFolder", "Select Folder", "Folder pane", "", R"({"folder": number})",
          &nav_select_folder),
      nav("nav.goToFolder", "Go to Folder", "Folder pane", "Mod+Y",
          R"({"folder"?: number}  (absent: opens the Go to Folder dialog))", &nav_go_to_folder),
      nav("nav.inbox", "Go to Inbox", "Keyboard", "Mod+Shift+I", "", &nav_inbox),
      nav("nav.outbox", "Go to Outbox", "Keyboard", "Mod+Shift+O", "", &nav_outbox),
      nav("nav.selectItem", "Select Item", kList, "",
          R"({"id": number} | {"ids": [number]} (messages, contacts, tasks or notes), "toggle"?: bool (Ctrl+click), "extend"?: bool (Shift+click))",
          &nav_select_item),
      nav("nav.selectAll", "Select All", kList, "Mod+A", "", &nav_select_all, false),
      nav("nav.nextItem", "Next Item", kList, "Down", R"({"extend"?: bool})", &nav_next_item),
      nav("nav.prevItem", "Previous Item", kList, "Up", R"({"extend"?: bool})", &nav_prev_item),
      nav("nav.firstItem", "First Item", kList, "Home", "", &nav_first_item),
      nav("nav.lastItem", "Last Item", kList, "End", "", &nav_last_item),
  };
}

}  // namespace qm::engine
