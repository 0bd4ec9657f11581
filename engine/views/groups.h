#pragma once

// Arrange-by groups of the message list: runs of messages with equal keys under the
// folder's arrangement (date groups told apart by their label), pinned messages in a
// group of their own, and whether a group is collapsed.

#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/views/group_keys.h"
#include "model/ids.h"
#include "model/mail_item.h"
#include "model/view_settings.h"

namespace qm::engine {

struct Session;

inline constexpr std::string_view kPinnedGroupLabel = "Pinned";
// The key of the pinned group, which no arrangement gives.
inline constexpr std::string_view kPinnedGroupKey = "\x01pinned";

struct Group {
  std::string label;
  GroupKey key;
  std::vector<const model::MailItem*> members;  // in list order
};

struct GroupIds {
  std::string label;
  std::vector<model::ItemId> ids;

  friend bool operator==(const GroupIds&, const GroupIds&) = default;
};

// The key that places a message in a group: the pinned key for a pinned message, the
// label under Date, else the arrangement's key.
GroupKeyAndLabel grouping_key(const model::Mailbox& data, const ViewClock& clock,
                              const model::MailItem& item, model::ArrangeBy arrangement,
                              bool pinned);

// Cuts the list (in display order) into runs of equal grouping keys; `pinned` may be null.
std::vector<Group> build_groups(const Session& session, model::ArrangeBy arrangement,
                                std::vector<const model::MailItem*> items,
                                const std::set<model::ItemId>* pinned);
std::vector<Group> build_groups(const model::Mailbox& data, const ViewClock& clock,
                                model::ArrangeBy arrangement,
                                std::span<const model::MailItem* const> items,
                                const std::set<model::ItemId>* pinned);

// The groups of the current view with the ids they hold; with conversations, each
// conversation's in-view messages, its first shown message first.
std::vector<GroupIds> view_groups(const Session& session);

// The label of the current view's group that holds the message; for a message the view
// does not show, its label under the folder's arrangement.
std::string group_label_of_item(const Session& session, const model::MailItem& item);

// The folder's state entries that are group labels (those not starting with U+0001).
std::vector<std::string> collapsed_group_labels(const std::vector<std::string>& entries);
// The current folder's collapsed labels.
std::vector<std::string> collapsed_group_labels(const Session& session);

// Whether a group is collapsed: its label is listed, or (for a group other than the
// pinned one) a member's heading under arrange_group_label is.
bool group_is_collapsed(const Session& session, model::ArrangeBy arrangement,
                        const std::vector<std::string>& labels, std::string_view label,
                        std::span<const model::MailItem* const> members);
bool group_is_collapsed(const model::Mailbox& data, const ViewClock& clock,
                        model::ArrangeBy arrangement, const std::vector<std::string>& labels,
                        std::string_view label, std::span<const model::MailItem* const> members);

}  // namespace qm::engine
