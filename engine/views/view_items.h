#pragma once

// The messages the message list of the current folder shows, in display order: those of
// the current search, of a search folder or of the folder itself (the Inbox split into
// Focused and Other), through the list filter and the custom filter, sorted by the
// folder's arrangement, pinned messages first unless conversations are shown.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/state/custom_filter.h"
#include "model/ids.h"
#include "model/mail_item.h"
#include "model/view_settings.h"

namespace qm::engine {

struct Session;

struct ViewItems {
  model::ViewSettings settings;
  // Valid until the data set changes: use at once.
  std::vector<const model::MailItem*> items;
};

// The folder's list settings, or the defaults when the data set keeps none for it.
model::ViewSettings view_settings_of_folder(const Session& session, model::FolderId folder);

// The items of the current folder's list. Never fails: a missing folder gives its
// settings with no items.
ViewItems view_items(const Session& session);

// The messages of the ids that exist, in the given order (repeats repeated).
std::vector<const model::MailItem*> messages_by_ids(const Session& session,
                                                    std::span<const model::ItemId> ids);

// What "mentions me" looks for in a body: each own address and "@" with its local part,
// then "@" with each account's trimmed, lower-cased sender name.
std::vector<std::string> mention_tokens(const Session& session);

// Whether the message's plain body, lower-cased, holds one of the tokens.
bool body_mentions(const model::MailItem& item, const std::vector<std::string>& tokens);

// Where the current list takes its messages from.
enum class ViewSource : uint8_t { None, Search, SearchFolder, Folder };
ViewSource view_source(const Session& session);

// The tests a message of the current list must pass besides coming from its source: the
// Focused/Other split, the list filter and the custom filter.
struct ItemTests {
  model::FolderId folder = 0;             // Folder source: the message's folder
  std::optional<model::MailFocus> focus;  // the Inbox's tab, when split
  model::ListFilter filter = model::ListFilter::All;
  std::vector<std::string> mention_tokens;  // for the Mentioned filter
  std::optional<CustomFilter> custom;
};

ItemTests view_item_tests(const Session& session, model::FolderId folder,
                          const model::ViewSettings& settings, ViewSource source);

// The tests after the source: the split (for the Folder source only), the list filter,
// the custom filter.
bool passes_item_tests(const Session& session, const ItemTests& tests, const model::MailItem& item);

}  // namespace qm::engine
