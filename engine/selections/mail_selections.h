#pragma once

// Fixed picks that the mail commands and the message list share: the accounts behind
// messages, the folders a conversation draws from, the messages of one folder, the quick
// filter terms of a search text, a message's inline pictures, and the JSON values of the
// junk level and of quick-step actions. None changes anything or fails.

#include <cstddef>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/json_value.h"
#include "mime/attachments.h"
#include "model/junk_settings.h"
#include "model/mailbox.h"
#include "model/quick_step.h"

namespace qm::engine {

// The accounts of the folders the messages lie in.
std::set<model::AccountId> accounts_of_mail_items(std::span<const model::ItemId> ids,
                                                  const model::Mailbox& data);

// The account's mail folders other than the current one and not inside any excluded
// folder (a damaged parent loop counts as not inside).
std::set<model::FolderId> conversation_folders(const model::Mailbox& data, model::AccountId account,
                                               model::FolderId current,
                                               std::span<const model::FolderId> excluded);

// The ids that name mail items in the folder.
std::set<model::ItemId> mail_ids_in_folder(const std::set<model::ItemId>& ids,
                                           const model::Mailbox& data, model::FolderId folder);

// Drops the terms that the quick filters add ("hasattachments:", "importance:", "tocc:",
// "expires:" and "category:" at the start, ASCII letter case ignored); the others stay
// in order.
void strip_quick_filter_terms(std::vector<std::string>& terms);

// ("cid:{content id}", bytes) of the first `max_count` pictures (media type "image/…",
// any letter case) that have a content id, in order.
std::vector<std::pair<std::string, std::string>> inline_image_sources(
    const std::vector<mime::ParsedAttachment>& attachments, size_t max_count);

// "noFiltering", "low", "high" or "safeListsOnly".
base::JsonValue junk_level_json(model::JunkLevel level);

// The stored form: "Delete", {"MoveTo": 12}, {"MoveTo": null}, {"Forward": [...]}, ….
base::JsonValue quick_step_action_json(const model::QuickStepAction& action);

}  // namespace qm::engine
