#include "engine/state/calendar_props.h"

#include "base/json_value_reader.h"
#include "base/json_value_writer.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "engine/state/value_form.h"
#include "net/url.h"

namespace qm::base {

using namespace engine;

namespace {

// viewSeq: an unsigned 64-bit number whose key is left out while it is 0.
const StoredType& view_seq_type() {
  static const CustomType<uint64_t> type = [] {
    CustomType<uint64_t> t([](JsonReader& in, uint64_t& v) { return read_stored(in, v); },
                           [](JsonWriter& out, const uint64_t& v) { return out.write_uint(v); });
    t.is_none = [](const void* v) { return *static_cast<const uint64_t*>(v) == 0; };
    return t;
  }();
  return type;
}

}  // namespace

template <>
const StoredType& stored_type<CalendarSource>() {
  static const Enum<CalendarSource> type("CalendarSource", {"local", "internet", "file"});
  return type;
}

template <>
const StoredType& stored_type<Subscription>() {
  using S = Subscription;
  static const Record<S> type("Subscription",
                              {
                                  field<&S::url>("url"),
                                  field<&S::refresh_min>("refreshMin"),
                                  field<&S::last_fetch>("lastFetch"),
                                  field<&S::last_update>("lastUpdate"),
                                  field<&S::last_error>("lastError"),
                                  field<&S::etag>("etag"),
                                  field<&S::last_modified>("lastModified"),
                              },
                              kEveryFieldDefaulted);
  return type;
}

template <>
const StoredType& stored_type<CalendarTimeZones>() {
  using Z = CalendarTimeZones;
  static const Record<Z> type("CalendarTimeZones",
                              {
                                  field<&Z::zone>("zone"),
                                  field<&Z::label>("label"),
                                  field<&Z::show_second>("showSecond"),
                                  field<&Z::second_zone>("secondZone"),
                                  field<&Z::second_label>("secondLabel"),
                              },
                              kEveryFieldDefaulted);
  return type;
}

template <>
const StoredType& stored_type<CalendarProps>() {
  using P = CalendarProps;
  static const Record<P> type("CalendarProps",
                              {
                                  field<&P::color>("color").omit_when_none(),
                                  field<&P::source>("source"),
                                  field<&P::read_only>("readOnly"),
                                  field<&P::subscription>("subscription").omit_when_none(),
                                  field<&P::view>("view").omit_when_none(),
                                  field<&P::view_seq>("viewSeq", &view_seq_type).omit_when_none(),
                                  field<&P::time_zones>("timeZones").omit_when_none(),
                              },
                              kEveryFieldDefaulted);
  return type;
}

}  // namespace qm::base

