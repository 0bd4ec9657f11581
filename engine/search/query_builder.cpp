#include "engine/search/query_builder.h"

#include <fmt/format.h>

#include "base/unicode.h"
#include "engine/command_args.h"
#include "engine/dialog_requests.h"
#include "engine/folder_ref.h"
#include "engine/search/search_commands.h"
#include "engine/search/search_index.h"
#include "engine/search/search_state.h"
#include "engine/session.h"
#include "model/folder_tree.h"
#include "search/filter_terms.h"
#include "search/query.h"

namespace qm::engine {

namespace {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;

constexpr uint64_t kDefaultFindRows = 500;
constexpr uint64_t kMaxFindRows = 5000;

constexpr std::string_view kRefineKinds[] = {
    "from",        "to",       "cc",     "subject", "body",    "attachments", "hasAttachments",
    "categorized", "sentTo",   "unread", "read",    "flagged", "important",   "importance",
    "thisWeek",    "received", "sent",   "size",    "folder",  "expiringSoon"};

// The trimmed text of a string member; empty when absent, not a string or blank.
std::string trimmed_arg(const JsonValue& args, std::string_view key) {
  const auto text = arg_str(args, key);
  return text ? std::string(base::trim_white_space(*text)) : std::string();
}

std::string without_double_quotes(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '"') out += c;
  }
  return out;
}

// Whether a one-term text reads as a term of that kind (not an unreadable value).
template <class Term>
bool reads_as(std::string_view term) {
  const search::Query q = search::parse_query(term);
  return q.kind == search::QueryKind::Term && std::holds_alternative<Term>(q.term);
}

std::expected<std::string, CommandError> refine_term(std::string_view kind, const std::string& v) {
  for (std::string_view key : {"from", "to", "cc", "subject", "body", "attachments", "folder"}) {
    if (kind == key) return search::query_term(kind, v);
  }
  if (kind == "hasAttachments") return "hasattachments:yes";
  if (kind == "categorized") {
    if (v.empty() || v == "any") return "category:any";
    if (v == "none") return "category:none";
    return search::query_term("category", v);
  }
  if (kind == "sentTo") {
    if (v.empty() || v == "me") return "tocc:me";
    if (v == "notMe") return "-to:me";
    if (v == "other") return search::query_term("to", "");
    return search::query_term("to", v);
  }
  if (kind == "unread") return "isread:no";
  if (kind == "read") return "isread:yes";
  if (kind == "flagged") return "isflagged:yes";
  if (kind == "important") return "importance:high";
  if (kind == "importance") {
    if (v.empty() || v == "high") return "importance:high";
    if (v == "low" || v == "normal") return "importance:" + v;
    return std::unexpected(bad_params(fmt::format("unknown importance `{}`", v)));
  }
  if (kind == "thisWeek") return search::query_term("received", "this week");
  if (kind == "received" || kind == "sent") {
    const std::string value = v.empty() ? "this week" : v;
    std::string term = search::query_term(kind, value);
    if (!reads_as<search::DateTerm>(term)) {
      return std::unexpected(bad_params(fmt::format("cannot read the date `{}`", value)));
    }
    return term;
  }
  if (kind == "size") {
    const std::string value = v.empty() ? "large" : v;
    std::string term = search::query_term("size", value);
    if (!reads_as<search::SizeTerm>(term)) {
      return std::unexpected(bad_params(fmt::format("unknown size `{}`", value)));
    }
    return term;
  }
  if (kind == "expiringSoon") return "expires:soon";
  return std::unexpected(bad_params(fmt::format("unknown refine kind `{}`", kind)));
}

}  // namespace

std::expected<std::string, CommandError> build_advanced_query(const JsonValue& args) {
  std::vector<std::string> parts;
  if (const std::string query = trimmed_arg(args, "query"); !query.empty()) {
    parts.push_back("(" + query + ")");
  }
  if (const std::string words = trimmed_arg(args, "words"); !words.empty()) {
    const std::string quoted = "\"" + without_double_quotes(words) + "\"";
    const auto in = arg_str(args, "in");
    if (in == "all") {
      parts.push_back(quoted);
    } else if (in == "subject") {
      parts.push_back("subject:" + quoted);
    } else if (!in || in == "subjectBody") {
      parts.push_back(fmt::format("(subject:{} OR body:{})", quoted, quoted));
    } else {
      return std::unexpected(bad_params(fmt::format("unknown `in` value `{}`", *in)));
    }
  }
  if (const std::string from = trimmed_arg(args, "from"); !from.empty()) {
    parts.push_back(search::query_term("from", from));
  }
  if (const std::string sent_to = trimmed_arg(args, "sentTo"); !sent_to.empty()) {
    parts.push_back(search::query_term("tocc", sent_to));
  }
  if (const std::string time = trimmed_arg(args, "time"); !time.empty() && time != "anytime") {
    std::string_view field = "received";
    if (const auto given = arg_str(args, "timeField")) {
      if (*given != "received" && *given != "sent") {
        return std::unexpected(bad_params(fmt::format("unknown `timeField` `{}`", *given)));
      }
      field = *given;
    }
    std::string term = search::query_term(field, time);
    if (!reads_as<search::DateTerm>(term)) {
      return std::unexpected(bad_params(fmt::format("unknown time `{}`", time)));
    }
    parts.push_back(std::move(term));
  }
  std::string text;
  for (const auto& part : parts) {
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

CommandResult search_advanced_find(Session& session, const JsonValue& args) {
  const auto query = build_advanced_query(args);
  if (!query) return std::unexpected(query.error());
  const auto folder = folder_arg(session, args);
  if (!folder) return std::unexpected(folder.error());
  if (query->empty()) {
    JsonArray recent;
    for (const auto& text : session.search->recent) recent.emplace_back(text);
    return request_dialog(
        session, "advancedFind",
        JsonObject{{"focus", "words"}, {"folder", *folder}, {"recent", std::move(recent)}});
  }
  search::ScopeFilter scope;
  scope.folders.emplace();
  if (arg_bool(args, "subfolders") == false) {
    scope.folders->insert(*folder);
  } else {
    for (const auto id : model::folder_subtree(session.data, *folder)) scope.folders->insert(id);
  }
  const auto hits = query_index(session, *query, scope);
  uint64_t limit = kDefaultFindRows;
  if (const auto given = arg_u64(args, "limit")) limit = std::min(*given, kMaxFindRows);
  return JsonValue(JsonObject{{"query", *query},
                              {"folder", *folder},
                              {"results", static_cast<uint64_t>(hits.size())},
                              {"items", search_hit_rows(session, hits, limit)}});
}

CommandResult search_refine(Session& session, const JsonValue& args) {
  const auto kind = arg_str(args, "kind");
  if (!kind) {
    JsonArray kinds;
    for (const auto k : kRefineKinds) kinds.emplace_back(k);
    const auto folder = folder_arg(session, JsonValue(JsonObject{}));
    return request_dialog(session, "searchRefine",
                          JsonObject{{"folder", folder ? *folder : 0},
                                     {"kinds", std::move(kinds)},
                                     {"query", session.view.search}});
  }
  const auto term = refine_term(*kind, trimmed_arg(args, "value"));
  if (!term) return std::unexpected(term.error());
  auto [text, added] = search::toggle_filter_term(session.view.search, *term);
  session.view.search = std::move(text);
  JsonValue state = search_state_json(session);
  state.as_object()->set("on", added);
  return state;
}

}  // namespace qm::engine
