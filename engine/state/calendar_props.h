#pragma once

// A calendar folder's own settings (colour, source, subscription, last view, time zones
// and, in the default calendar folder, the named views), kept as one text in the
// folder's `remote_name`: "quillmere-calendar:" and one compact JSON object.
//
//   {"color"?: "Teal", "source": "local", "readOnly": false, "subscription"?: {...},
//    "view"?: CalendarViewState, "viewSeq"?: 12, "timeZones"?: {...},
//    "namedViews"?: [NamedView]}
//
// Members marked ? are written only when set (viewSeq when not 0); every member may be
// missing when read, and the optional ones may be null.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "base/record.h"
#include "engine/state/calendar_view.h"
#include "model/ids.h"
#include "model/mailbox.h"

namespace qm::engine {

enum class CalendarSource : uint8_t { Local, Internet, File };

struct Subscription {
  std::string url;  // http or https
  uint32_t refresh_min = 0;
  std::optional<int64_t> last_fetch;   // Unix seconds
  std::optional<int64_t> last_update;  // Unix seconds
  std::optional<std::string> last_error;
  std::optional<std::string> etag;
  std::optional<std::string> last_modified;

  friend bool operator==(const Subscription&, const Subscription&) = default;
};

struct CalendarTimeZones {
  std::string zone;  // IANA name
  std::string label;
  bool show_second = false;
  std::string second_zone;
  std::string second_label;

  friend bool operator==(const CalendarTimeZones&, const CalendarTimeZones&) = default;
};

struct CalendarProps {
  std::optional<std::string> color;  // none: Automatic
  CalendarSource source = CalendarSource::Local;
  bool read_only = false;
  std::optional<Subscription> subscription;
  std::optional<CalendarViewState> view;
  uint64_t view_seq = 0;
  std::optional<CalendarTimeZones> time_zones;

  friend bool operator==(const CalendarProps&, const CalendarProps&) = default;
};

inline constexpr std::string_view kCalendarPropsPrefix = "quillmere-calendar:";
inline constexpr size_t kMaxCalendarPropsJson = 65536;
inline constexpr size_t kMaxNamedViews = 50;

std::expected<CalendarProps, std::string> calendar_props_from_text(std::string_view text);
std::string calendar_props_to_text(const CalendarProps& props);
base::JsonValue calendar_props_to_value(const CalendarProps& props);
std::expected<std::optional<Subscription>, std::string> subscription_from_text(
    std::string_view text);
std::expected<std::optional<CalendarTimeZones>, std::string> calendar_time_zones_from_text(
    std::string_view text);

// The http or https form of an internet-calendar address ("webcal:" and "webcals:" become
// "http:" and "https:"), or why it is refused.
std::expected<std::string, std::string> subscription_address(std::string_view text);

// The properties a folder text holds; the defaults for no text, a damaged or too long one.
// The older form "internet:" and an address is read as a subscription of that address;
// an address that is refused is dropped (the calendar keeps no subscription) and, when
// `notice` is given, it receives a text for the user.
CalendarProps calendar_props_of_folder(std::optional<std::string_view> text,
                                       std::string* notice = nullptr);

// The named views of a calendar folder: elements that read, with a name that is not
// blank, at most 50; none for a missing or non-calendar folder.
std::vector<NamedView> named_views_of_folder(const model::Mailbox& data, model::FolderId folder);

// The folder text of the properties and the `namedViews` value: none for default
// properties without named views; members in byte order when there are named views.
std::optional<std::string> calendar_folder_text(const CalendarProps& props,
                                                const base::JsonValue* named_views);

// Put a new folder text in place; true when it changed, false when it was the same or
// the folder is missing or no calendar. A text whose JSON would pass 65,536 bytes, which
// no reader would take back, is refused and changes nothing: "the calendar settings are
// too large to keep ({n} bytes, at most 65536)".
std::expected<bool, std::string> store_calendar_props(model::Mailbox& data, model::FolderId folder,
                                                      const CalendarProps& props);
// A folder of the older "internet:" form is rewritten in the prefixed form; when its
// address is refused and dropped, `notice` (when given) receives the text for the user.
std::expected<bool, std::string> store_named_views(model::Mailbox& data, model::FolderId folder,
                                                   const std::vector<NamedView>& views,
                                                   std::string* notice = nullptr);

}  // namespace qm::engine

namespace qm::base {
template <>
const StoredType& stored_type<engine::CalendarSource>();
template <>
const StoredType& stored_type<engine::Subscription>();
template <>
const StoredType& stored_type<engine::CalendarTimeZones>();
template <>
const StoredType& stored_type<engine::CalendarProps>();
}  // namespace qm::base