namespace qm::engine {
namespace {

constexpr std::string_view kLegacyInternetPrefix = "internet:";
constexpr std::string_view kNamedViewsKey = "namedViews";

// The JSON part of a prefixed folder text that is not too long to read.
std::optional<std::string_view> json_part(std::optional<std::string_view> text) {
  if (!text || !text->starts_with(kCalendarPropsPrefix)) return std::nullopt;
  const std::string_view json = text->substr(kCalendarPropsPrefix.size());
  if (json.size() > kMaxCalendarPropsJson) return std::nullopt;
  return json;
}

const model::Folder* calendar_folder(const model::Mailbox& data, model::FolderId id) {
  const model::Folder* folder = model::folder_by_id(data, id);
  return folder != nullptr && folder->kind == model::FolderKind::Calendar ? folder : nullptr;
}

std::optional<std::string_view> folder_text(const model::Folder& folder) {
  if (!folder.remote_name) return std::nullopt;
  return std::string_view(*folder.remote_name);
}

// The `namedViews` member of the folder's present object, whatever its type.
std::optional<base::JsonValue> stored_named_views(const model::Folder& folder) {
  const auto json = json_part(folder_text(folder));
  if (!json) return std::nullopt;
  auto value = base::read_json(*json);
  if (!value) return std::nullopt;
  const base::JsonValue* views = value->find(kNamedViewsKey);
  if (views == nullptr) return std::nullopt;
  return *views;
}

std::expected<bool, std::string> put_text(model::Mailbox& data, const model::Folder& folder,
                                          std::optional<std::string> text) {
  if (text && text->size() - kCalendarPropsPrefix.size() > kMaxCalendarPropsJson) {
    return std::unexpected("the calendar settings are too large to keep (" +
                           std::to_string(text->size() - kCalendarPropsPrefix.size()) +
                           " bytes, at most " + std::to_string(kMaxCalendarPropsJson) + ")");
  }
  if (text == folder.remote_name) return false;
  model::Folder changed = folder;
  changed.remote_name = std::move(text);
  data.folders.put(changed.id, std::move(changed));
  return true;
}

}  // namespace

std::expected<CalendarProps, std::string> calendar_props_from_text(std::string_view text) {
  return state::from_text<CalendarProps>(text);
}

std::string calendar_props_to_text(const CalendarProps& props) {
  return state::text_of(props);
}

base::JsonValue calendar_props_to_value(const CalendarProps& props) {
  return state::value_of(props);
}

std::expected<std::optional<Subscription>, std::string> subscription_from_text(
    std::string_view text) {
  return state::from_text<std::optional<Subscription>>(text);
}

std::expected<std::optional<CalendarTimeZones>, std::string> calendar_time_zones_from_text(
    std::string_view text) {
  return state::from_text<std::optional<CalendarTimeZones>>(text);
}

std::expected<std::string, std::string> subscription_address(std::string_view text) {
  // Older profiles kept the text unchecked; stored text must be UTF-8.
  std::string address(base::trim_white_space(base::to_valid_utf8(text)));
  const std::string lower = base::ascii_lower(address);
  if (lower.starts_with("webcal://")) address.replace(0, 6, "http");
  if (lower.starts_with("webcals://")) address.replace(0, 7, "https");
  auto url = net::parse_url(address);
  if (!url) return std::unexpected(url.error().text);
  return address;
}

CalendarProps calendar_props_of_folder(std::optional<std::string_view> text, std::string* notice) {
  if (const auto json = json_part(text))
    return calendar_props_from_text(*json).value_or(CalendarProps{});
  if (!text || !text->starts_with(kLegacyInternetPrefix)) return CalendarProps{};

  CalendarProps props;
  props.source = CalendarSource::Internet;
  props.read_only = true;
  const std::string_view legacy = text->substr(kLegacyInternetPrefix.size());
  auto address = subscription_address(legacy);
  if (!address) {
    // Never fetch an address that the subscribe command would refuse.
    if (notice != nullptr) {
      *notice = "An internet calendar kept the address \"" +
                std::string(base::trim_white_space(base::to_valid_utf8(legacy))) +
                "\", which cannot be used; the subscription was removed (" + address.error() + ")";
    }
    return props;
  }
  Subscription subscription;
  subscription.url = std::move(*address);
  subscription.refresh_min = 60;
  props.subscription = std::move(subscription);
  return props;
}

std::vector<NamedView> named_views_of_folder(const model::Mailbox& data, model::FolderId id) {
  std::vector<NamedView> out;
  const model::Folder* folder = calendar_folder(data, id);
  if (folder == nullptr) return out;
  const auto views = stored_named_views(*folder);
  if (!views || views->as_array() == nullptr) return out;
  for (const base::JsonValue& element : *views->as_array()) {
    if (out.size() == kMaxNamedViews) break;
    auto view = named_view_from_value(element);
    if (!view || base::trim_white_space(view->name).empty()) continue;
    out.push_back(std::move(*view));
  }
  return out;
}

std::optional<std::string> calendar_folder_text(const CalendarProps& props,
                                                const base::JsonValue* named_views) {
  const base::JsonArray* views = named_views != nullptr ? named_views->as_array() : nullptr;
  if (views != nullptr && !views->empty()) {
    base::JsonValue object = calendar_props_to_value(props);
    object.as_object()->set(kNamedViewsKey, *named_views);
    // Named views hold a few levels only; the whole object stays far within the writer's depth.
    return std::string(kCalendarPropsPrefix) + base::to_json(object).value_or(std::string("{}"));
  }
  if (props == CalendarProps{}) return std::nullopt;
  return std::string(kCalendarPropsPrefix) + calendar_props_to_text(props);
}

std::expected<bool, std::string> store_calendar_props(model::Mailbox& data, model::FolderId id,
                                                      const CalendarProps& props) {
  const model::Folder* folder = calendar_folder(data, id);
  if (folder == nullptr) return false;
  const auto views = stored_named_views(*folder);
  return put_text(data, *folder, calendar_folder_text(props, views ? &*views : nullptr));
}

std::expected<bool, std::string> store_named_views(model::Mailbox& data, model::FolderId id,
                                                   const std::vector<NamedView>& views,
                                                   std::string* notice) {
  const model::Folder* folder = calendar_folder(data, id);
  if (folder == nullptr) return false;
  const CalendarProps props = calendar_props_of_folder(folder_text(*folder), notice);
  base::JsonArray list;
  for (size_t i = 0; i < views.size() && i < kMaxNamedViews; ++i)
    list.push_back(named_view_to_value(views[i]));
  const base::JsonValue value(std::move(list));
  return put_text(data, *folder, calendar_folder_text(props, &value));
}

}  // namespace qm::engine
