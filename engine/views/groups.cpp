#include "engine/views/groups.h"

#include <algorithm>

#include "engine/selection_steps.h"
#include "engine/session.h"
#include "engine/views/list_model.h"
#include "engine/views/view_items.h"

namespace qm::engine {

GroupKeyAndLabel grouping_key(const model::Mailbox& data, const ViewClock& clock,
                              const model::MailItem& item, model::ArrangeBy arrangement,
                              bool pinned) {
  if (pinned) return {std::string(kPinnedGroupKey), std::string(kPinnedGroupLabel)};
  GroupKeyAndLabel out = group_key_and_label(data, clock, item, arrangement);
  if (arrangement == model::ArrangeBy::Date) out.key = out.label;
  return out;
}

std::vector<Group> build_groups(const model::Mailbox& data, const ViewClock& clock,
                                model::ArrangeBy arrangement,
                                std::span<const model::MailItem* const> items,
                                const std::set<model::ItemId>* pinned) {
  std::vector<Group> groups;
  // Under Date a message's group follows from its local day alone, so a run of one day
  // builds its label once.
  bool in_day_run = false;
  int64_t run_day = 0;
  for (const model::MailItem* item : items) {
    const bool is_pinned = pinned != nullptr && pinned->contains(item->id);
    const bool by_day = arrangement == model::ArrangeBy::Date && !is_pinned;
    if (by_day) {
      const int64_t day = clock.local_day(item->received.unix);
      if (in_day_run && day == run_day) {
        groups.back().members.push_back(item);
        continue;
      }
      run_day = day;
    }
    in_day_run = by_day;
    GroupKeyAndLabel key = grouping_key(data, clock, *item, arrangement, is_pinned);
    if (!groups.empty() && groups.back().key == key.key) {
      groups.back().members.push_back(item);
    } else {
      groups.push_back({std::move(key.label), std::move(key.key), {item}});
    }
  }
  return groups;
}

std::vector<Group> build_groups(const Session& session, model::ArrangeBy arrangement,
                                std::vector<const model::MailItem*> items,
                                const std::set<model::ItemId>* pinned) {
  return build_groups(session.data, view_clock(session), arrangement, items, pinned);
}

std::vector<GroupIds> view_groups(const Session& session) {
  const ListModel& model = list_model(session);
  ConversationTable table;
  if (model.settings.conversations) {
    for (const Conversation& conversation : model.conversations) {
      table.emplace(conversation.first_in_view, &conversation);
    }
  }
  std::vector<GroupIds> out;
  for (const ListGroup& group : model.groups) {
    GroupIds ids{group.label, {}};
    if (model.settings.conversations) {
      // A group's rows as the table knows them: the lead message of each conversation.
      std::vector<model::ItemId> rows;
      for (size_t c = group.begin; c < group.end; ++c) {
        rows.push_back(model.conversations[c].first_in_view);
      }
      ids.ids = group_conversation_ids(rows, table);
    } else {
      for (size_t i = group.begin; i < group.end; ++i) ids.ids.push_back(model.items[i]->item->id);
    }
    out.push_back(std::move(ids));
  }
  return out;
}

std::string group_label_of_item(const Session& session, const model::MailItem& item) {
  for (const GroupIds& group : view_groups(session)) {
    if (std::find(group.ids.begin(), group.ids.end(), item.id) != group.ids.end()) {
      return group.label;
    }
  }
  const model::ArrangeBy arrangement =
      view_settings_of_folder(session, session.current_folder).arrange_by;
  return group_key_and_label(session, item, arrangement).label;
}

std::vector<std::string> collapsed_group_labels(const std::vector<std::string>& entries) {
  std::vector<std::string> labels;
  for (const std::string& entry : entries) {
    if (!entry.starts_with('\x01')) labels.push_back(entry);
  }
  return labels;
}

std::vector<std::string> collapsed_group_labels(const Session& session) {
  const auto list = session.view.collapsed_groups.find(session.current_folder);
  if (list == session.view.collapsed_groups.end()) return {};
  return collapsed_group_labels(list->second);
}

bool group_is_collapsed(const model::Mailbox& data, const ViewClock& clock,
                        model::ArrangeBy arrangement, const std::vector<std::string>& labels,
                        std::string_view label, std::span<const model::MailItem* const> members) {
  if (labels.empty()) return false;
  if (std::find(labels.begin(), labels.end(), label) != labels.end()) return true;
  if (label == kPinnedGroupLabel || members.empty()) return false;
  const auto key = static_cast<uint8_t>(arrangement);
  return std::any_of(members.begin(), members.end(), [&](const model::MailItem* member) {
    const std::string heading = arrange_group_label(data, clock, *member, key);
    return std::find(labels.begin(), labels.end(), heading) != labels.end();
  });
}

bool group_is_collapsed(const Session& session, model::ArrangeBy arrangement,
                        const std::vector<std::string>& labels, std::string_view label,
                        std::span<const model::MailItem* const> members) {
  return group_is_collapsed(session.data, view_clock(session), arrangement, labels, label, members);
}

}  // namespace qm::engine
