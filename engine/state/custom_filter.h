#pragma once

// A custom filter: a few tests on a mail message, as a mail view's `filter` and as the
// condition of a "custom" format rule.
//
//   {"words": "", "inBody": false, "from": "", "sentTo": "", "read": "",
//    "importance": "", "hasAttachments": false, "flagged": false, "category": "", "days": 0}
//
// Every member may be missing (default), none may be null; the array form lists them in
// this order and may end early.

#include <cstdint>
#include <expected>
#include <string>

#include "base/json_value.h"
#include "base/record.h"
#include "model/mail_item.h"

namespace qm::engine {

struct Session;

struct CustomFilter {
  std::string words;  // all must occur in the subject (and body with in_body)
  bool in_body = false;
  std::string from;        // pieces separated by ";" or ","
  std::string sent_to;     // the same, over To and Cc
  std::string read;        // "read", "unread" or empty
  std::string importance;  // "low", "normal", "high" or empty
  bool has_attachments = false;
  bool flagged = false;  // flagged for follow-up and not yet completed
  std::string category;
  uint32_t days = 0;  // received within the last days × 24 hours; 0: no test

  friend bool operator==(const CustomFilter&, const CustomFilter&) = default;
};

inline constexpr uint32_t kMaxFilterDays = 36500;

// Reads a filter from a parsed value (object or array); the reader's message on failure.
std::expected<CustomFilter, std::string> custom_filter_from_value(const base::JsonValue& value);

// The four texts trimmed, without control characters and cut to 256 characters; `read`
// and `importance` kept only when exactly one of their words; `days` at most 36500.
CustomFilter normalise_custom_filter(CustomFilter filter);

// Whether the message passes every test of the filter; the empty filter passes all.
// "Now" for `days` is the session's clock.
bool custom_filter_matches(const CustomFilter& filter, const Session& session,
                           const model::MailItem& item);

// The one-line summary: `"budget" in the subject, flagged, received in the last 7 days`,
// or "Off" when no test is set.
std::string describe_custom_filter(const CustomFilter& filter);

}  // namespace qm::engine

namespace qm::base {
template <>
const StoredType& stored_type<engine::CustomFilter>();
}  // namespace qm::base
