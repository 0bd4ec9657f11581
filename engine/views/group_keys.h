#pragma once

// Arrange-by keys and labels of mail messages, and the one sort of every message list
// of the mail module: by key (reversed when descending), then by received time (by size
// under Size), then by id.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/date_time.h"
#include "engine/views/view_clock.h"
#include "mime/address.h"
#include "model/ids.h"
#include "model/mail_item.h"
#include "model/mailbox.h"
#include "model/view_settings.h"

namespace qm::engine {

struct Session;

// A number or a text; every number sorts before every text, texts byte by byte.
using GroupKey = std::variant<int64_t, std::string>;

struct GroupKeyAndLabel {
  GroupKey key;
  std::string label;  // the group header's text

  friend bool operator==(const GroupKeyAndLabel&, const GroupKeyAndLabel&) = default;
};

// The key and header label of a message under an arrangement: Date by received time
// ("Today", "Last Week" …), text arrangements by their lower-cased text ("(none)" and the
// empty key for a blank one), the others by small numbers.
GroupKeyAndLabel group_key_and_label(const Session& session, const model::MailItem& item,
                                     model::ArrangeBy arrangement);
GroupKeyAndLabel group_key_and_label(const model::Mailbox& data, const ViewClock& clock,
                                     const model::MailItem& item, model::ArrangeBy arrangement);
// The key alone, without building the label.
GroupKey group_key(const model::Mailbox& data, const ViewClock& clock, const model::MailItem& item,
                   model::ArrangeBy arrangement);

// One message's place in a sort.
struct SortEntry {
  GroupKey key;
  int64_t secondary = 0;  // the size under Size (at most 2^63 - 1), else received seconds
  model::ItemId id = 0;
};

int64_t sort_secondary(const model::MailItem& item, model::ArrangeBy arrangement);

// The list order: keys (reversed when descending); equal keys by the secondary number,
// smaller first only under Date or Size ascending; then the smaller id. A strict total
// order for entries of distinct ids.
bool sorts_before(const SortEntry& a, const SortEntry& b, model::SortOrder order,
                  model::ArrangeBy arrangement);

// Reorders the messages into list order; each key is computed once.
void sort_view_items(const Session& session, model::SortOrder order, model::ArrangeBy arrangement,
                     std::vector<const model::MailItem*>& items);
void sort_view_items(const model::Mailbox& data, const ViewClock& clock, model::SortOrder order,
                     model::ArrangeBy arrangement, std::vector<const model::MailItem*>& items);

// The heading of the message's group in the words of the view commands ("With
// attachments", "Under 10 KB", "(no subject)" …); `key` is the arrangement's index, and
// any index outside 1 to 12 means Date.
std::string arrange_group_label(const Session& session, const model::MailItem& item, uint8_t key);
std::string arrange_group_label(const model::Mailbox& data, const ViewClock& clock,
                                const model::MailItem& item, uint8_t key);

// The date group heading of a date at the session's offset; "(none)" without one.
std::string optional_date_group_label(const ViewClock& clock,
                                      const std::optional<base::DateTime>& date);
std::string optional_date_group_label(const Session& session,
                                      const std::optional<base::DateTime>& date);

// For each address its display name when it has one (even an empty one), else the address.
std::vector<std::string> address_names(const std::vector<mime::Mailbox>& addresses);

// "Name" when the address has a display name (even an empty one), else the address.
const std::string& address_name(const mime::Mailbox& address);

// The message's `from`, else its `sender`; null when it has neither.
const mime::Mailbox* sender_address(const model::MailItem& item);

// The account that owns the message's folder; null when the folder or account is gone.
const model::Account* item_account(const model::Mailbox& data, const model::MailItem& item);

}  // namespace qm::engine
