#include "engine/rows/view_rows.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "engine/rows/conversation_rows.h"
#include "engine/rows/message_row.h"
#include "engine/rows/row_style.h"
#include "engine/session.h"
#include "engine/views/group_keys.h"
#include "engine/views/list_memo.h"
#include "engine/views/list_model.h"

namespace qm::engine {
namespace {

using model::MailItem;

constexpr int64_t kForever = std::numeric_limits<int64_t>::max();

void finish_row(const RowContext& context, const ListModel& model, ListItemRow& row,
                const MailItem& item) {
  const Session& session = context.session;
  row.style = format_rule_style(session, context.clock, model.rules, item, row.unread);
  row.pinned = model.pinned.contains(item.id);
  row.header_only = is_header_only(session, item);
  const auto mark = session.marked.find(item.id);
  row.marked = mark != session.marked.end() ? std::optional(mark->second) : std::nullopt;
  if (row.pinned) row.accessible += "Pinned, ";
  if (row.marked == DownloadMark::Download) {
    row.accessible += "Marked to Download, ";
  } else if (row.marked == DownloadMark::DownloadCopy) {
    row.accessible += "Marked to Download Message Copy, ";
  } else if (row.header_only) {
    row.accessible += "Header Only, ";
  }
}

ListRow build_row(const RowContext& context, const ListModel& model, const RowRef& ref) {
  if (ref.kind == RowRef::Kind::Group) {
    const ListGroup& group = model.groups[ref.index];
    return ListGroupRow{group.label, group.count, group.collapsed};
  }
  ListItemRow row;
  switch (ref.kind) {
    case RowRef::Kind::ConversationHeader:
      row = conversation_header_row(context, model.conversations[ref.index], *ref.item,
                                    model.senders_above_subject);
      break;
    case RowRef::Kind::ConversationMember: {
      const Conversation& c = model.conversations[ref.index];
      row = conversation_member_row(context, c, c.members[ref.member], *ref.item,
                                    model.senders_above_subject);
      break;
    }
    default:
      row = message_row(context, *ref.item);
      break;
  }
  finish_row(context, model, row, *ref.item);
  return row;
}

std::vector<ListRow> build_rows(const Session& session, const ListModel& model, size_t first,
                                size_t count) {
  std::vector<ListRow> rows;
  if (first >= model.row_count) return rows;
  const size_t end = first + std::min(count, model.row_count - first);
  rows.reserve(end - first);
  const RowContext context(session);
  for (size_t row = first; row < end; ++row) {
    rows.push_back(build_row(context, model, list_row_ref(model, row)));
  }
  return rows;
}

RowInputs row_inputs(const Session& session, const ListModel& model) {
  RowInputs inputs;
  inputs.model_version = model.version;
  inputs.selection = session.selection;
  inputs.focused = session.focused;
  for (const auto& [id, window] : session.compose_by_id) {
    if (window.source) inputs.draft_sources.push_back(*window.source);
  }
  std::sort(inputs.draft_sources.begin(), inputs.draft_sources.end());
  inputs.categories = session.data.categories;
  inputs.folders = session.data.folders;
  inputs.accounts = session.data.accounts;
  inputs.headers_only = session.headers_only;
  inputs.marked = session.marked;
  const ViewClock clock = view_clock(session);
  inputs.today = clock.today();
  inputs.offset_min = clock.offset_min;
  return inputs;
}

bool same_inputs(const RowInputs& a, const RowInputs& b) {
  return a.model_version == b.model_version && a.selection == b.selection &&
         a.focused == b.focused && a.draft_sources == b.draft_sources &&
         same_nodes(a.categories, b.categories) && same_nodes(a.folders, b.folders) &&
         same_nodes(a.accounts, b.accounts) && a.headers_only == b.headers_only &&
         a.marked == b.marked && a.today == b.today && a.offset_min == b.offset_min;
}

int64_t add_limit(int64_t time, int64_t span) {
  return time > kForever - span - 1 ? kForever : time + span + 1;
}

// The first instant after `now` at which a rule may match one of the rows otherwise.
int64_t rows_valid_until(const Session& session, const ListModel& model,
                         const std::vector<ListRow>& rows, int64_t now) {
  int64_t until = kForever;
  bool expiring = false;
  std::vector<int64_t> spans;
  for (const FormatRule& rule : model.rules) {
    if (!rule.on) continue;
    if (rule.kind == "expired") expiring = true;
    if (rule.kind == "custom" && rule.condition.days != 0) {
      spans.push_back(int64_t{rule.condition.days} * base::kSecondsPerDay);
    }
  }
  if (!expiring && spans.empty()) return until;
  for (const ListRow& row : rows) {
    const auto* item_row = std::get_if<ListItemRow>(&row);
    if (item_row == nullptr) continue;
    const MailItem* item = session.data.mail.find(item_row->id);
    if (item == nullptr) continue;
    if (expiring) {
      const std::optional<base::DateTime> expiry = expiry_date(*item);
      if (expiry && expiry->unix > now) until = std::min(until, expiry->unix);
    }
    for (int64_t span : spans) {
      const int64_t limit = add_limit(item->received.unix, span);
      if (limit > now) until = std::min(until, limit);
    }
  }
  return until;
}

}  // namespace

std::vector<ListRow> view_rows(const Session& session) {
  const ListModel& model = list_model(session);
  return build_rows(session, model, 0, model.row_count);
}

size_t view_row_count(const Session& session) {
  return list_model(session).row_count;
}

const std::vector<ListRow>& view_rows_range(const Session& session, size_t first, size_t count) {
  const ListModel& model = list_model(session);
  RowCache& cache = session.list_memo->rows;
  RowInputs inputs = row_inputs(session, model);
  const int64_t now = view_clock(session).now.unix;
  if (cache.valid && cache.first == first && cache.count == count && now >= cache.valid_from &&
      now < cache.valid_until && same_inputs(cache.inputs, inputs)) {
    return cache.rows;
  }
  cache.rows = build_rows(session, model, first, count);
  cache.first = first;
  cache.count = count;
  cache.inputs = std::move(inputs);
  cache.valid_from = now;
  cache.valid_until = rows_valid_until(session, model, cache.rows, now);
  cache.valid = true;
  return cache.rows;
}

std::vector<model::ItemId> visible_row_ids(const Session& session) {
  const ListModel& model = list_model(session);
  std::vector<model::ItemId> ids;
  if (model.settings.conversations) {
    std::unordered_set<model::ItemId> seen;
    for (const RowRef& ref : model.rows) {
      if (ref.item != nullptr && seen.insert(ref.item->id).second) ids.push_back(ref.item->id);
    }
    return ids;
  }
  if (!model.settings.show_in_groups) {
    for (const ListEntry* entry : model.items) ids.push_back(entry->item->id);
    return ids;
  }
  for (const ListGroup& group : model.groups) {
    if (group.collapsed) continue;
    for (size_t i = group.begin; i < group.end; ++i) ids.push_back(model.items[i]->item->id);
  }
  return ids;
}

bool is_header_only(const Session& session, const MailItem& item) {
  const model::Account* account = item_account(session.data, item);
  if (account == nullptr || account->kind == model::AccountKind::Local) return false;
  if (!session.data.mail.contains(item.id)) return false;
  const bool no_source = !item.blob && !item.raw;
  if (session.headers_only.contains(item.id)) return no_source;
  return no_source && !item.body.text && !item.body.html;
}

uint64_t count_header_only_in_view(const Session& session) {
  const auto& accounts = *session.data.accounts;
  if (std::all_of(accounts.begin(), accounts.end(),
                  [](const model::Account& a) { return a.kind == model::AccountKind::Local; })) {
    return 0;
  }
  uint64_t count = 0;
  for (const ListEntry* entry : list_model(session).items) {
    if (is_header_only(session, *entry->item)) ++count;
  }
  return count;
}

}  // namespace qm::engine
