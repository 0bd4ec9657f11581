#include "engine/app/app_commands.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>

#include "base/utf8.h"
#include "engine/command_args.h"
#include "engine/command_registry.h"
#include "engine/dialog_requests.h"
#include "engine/history_checks.h"
#include "engine/journal.h"
#include "engine/selection.h"
#include "engine/session.h"
#include "engine/views/groups.h"

namespace qm::engine {

namespace {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;

constexpr size_t kMaxCopiedChars = 1000000;
constexpr size_t kModeEchoChars = 40;
constexpr size_t kCommandEchoChars = 60;

// The member when it is present and not null.
const JsonValue* given(const JsonValue& args, std::string_view key) {
  const JsonValue* value = arg_member(args, key);
  return value == nullptr || value->is_null() ? nullptr : value;
}

JsonValue ribbon_state(const ViewState& view) {
  const std::string_view display = view.ribbon_auto_hide   ? "autoHide"
                                   : view.ribbon_collapsed ? "tabsOnly"
                                                           : "always";
  return JsonObject{{"display", display},
                    {"style", view.simplified_ribbon ? "simplified" : "classic"}};
}

CommandResult toggle_ribbon_mode(Session& s, const JsonValue& args) {
  const JsonValue* mode = given(args, "mode");
  if (mode == nullptr) return push_ui_request(s, "ribbonDisplayOptions", ribbon_state(s.view));
  const std::string* text = mode->as_string();
  if (text == nullptr) return std::unexpected(bad_params("`mode` must be a string"));
  ViewState& v = s.view;
  if (*text == "classic" || *text == "simplified") {
    v.simplified_ribbon = *text == "simplified";
  } else if (*text == "tabsOnly") {
    v.ribbon_collapsed = true;
    v.ribbon_auto_hide = false;
  } else if (*text == "autoHide" || *text == "fullScreen") {
    v.ribbon_auto_hide = true;
    v.ribbon_collapsed = false;
  } else if (*text == "always") {
    v.ribbon_auto_hide = false;
    v.ribbon_collapsed = false;
  } else {
    return std::unexpected(bad_params(
        fmt::format("unknown ribbon mode `{}` (classic, simplified, tabsOnly, autoHide, always)",
                    base::truncate_scalars(*text, kModeEchoChars))));
  }
  return ribbon_state(v);
}

JsonValue texts_json(const std::vector<std::string>& texts) {
  JsonArray out;
  for (const std::string& text : texts) out.emplace_back(text);
  return out;
}

CommandResult quick_access(Session& s, const JsonValue& args) {
  const JsonValue* add = given(args, "add");
  const JsonValue* remove = given(args, "remove");
  if (add == nullptr && remove == nullptr) {
    JsonValue items = texts_json(s.view.quick_access);
    queue_ui_request(s, ui::Dialog{"quickAccess", JsonObject{{"items", items}}});
    return JsonObject{{"dialog", "quickAccess"}, {"items", std::move(items)}};
  }
  if (add != nullptr) {
    if (add->as_string() == nullptr) {
      return std::unexpected(bad_params("`add` must be a command id string"));
    }
    if (find_command(s.registry, *add->as_string()) == nullptr) {
      return std::unexpected(bad_params(fmt::format(
          "unknown command `{}`", base::truncate_scalars(*add->as_string(), kCommandEchoChars))));
    }
  }
  if (remove != nullptr && remove->as_string() == nullptr) {
    return std::unexpected(bad_params("`remove` must be a command id string"));
  }
  std::vector<std::string>& items = s.view.quick_access;
  bool removed = false;
  bool added = false;
  if (remove != nullptr) removed = std::erase(items, *remove->as_string()) > 0;
  if (add != nullptr && std::find(items.begin(), items.end(), *add->as_string()) == items.end()) {
    items.push_back(*add->as_string());
    added = true;
  }
  return JsonObject{{"added", added}, {"items", texts_json(items)}, {"removed", removed}};
}

std::vector<model::ItemId> group_members(const Session& s, std::string_view label) {
  std::vector<model::ItemId> out;
  for (const GroupIds& group : view_groups(s)) {
    if (group.label == label) out.insert(out.end(), group.ids.begin(), group.ids.end());
  }
  return out;
}

CommandResult copy(Session& s, const JsonValue& args) {
  if (const JsonValue* text = given(args, "text")) {
    if (text->as_string() == nullptr) return std::unexpected(bad_params("`text` must be a string"));
    const std::string_view taken = base::truncate_scalars(*text->as_string(), kMaxCopiedChars);
    s.copy_text = std::string(taken);
    return JsonObject{{"copied_text", base::count_scalars(taken)}};
  }
  std::vector<model::ItemId> ids;
  if (const JsonValue* group = given(args, "group")) {
    if (group->as_string() == nullptr) {
      return std::unexpected(bad_params("`group` must be a group label"));
    }
    ids = group_members(s, *group->as_string());
  } else {
    for (model::ItemId id : ids_arg(s, args)) {
      if (s.data.mail.contains(id) && std::find(ids.begin(), ids.end(), id) == ids.end()) {
        ids.push_back(id);
      }
    }
  }
  if (ids.empty()) return std::unexpected(not_available("nothing selected to copy"));
  s.clipboard = ids;
  return JsonObject{{"copied", ids.size()}, {"ids", ids_to_json(ids)}};
}

CommandResult paste(Session& s, const JsonValue& args) {
  const model::FolderId target = arg_folder(args).value_or(s.current_folder);
  const model::Folder* folder = s.data.folders.find(target);
  if (folder == nullptr) {
    return std::unexpected(bad_params(fmt::format("no folder with id {}", target)));
  }
  if (folder->kind != model::FolderKind::Mail) {
    return std::unexpected(
        command_failed(fmt::format("messages cannot be pasted into \"{}\"", folder->name)));
  }
  std::vector<model::MailItem> copies;
  for (model::ItemId id : s.clipboard) {
    if (const model::MailItem* item = s.data.mail.find(id)) copies.push_back(*item);
  }
  if (copies.empty()) return std::unexpected(not_available("nothing to paste"));
  std::vector<model::ItemId> ids;
  for (model::MailItem& copy : copies) {
    copy.folder = target;
    copy.remote_id.reset();
    const model::ItemId id = model::allocate_id(s.data);
    model::replace_mail_item(s.data, id, std::move(copy));
    ids.push_back(id);
  }
  return JsonObject{{"folder", target}, {"ids", ids_to_json(ids)}, {"pasted", ids.size()}};
}

CommandResult minimize(Session& s, const JsonValue&) {
  s.view.minimized = true;
  return JsonObject{{"minimized", true}};
}

CommandResult toggle_maximize(Session& s, const JsonValue&) {
  s.view.minimized = false;
  s.view.maximized = !s.view.maximized;
  return JsonObject{{"maximized", s.view.maximized}};
}

CommandResult app_undo(Session& s, const JsonValue&) {
  std::optional<std::string> label = undo(s);
  if (!label) return std::unexpected(not_available("nothing to undo"));
  return JsonObject{{"undone", std::move(*label)}};
}

CommandResult app_redo(Session& s, const JsonValue&) {
  std::optional<std::string> label = redo(s);
  if (!label) return std::unexpected(not_available("nothing to redo"));
  return JsonObject{{"redone", std::move(*label)}};
}

}  // namespace

std::vector<CommandSpec> app_command_table() {
  return {
      {"app.copy", "Copy", "Message list context menu / group header context menu", "Mod+C",
       R"({"ids"?: [number], "group"?: string, "text"?: string})", &always_available, &copy, false},
      {"app.paste", "Paste", "Message list", "", R"({"folder"?: number})", &paste_check, &paste,
       true},
      {"app.minimize", "Minimize", "Window caption", "", "", &always_available, &minimize, false},
      {"app.quickAccess", "Customize Quick Access Toolbar", "Quick Access Toolbar", "",
       R"({"add"?: string (command id), "remove"?: string (command id)})", &always_available,
       &quick_access, false},
      {"app.toggleMaximize", "Restore Down / Maximize", "Window caption", "", "", &always_available,
       &toggle_maximize, false},
      {"app.toggleRibbonMode", "Ribbon Display Options", "Ribbon bottom-right corner", "",
       R"({"mode": "classic"|"simplified"|"tabsOnly"|"autoHide"|"always"})", &always_available,
       &toggle_ribbon_mode, false},
      {"app.undo", "Undo", "Quick Access Toolbar", "Mod+Z", "", &undo_check, &app_undo, true},
      {"app.redo", "Redo", "Quick Access Toolbar", "", "", &redo_check, &app_redo, true},
  };
}

}  // namespace qm::engine
