#include "engine/settings/session_settings.h"

#include <fmt/format.h>

#include <limits>

#include "base/log.h"
#include "base/unicode.h"
#include "engine/derived_options.h"
#include "engine/search/search_index.h"
#include "engine/search/search_state.h"
#include "engine/session.h"
#include "engine/session_filters.h"
#include "engine/settings/settings_file.h"
#include "engine/state/profile_file.h"
#include "engine/state/view_state_form.h"
#include "model/folder_tree.h"
#include "search/search_scope.h"
#include "store/store_error.h"

namespace qm::engine {

namespace {

using base::JsonValue;

constexpr size_t kMaxLoadedRecentSearches = 10;

// The mirrored options in the order they are mirrored after loading.
constexpr std::string_view kMirroredKeys[] = {
    "advanced.sendImmediately", "advanced.sendReceiveMinutes", "general.theme", "search.scope",
    "search.includeDeleted",    "calendar.timeZone",
};

// Takes the stored file's parts into the session.
void take_settings_file(Session& session, const SettingsFile& file) {
  auto [options, messages] = import_stored_settings(file.settings);
  session.options = std::move(options);
  for (const std::string& message : messages) {
    base::log_warn(kSessionLogTarget, "settings.json: ignored {}", message);
  }
  if (auto view = read_view_state(file.view)) {
    normalise_loaded_view_state(*view, session.registry, session.data);
    session.view = std::move(*view);
  }
  session.search->recent = usable_recent_searches(file.recent_searches, kMaxLoadedRecentSearches);
}

void set_aside_unreadable(Session& session, const std::filesystem::path& folder,
                          const SettingsLoadError& error) {
  base::log_error(kSessionLogTarget, "settings.json unreadable: {}", error.text);
  if (error.content) {
    (void)state::set_aside(folder / kSettingsFileName);
    queue_ui_request(session, ui::Error{fmt::format(
                                  "Your settings could not be read ({}); Quillmere started with "
                                  "the default settings.",
                                  error.text)});
    return;
  }
  // A failure of the system says nothing about the file: it may read next time, so it
  // is neither renamed nor replaced by this session's settings.
  session.settings_unreadable = error.text;
  queue_ui_request(
      session, ui::Error{fmt::format("Your settings could not be read ({}); Quillmere started with "
                                     "the default settings and leaves settings.json as it is.",
                                     error.text)});
}

// A folder whose path, else whose name, equals the text (ASCII case ignored).
std::optional<model::FolderId> folder_named(const model::Mailbox& data, std::string_view text) {
  for (const model::Folder& folder : data.folders) {
    if (base::equals_ignore_ascii_case(model::folder_path_text(data, folder.id), text)) {
      return folder.id;
    }
  }
  for (const model::Folder& folder : data.folders) {
    if (base::equals_ignore_ascii_case(folder.name, text)) return folder.id;
  }
  return std::nullopt;
}

// Sets an option to the session's value when they differ; a refusal changes nothing.
void write_back(Session& session, std::string_view key, const JsonValue& value) {
  if (option_lookup(session, key) == value) return;
  (void)set_option(session.options, key, value);
}

void remember_compose_toggle(Session& session, std::string_view id, const CommandResult& result) {
  if (!result || result->as_object() == nullptr) return;
  const auto toggle = [&](std::string_view command, std::string_view member, std::string_view key) {
    if (id != command) return;
    if (const JsonValue* shown = result->find(member); shown && shown->as_bool()) {
      (void)set_option(session.options, key, *shown);
    }
  };
  toggle("compose.showBcc", "showBcc", "mail.compose.showBcc");
  toggle("compose.showFrom", "showFrom", "mail.compose.showFrom");
}

}  // namespace

void load_settings(Session& session, const std::filesystem::path& folder) {
  session.profile_dir = folder;
  session.last_settings_text.reset();
  session.settings_unreadable.reset();
  auto loaded = load_settings_file(folder);
  if (!loaded) {
    set_aside_unreadable(session, folder, loaded.error());
  } else if (*loaded) {
    take_settings_file(session, **loaded);
  }
  for (std::string_view key : kMirroredKeys) mirror_settings_into_state(session, key);
  apply_start_folder(session);
  session.last_settings_text = serialize_settings(session);
}

std::optional<std::string> serialize_settings(const Session& session) {
  if (!session.profile_dir) return std::nullopt;
  ViewState view = session.view;
  view.search.clear();
  view.minimized = false;
  auto view_value = write_view_state(view);
  if (!view_value) return std::nullopt;
  auto text = serialize_settings_file(
      settings_file_from_parts(session.options, std::move(*view_value), session.search->recent));
  if (!text) return std::nullopt;
  return std::move(*text);
}

std::expected<void, CommandError> save_settings(Session& session) {
  if (!session.profile_dir) return {};
  std::optional<std::string> text = serialize_settings(session);
  if (!text || text == session.last_settings_text) return {};
  if (session.settings_unreadable) {
    return std::unexpected(command_failed(fmt::format(
        "cannot write {}: it could not be read when the profile was opened ({}), so it is left "
        "as it is",
        store::display_path(*session.profile_dir / kSettingsFileName),
        *session.settings_unreadable)));
  }
  if (auto written = write_settings_file(*session.profile_dir, *text); !written) {
    return std::unexpected(command_failed(std::move(written.error())));
  }
  session.last_settings_text = std::move(text);
  return {};
}

void mirror_settings_into_state(Session& session, std::string_view key) {
  const std::optional<JsonValue> value = option_lookup(session, key);
  if (key == "advanced.sendImmediately") {
    session.view.send_immediately = value && value->as_bool() == true;
  } else if (key == "advanced.sendReceiveMinutes") {
    uint32_t minutes = 0;
    if (value && value->as_u64()) {
      minutes = *value->as_u64() <= UINT32_MAX ? static_cast<uint32_t>(*value->as_u64()) : 30;
    } else if (value && value->kind() == base::JsonKind::Signed) {
      minutes = 30;
    }
    session.view.auto_send_receive_minutes = minutes;
  } else if (key == "general.theme") {
    const std::string theme = looked_up_string(value);
    if (theme == "dark") session.view.dark = true;
    if (theme == "light") session.view.dark = false;
  } else if (key == "search.scope") {
    if (const auto scope = search::parse_search_scope(looked_up_string(value))) {
      set_search_scope(session, *scope);
    }
  } else if (key == "search.includeDeleted") {
    session.search->include_deleted = looked_up_bool(value);
  } else if (key == "calendar.timeZone") {
    const std::optional<int64_t> minutes =
        value && value->kind() != base::JsonKind::Float ? value->as_i64() : std::nullopt;
    session.calendar_offset_min = minutes && *minutes >= std::numeric_limits<int32_t>::min() &&
                                          *minutes <= std::numeric_limits<int32_t>::max()
                                      ? static_cast<int32_t>(*minutes)
                                      : 0;
  }
}

void apply_start_folder(Session& session) {
  const std::string option = option_string(session, "advanced.startFolder");
  std::string_view text = base::trim_white_space(option);
  while (text.starts_with('\\')) text.remove_prefix(1);
  while (text.ends_with('\\')) text.remove_suffix(1);
  if (text.empty()) return;
  const std::optional<model::FolderId> start = folder_named(session.data, text);
  if (!start) return;
  session.view.module = module_for_folder_kind(session.data.folders.find(*start)->kind);
  session.selection.clear();
  session.focused.reset();
  session.current_folder = *start;
}

std::optional<JsonValue> session_option_lookup(const Session& session, std::string_view key) {
  return option_lookup(session.options, key);
}

std::expected<void, CommandError> settings_after_command(Session& session, std::string_view id,
                                                         const CommandResult& result) {
  remember_compose_toggle(session, id, result);

  write_back(session, "advanced.sendImmediately", session.view.send_immediately);
  write_back(session, "advanced.sendReceiveMinutes", session.view.auto_send_receive_minutes);
  write_back(session, "search.scope", search::search_scope_name(search_scope(session)));
  write_back(session, "search.includeDeleted", session.search->include_deleted);
  write_back(session, "calendar.timeZone", session.calendar_offset_min);

  const std::string theme = option_string(session, "general.theme");
  if (theme == "dark" && !session.view.dark) {
    (void)set_option(session.options, "general.theme", "light");
  } else if (theme != "dark" && theme != "system" && session.view.dark) {
    (void)set_option(session.options, "general.theme", "dark");
  }

  return save_settings(session);
}

}  // namespace qm::engine
