#include "engine/state/saved_mail_views.h"

#include <algorithm>

#include "base/unicode.h"
#include "engine/session_hooks.h"
#include "engine/state/clean_text.h"
#include "engine/state/value_form.h"
#include "stored/folder.h"

namespace qm::base {

template <>
const StoredType& stored_type<engine::SavedMailView>() {
  using engine::SavedMailView;
  static const Record<SavedMailView> type("SavedView",
                                          {
                                              field<&SavedMailView::name>("name"),
                                              field<&SavedMailView::folder>("folder"),
                                              field<&SavedMailView::settings>("settings"),
                                              field<&SavedMailView::view>("view"),
                                          },
                                          kEveryFieldDefaulted);
  return type;
}

}  // namespace qm::base

namespace qm::engine {
namespace {

constexpr size_t kMaxViewNameChars = 64;

bool is_built_in_view_name(std::string_view name) {
  const std::string lower = base::ascii_lower(base::trim_white_space(name));
  return lower == "compact" || lower == "single" || lower == "preview";
}

}  // namespace

std::expected<model::ViewSettings, std::string> view_settings_from_value(
    const base::JsonValue& value) {
  return state::from_value<model::ViewSettings>(value);
}

base::JsonValue write_view_settings(const model::ViewSettings& settings) {
  return state::value_of(settings);
}

std::expected<SavedMailView, std::string> saved_mail_view_from_value(const base::JsonValue& value) {
  return state::from_value<SavedMailView>(value);
}

base::JsonValue write_saved_view(const SavedMailView& view) {
  return state::value_of(view);
}

std::vector<SavedMailView> saved_mail_views_of(const base::JsonValue& ui_prefs) {
  std::vector<SavedMailView> out;
  const base::JsonValue* list = ui_prefs.find(kSavedViewsPref);
  if (list == nullptr || list->as_array() == nullptr) return out;
  std::vector<std::string> taken;
  for (const base::JsonValue& element : *list->as_array()) {
    if (out.size() == kMaxSavedMailViews) break;
    auto view = saved_mail_view_from_value(element);
    if (!view) continue;
    view->name = clean_text(view->name, kMaxViewNameChars);
    std::string lower = base::to_lower(view->name);
    if (view->name.empty() || is_built_in_view_name(view->name) ||
        std::find(taken.begin(), taken.end(), lower) != taken.end()) {
      continue;
    }
    taken.push_back(std::move(lower));
    view->view = normalise_mail_view(std::move(view->view));
    out.push_back(std::move(*view));
  }
  return out;
}

std::vector<SavedMailView> load_saved_mail_views(const Session& session) {
  const auto prefs = option_lookup(session, "state.uiPrefs");
  if (!prefs) return {};
  return saved_mail_views_of(*prefs);
}

base::JsonValue with_saved_mail_views(base::JsonValue ui_prefs,
                                      const std::vector<SavedMailView>& views) {
  if (ui_prefs.as_object() == nullptr) ui_prefs = base::JsonObject{};
  base::JsonObject& prefs = *ui_prefs.as_object();
  if (views.empty()) {
    prefs.erase(kSavedViewsPref);
    return ui_prefs;
  }
  base::JsonArray list;
  for (const SavedMailView& view : views) list.push_back(write_saved_view(view));
  prefs.set(kSavedViewsPref, std::move(list));
  return ui_prefs;
}

}  // namespace qm::engine
