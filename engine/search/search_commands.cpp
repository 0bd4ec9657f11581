#include "engine/search/search_commands.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/json_value_writer.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "engine/command_args.h"
#include "engine/dialog_requests.h"
#include "engine/search/query_builder.h"
#include "engine/search/search_index.h"
#include "engine/search/search_state.h"
#include "engine/session.h"
#include "search/item_match.h"
#include "search/search_folders.h"

namespace qm::engine {

namespace {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;

constexpr size_t kMaxSearchChars = 4000;
constexpr size_t kStateHits = 50;
constexpr uint64_t kDefaultRows = 100;
constexpr uint64_t kMaxRows = 5000;
constexpr std::string_view kNoRecent = "No Recent Searches";

std::string_view scope_name(const Session& session) {
  return search::search_scope_name(search_scope(session));
}

std::vector<search::SearchHit> hits_of(const Session& session, std::string_view text) {
  if (base::trim_white_space(text).empty()) return {};
  return query_index(session, text, search_scope_items(session));
}

// Two decimals in single precision; null when not finite.
JsonValue score_json(float score) {
  const float rounded = std::round(score * 100.0f) / 100.0f;
  if (!std::isfinite(rounded)) return JsonValue(nullptr);
  return JsonValue(static_cast<double>(rounded));
}

std::string first_line(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return std::string(line);
}

std::optional<JsonValue> hit_row(const Session& session, uint64_t id) {
  const model::Mailbox& d = session.data;
  auto row = [&](std::string_view kind, std::string subject, uint64_t folder) {
    return JsonValue(JsonObject{
        {"id", id}, {"kind", kind}, {"subject", std::move(subject)}, {"folder", folder}});
  };
  if (const auto* m = d.mail.find(id)) {
    std::string from;
    if (m->from) from = m->from->name && !m->from->name->empty() ? *m->from->name : m->from->addr;
    return JsonValue(JsonObject{{"id", id},
                                {"kind", "email"},
                                {"subject", m->subject},
                                {"from", std::move(from)},
                                {"received", m->received.unix},
                                {"folder", m->folder},
                                {"read", m->read}});
  }
  if (const auto* a = d.appointments.find(id)) return row("meeting", a->subject, a->folder);
  if (const auto* c = d.contacts.find(id)) {
    return row("contact", std::string(base::trim_white_space(c->first_name + " " + c->last_name)),
               c->folder);
  }
  if (const auto* t = d.tasks.find(id)) return row("task", t->subject, t->folder);
  if (const auto* n = d.notes.find(id)) return row("note", first_line(n->text), n->folder);
  return std::nullopt;
}

CommandResult search_query(Session& session, const JsonValue& args) {
  const auto text = arg_str_required(args, "text");
  if (!text) return std::unexpected(text.error());
  session.view.search =
      std::string(base::truncate_scalars(base::trim_white_space(*text), kMaxSearchChars));
  if (arg_bool(args, "commit") == true) {
    search::remember_recent_search(session.search->recent, session.view.search);
  }
  return search_state_json(session);
}

CommandResult search_close(Session& session, const JsonValue&) {
  search::remember_recent_search(session.search->recent, session.view.search);
  session.view.search.clear();
  return JsonValue(JsonObject{{"query", ""}});
}

JsonValue recent_json(const Session& session) {
  JsonArray items;
  for (const auto& text : session.search->recent) items.emplace_back(text);
  return JsonValue(std::move(items));
}

CommandResult search_focus(Session& session, const JsonValue&) {
  return request_dialog(session, "searchBox",
                        JsonObject{{"query", session.view.search},
                                   {"scope", scope_name(session)},
                                   {"recent", recent_json(session)}});
}

CommandResult search_results(Session& session, const JsonValue& args) {
  const auto query = arg_str(args, "query");
  const std::string text(query ? *query : std::string_view(session.view.search));
  const auto hits = hits_of(session, text);
  uint64_t limit = kDefaultRows;
  if (const auto given = arg_u64(args, "limit")) limit = std::min(*given, kMaxRows);
  return JsonValue(JsonObject{{"query", text},
                              {"scope", scope_name(session)},
                              {"results", static_cast<uint64_t>(hits.size())},
                              {"items", search_hit_rows(session, hits, limit)}});
}

CommandResult search_recent(Session& session, const JsonValue& args) {
  auto& recent = session.search->recent;
  if (arg_bool(args, "clear") == true) {
    recent.clear();
    return JsonValue(JsonObject{{"items", JsonArray{}}, {"placeholder", kNoRecent}});
  }
  if (const JsonValue* index = arg_member(args, "index"); index && !index->is_null()) {
    const auto n = index->as_u64();
    if (!n || *n >= recent.size()) {
      return std::unexpected(bad_params(
          fmt::format("no recent search at index {}", base::to_json(*index).value_or(""))));
    }
    session.view.search = recent[*n];
    search::remember_recent_search(recent, session.view.search);
    return search_state_json(session);
  }
  return JsonValue(JsonObject{{"items", recent_json(session)},
                              {"placeholder", recent.empty() ? kNoRecent : ""},
                              {"max", static_cast<uint64_t>(search::kMaxRecentSearches)}});
}

CommandResult search_scope(Session& session, const JsonValue& args) {
  const auto include_deleted = arg_bool(args, "includeDeleted");
  const auto store = arg_str(args, "store");
  const auto scope_text = arg_str(args, "scope");
  std::optional<search::SearchScope> scope;
  if (scope_text) {
    scope = search::parse_search_scope(*scope_text);
    if (!scope) return std::unexpected(bad_params(fmt::format("unknown scope `{}`", *scope_text)));
  } else if (!include_deleted && !store) {
    scope = search::SearchScope::AllMailboxes;
  }
  if (store) {
    bool known = false;
    for (const auto& account : *session.data.accounts) {
      known = known || base::equals_ignore_ascii_case(account.display_name, *store) ||
              base::equals_ignore_ascii_case(account.address, *store);
    }
    if (!known) {
      return std::unexpected(bad_params(fmt::format("no account or data file named `{}`", *store)));
    }
  }
  if (scope) set_search_scope(session, *scope);
  if (include_deleted) session.search->include_deleted = *include_deleted;
  JsonValue state = search_state_json(session);
  if (store) {
    JsonObject& object = *state.as_object();
    object.set("store", *store);
    object.set("on", arg_bool(args, "on").value_or(true));
  }
  return state;
}

std::optional<std::string_view> older_results_unavailable(const Session&) {
  return "all items are already available locally";
}

CommandResult search_include_older(Session&, const JsonValue&) {
  return JsonValue(JsonObject{{"on", true}});
}

constexpr std::string_view kHighlightFields[] = {"subject", "from", "to",
                                                 "cc",      "body", "attachments"};

std::string mailbox_text(const mime::Mailbox& m) {
  if (!m.name || m.name->empty()) return m.addr;
  return fmt::format("{} <{}>", *m.name, m.addr);
}

std::string mailbox_list_text(const std::vector<mime::Mailbox>& list) {
  std::string text;
  for (const auto& m : list) {
    if (!text.empty()) text += "; ";
    text += mailbox_text(m);
  }
  return text;
}

std::string mail_field_text(const model::MailItem& m, int field) {
  switch (field) {
    case 0:
      return m.subject;
    case 1:
      return m.from ? mailbox_text(*m.from) : "";
    case 2:
      return mailbox_list_text(m.to);
    case 3:
      return mailbox_list_text(m.cc);
    case 4:
      return model::body_plain_text(m);
    default: {
      std::string names;
      for (const auto& a : m.attachments) {
        if (!names.empty()) names += "; ";
        names += a.filename;
      }
      return names;
    }
  }
}

// Characters before a byte position; 0 for a position inside a character or past the end.
uint64_t chars_before(std::string_view text, uint64_t byte) {
  if (byte == 0 || byte > text.size()) return 0;
  if (byte < text.size() && (static_cast<uint8_t>(text[byte]) & 0xC0) == 0x80) return 0;
  uint64_t chars = 0;
  for (size_t i = 0; i < byte; ++i) chars += (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80;
  return chars;
}

CommandResult search_highlights(Session& session, const JsonValue& args) {
  int field = 0;
  if (const auto name = arg_str(args, "field")) {
    const auto* it = std::find(std::begin(kHighlightFields), std::end(kHighlightFields), *name);
    if (it == std::end(kHighlightFields)) {
      return std::unexpected(bad_params(fmt::format("unknown field `{}`", *name)));
    }
    field = static_cast<int>(it - std::begin(kHighlightFields));
  }
  std::string text;
  if (const auto given = arg_str(args, "text")) {
    text = std::string(*given);
  } else if (const auto id = arg_u64(args, "id")) {
    const model::MailItem* item = session.data.mail.find(*id);
    if (!item) return std::unexpected(bad_params(fmt::format("no message with id {}", *id)));
    text = mail_field_text(*item, field);
  } else {
    return std::unexpected(bad_params("`text` (string) or `id` (number) required"));
  }
  const auto query_text = arg_str(args, "query");
  const search::Query query =
      search::parse_query(query_text ? *query_text : std::string_view(session.view.search));
  JsonArray ranges;
  for (const auto& [start, end] : search::highlight_terms(query, field, text)) {
    ranges.emplace_back(JsonObject{{"start", start},
                                   {"end", end},
                                   {"charStart", chars_before(text, start)},
                                   {"charEnd", chars_before(text, end)}});
  }
  return JsonValue(JsonObject{{"ranges", std::move(ranges)}});
}

CommandResult search_tools(Session& session, const JsonValue& args) {
  const auto tool = arg_str(args, "tool");
  if (!tool) return request_dialog(session, "searchTools", JsonObject{});
  if (*tool != "indexingStatus") {
    return std::unexpected(bad_params(fmt::format("unknown search tool `{}`", *tool)));
  }
  const uint64_t before = index_backlog(session);
  const search::IndexStats stats = refresh_index_locked(session);
  JsonValue answer = request_dialog(session, "indexingStatus",
                                    JsonObject{{"remaining", uint64_t{0}},
                                               {"items", stats.items},
                                               {"terms", stats.terms},
                                               {"before", before}});
  JsonObject& object = *answer.as_object();
  object.set("remaining", uint64_t{0});
  object.set("items", stats.items);
  object.set("terms", stats.terms);
  return answer;
}

}  // namespace

JsonValue search_hit_rows(const Session& session, const std::vector<search::SearchHit>& hits,
                          size_t limit) {
  JsonArray rows;
  for (size_t i = 0; i < hits.size() && i < limit; ++i) {
    if (auto row = hit_row(session, hits[i].id)) rows.push_back(std::move(*row));
  }
  return JsonValue(std::move(rows));
}

JsonValue search_state_json(const Session& session) {
  const std::string& text = session.view.search;
  const auto hits = hits_of(session, text);
  JsonArray first;
  for (size_t i = 0; i < hits.size() && i < kStateHits; ++i) {
    first.emplace_back(JsonObject{{"id", hits[i].id}, {"score", score_json(hits[i].score)}});
  }
  return JsonValue(JsonObject{{"query", text},
                              {"parsed", search::query_to_text(search::parse_query(text))},
                              {"scope", scope_name(session)},
                              {"includeDeleted", session.search->include_deleted},
                              {"results", static_cast<uint64_t>(hits.size())},
                              {"hits", std::move(first)}});
}

std::vector<CommandSpec> search_command_table() {
  return {
      {"search.advancedFind", "Advanced Find", "Search › Options › Search Tools", "Mod+Shift+F",
       R"({"words"?:string,"in"?:"subject|subjectBody|all","from"?:string,"sentTo"?:string,"time"?:"today|yesterday|this week|last week|this month|last month|this year","timeField"?:"received|sent","query"?:string,"folder"?:number,"subfolders"?:bool,"limit"?:number})",
       &always_available, &search_advanced_find, false},
      {"search.close", "Close Search", "Search › Close", "", "", &always_available, &search_close,
       false},
      {"search.focus", "Search", "Title bar search box", "F3 / Mod+E", "", &always_available,
       &search_focus, false},
      {"search.highlights", "Search Highlights", "Message list / Reading pane", "",
       R"({"text"?:string,"id"?:number,"field"?:"subject|from|to|cc|body|attachments","query"?:string})",
       &always_available, &search_highlights, false},
      {"search.includeOlderResults", "Include Older Results", "Search › Options › Search Tools", "",
       R"({"on"?:bool})", &older_results_unavailable, &search_include_older, false},
      {"search.query", "Search", "Title bar search box", "", R"({"text":string,"commit"?:bool})",
       &always_available, &search_query, false},
      {"search.recent", "Recent Searches", "Search › Options", "",
       R"({"index"?:number,"clear"?:bool})", &always_available, &search_recent, false},
      {"search.refine", "More Filters", "Home › Find › Filter Email", "",
       R"({"kind"?:"from|to|cc|subject|body|attachments|hasAttachments|categorized|sentTo|unread|read|flagged|important|importance|thisWeek|received|sent|size|folder|expiringSoon","value"?:string})",
       &always_available, &search_refine, false},
      {"search.results", "Search Results", "Title bar search box", "",
       R"({"limit"?:number,"query"?:string})", &always_available, &search_results, false},
      {"search.scope", "Search Scope", "Search › Scope", "Mod+Alt+A",
       R"({"scope"?:"allMailboxes|currentMailbox|currentFolder|subfolders|allItems","includeDeleted"?:bool,"store"?:string,"on"?:bool})",
       &always_available, &search_scope, false},
      {"search.searchTools", "Search Tools", "Search › Options", "",
       R"({"tool"?:"indexingStatus"})", &always_available, &search_tools, false},
  };
}

}  // namespace qm::engine
