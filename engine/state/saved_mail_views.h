#pragma once

// The mail module's saved views: named copies of a folder's list settings and view
// definition, kept as the array `view.savedViews` of the stored option `state.uiPrefs`.
//
//   {"name": "Work", "folder": 12 | null, "settings": ViewSettings, "view": MailView}
//
// Every member may be missing (default); the array form lists them in this order.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "base/json_value.h"
#include "base/record.h"
#include "engine/state/mail_view.h"
#include "model/view_settings.h"

namespace qm::engine {

struct Session;

struct SavedMailView {
  std::string name;
  std::optional<uint64_t> folder;  // the folder it was saved from
  model::ViewSettings settings;
  MailView view;

  friend bool operator==(const SavedMailView&, const SavedMailView&) = default;
};

inline constexpr size_t kMaxSavedMailViews = 50;
inline constexpr std::string_view kSavedViewsPref = "view.savedViews";

std::expected<model::ViewSettings, std::string> view_settings_from_value(
    const base::JsonValue& value);
base::JsonValue write_view_settings(const model::ViewSettings& settings);

std::expected<SavedMailView, std::string> saved_mail_view_from_value(const base::JsonValue& value);
base::JsonValue write_saved_view(const SavedMailView& view);

// The saved views in the value of `state.uiPrefs`: each element that reads, its name
// cleaned (64 characters) and its view normalised; elements with an empty name, a
// built-in view's name ("Compact", "Single", "Preview") or a name already taken (case
// ignored) are skipped; at most 50.
std::vector<SavedMailView> saved_mail_views_of(const base::JsonValue& ui_prefs);

// The saved views of the session's `state.uiPrefs` option (its stored value or its
// default, through the option hook); none while no option store is set.
std::vector<SavedMailView> load_saved_mail_views(const Session& session);

// `state.uiPrefs` with the list stored under `view.savedViews`, the key removed when the
// list is empty. A value that is not an object becomes one.
base::JsonValue with_saved_mail_views(base::JsonValue ui_prefs,
                                      const std::vector<SavedMailView>& views);

}  // namespace qm::engine

namespace qm::base {
template <>
const StoredType& stored_type<engine::SavedMailView>();
}  // namespace qm::base
