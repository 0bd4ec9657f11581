#pragma once

// A small mailbox for the tests of the message list: the default data set with a fixed
// clock, the Inbox selected, and helpers that file messages.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/session.h"
#include "model/default_data_set.h"
#include "model/mailbox.h"

namespace qm::engine::testing {

// Wednesday 15 January 2025, 12:00 UTC.
inline constexpr int64_t kNoon = 1736942400;
inline constexpr int64_t kDay = 86400;

// Folders of the default data set.
inline constexpr model::FolderId kInbox = 1, kDrafts = 2, kSentItems = 3, kDeletedItems = 4,
                                 kJunkEmail = 7, kOutbox = 8, kSearchFolders = 10;

inline mime::Mailbox address(std::string addr, std::optional<std::string> name = std::nullopt) {
  return mime::Mailbox{std::move(name), std::move(addr)};
}

inline model::MailItem message(model::FolderId folder, std::string subject, int64_t received) {
  model::MailItem m;
  m.folder = folder;
  m.subject = std::move(subject);
  m.received = base::DateTime{received, 0};
  m.from = address("alice@example.com", "Alice Example");
  m.to = {address("me@example.org", "Me")};
  m.read = true;
  return m;
}

inline model::ItemId put(Session& session, model::MailItem item) {
  return model::insert_mail_item(session.data, std::move(item));
}

// Replaces a stored message by a changed copy.
template <class Change>
void change(Session& session, model::ItemId id, Change change) {
  model::MailItem item = *session.data.mail.find(id);
  change(item);
  model::replace_mail_item(session.data, id, std::move(item));
}

inline Session view_session() {
  Session session(model::create_default_mailbox("Test"));
  session.clock = base::DateTime{kNoon, 0};
  session.current_folder = kInbox;
  return session;
}

template <class Change>
void set_settings(Session& session, model::FolderId folder, Change change) {
  const model::ViewSettings* stored = session.data.views.find(folder);
  model::ViewSettings settings = stored ? *stored : model::ViewSettings{};
  change(settings);
  session.data.views.put(folder, settings);
}

}  // namespace qm::engine::testing
