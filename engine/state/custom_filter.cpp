#include "engine/state/custom_filter.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "base/unicode.h"
#include "base/utf8.h"
#include "engine/session.h"
#include "engine/state/clean_text.h"
#include "engine/state/value_form.h"

namespace qm::base {

template <>
const StoredType& stored_type<engine::CustomFilter>() {
  using engine::CustomFilter;
  static const Record<CustomFilter> type(
      "CustomFilter",
      {
          field<&CustomFilter::words>("words"),
          field<&CustomFilter::in_body>("inBody"),
          field<&CustomFilter::from>("from"),
          field<&CustomFilter::sent_to>("sentTo"),
          field<&CustomFilter::read>("read"),
          field<&CustomFilter::importance>("importance"),
          field<&CustomFilter::has_attachments>("hasAttachments"),
          field<&CustomFilter::flagged>("flagged"),
          field<&CustomFilter::category>("category"),
          field<&CustomFilter::days>("days"),
      },
      kEveryFieldDefaulted);
  return type;
}

}  // namespace qm::base

namespace qm::engine {
namespace {

constexpr size_t kMaxFilterTextChars = 256;

std::string clean(std::string_view text) {
  return clean_text(text, kMaxFilterTextChars);
}

// The pieces of `text` between separators (one of `separators`, or any white space when
// `at_white_space`), each trimmed and lower-cased; empty ones left out.
std::vector<std::string> pieces(std::string_view text, std::string_view separators,
                                bool at_white_space) {
  std::vector<std::string> out;
  auto keep = [&](std::string_view piece) {
    piece = base::trim_white_space(piece);
    if (!piece.empty()) out.push_back(base::to_lower(piece));
  };
  size_t start = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t at = pos;
    const char32_t c = base::decode_utf8(text, pos);
    const bool separates = at_white_space ? base::is_white_space(c)
                                          : c < 0x80 && separators.find(static_cast<char>(c)) !=
                                                            std::string_view::npos;
    if (separates) {
      keep(text.substr(start, at - start));
      start = pos;
    }
  }
  keep(text.substr(start));
  return out;
}

bool address_matches(const mime::Mailbox& address, const std::vector<std::string>& wanted) {
  const std::string addr = base::to_lower(address.addr);
  const std::string name = address.name ? base::to_lower(*address.name) : std::string();
  return std::any_of(wanted.begin(), wanted.end(), [&](const std::string& piece) {
    return addr.find(piece) != std::string::npos ||
           (address.name && name.find(piece) != std::string::npos);
  });
}

bool any_address_matches(std::initializer_list<const mime::Mailbox*> single,
                         std::initializer_list<const std::vector<mime::Mailbox>*> lists,
                         std::string_view text) {
  const std::vector<std::string> wanted = pieces(text, ";,", false);
  if (wanted.empty()) return false;
  for (const mime::Mailbox* address : single) {
    if (address != nullptr && address_matches(*address, wanted)) return true;
  }
  for (const auto* list : lists) {
    for (const mime::Mailbox& address : *list) {
      if (address_matches(address, wanted)) return true;
    }
  }
  return false;
}

std::string_view importance_word(model::Importance importance) {
  switch (importance) {
    case model::Importance::Low:
      return "low";
    case model::Importance::High:
      return "high";
    case model::Importance::Normal:
      break;
  }
  return "normal";
}

int64_t saturating_sub(int64_t a, int64_t b) {
  if (b > 0 && a < std::numeric_limits<int64_t>::min() + b)
    return std::numeric_limits<int64_t>::min();
  return a - b;
}

}  // namespace

std::expected<CustomFilter, std::string> custom_filter_from_value(const base::JsonValue& value) {
  return state::from_value<CustomFilter>(value);
}

CustomFilter normalise_custom_filter(CustomFilter filter) {
  filter.words = clean(filter.words);
  filter.from = clean(filter.from);
  filter.sent_to = clean(filter.sent_to);
  filter.category = clean(filter.category);
  if (filter.read != "read" && filter.read != "unread") filter.read.clear();
  if (filter.importance != "low" && filter.importance != "normal" && filter.importance != "high")
    filter.importance.clear();
  filter.days = std::min(filter.days, kMaxFilterDays);
  return filter;
}

bool custom_filter_matches(const CustomFilter& filter, const Session& session,
                           const model::MailItem& item) {
  if (!base::trim_white_space(filter.words).empty()) {
    std::string haystack = base::to_lower(item.subject);
    if (filter.in_body) haystack.append("\n").append(base::to_lower(model::body_plain_text(item)));
    for (const std::string& word : pieces(filter.words, {}, true)) {
      if (haystack.find(word) == std::string::npos) return false;
    }
  }
  if (!base::trim_white_space(filter.from).empty() &&
      !any_address_matches(
          {item.from ? &*item.from : nullptr, item.sender ? &*item.sender : nullptr}, {},
          filter.from)) {
    return false;
  }
  if (!base::trim_white_space(filter.sent_to).empty() &&
      !any_address_matches({}, {&item.to, &item.cc}, filter.sent_to)) {
    return false;
  }
  if (filter.read == "read" && !item.read) return false;
  if (filter.read == "unread" && item.read) return false;
  if (!filter.importance.empty() && importance_word(item.importance) != filter.importance)
    return false;
  if (filter.has_attachments &&
      std::none_of(item.attachments.begin(), item.attachments.end(),
                   [](const model::AttachmentMeta& a) { return !a.is_inline; })) {
    return false;
  }
  if (filter.flagged && !std::holds_alternative<model::FlagFlagged>(item.flag)) return false;
  const std::string_view category = base::trim_white_space(filter.category);
  if (!category.empty() &&
      std::none_of(item.categories.begin(), item.categories.end(), [&](const std::string& c) {
        return base::equals_ignore_ascii_case(c, category);
      })) {
    return false;
  }
  if (filter.days != 0) {
    const int64_t threshold = saturating_sub(now(session).unix, int64_t{filter.days} * 86400);
    if (item.received.unix < threshold) return false;
  }
  return true;
}

std::string describe_custom_filter(const CustomFilter& filter) {
  std::vector<std::string> parts;
  if (!filter.words.empty()) {
    parts.push_back("\"" + filter.words + "\" in the " +
                    (filter.in_body ? "subject or body" : "subject"));
  }
  if (!filter.from.empty()) parts.push_back("from " + filter.from);
  if (!filter.sent_to.empty()) parts.push_back("sent to " + filter.sent_to);
  if (!filter.read.empty()) parts.push_back(filter.read);
  if (!filter.importance.empty()) parts.push_back(filter.importance + " importance");
  if (filter.has_attachments) parts.push_back("with attachments");
  if (filter.flagged) parts.push_back("flagged");
  if (!filter.category.empty()) parts.push_back("category " + filter.category);
  if (filter.days != 0)
    parts.push_back("received in the last " + std::to_string(filter.days) + " days");
  if (parts.empty()) return "Off";
  std::string out = parts.front();
  for (size_t i = 1; i < parts.size(); ++i) out.append(", ").append(parts[i]);
  return out;
}

}  // namespace qm::engine
