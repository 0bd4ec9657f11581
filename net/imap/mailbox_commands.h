#pragma once

// Commands on whole mailboxes: LIST and LSUB, CREATE, DELETE, RENAME, SUBSCRIBE,
// UNSUBSCRIBE, SELECT (with CONDSTORE) and UNSELECT or CLOSE. Names are UTF-8 as users
// see them; they are encoded for the wire here. Errors are those of write_imap_command.

#include <expected>
#include <string_view>
#include <vector>

#include "net/imap/client.h"

namespace qm::net::imap {

// `verb` is "LIST" or "LSUB". The wildcards of `pattern` go out unquoted. Every LIST and
// LSUB entry of the answer is returned, its name decoded from modified UTF-7 unless UTF-8
// is enabled.
std::expected<std::vector<ListEntry>, NetError> imap_list(ImapClient& client, std::string_view verb,
                                                          std::string_view reference,
                                                          std::string_view pattern);

std::expected<void, NetError> imap_create(ImapClient& client, std::string_view name);
std::expected<void, NetError> imap_delete(ImapClient& client, std::string_view name);
std::expected<void, NetError> imap_rename(ImapClient& client, std::string_view from,
                                          std::string_view to);
std::expected<void, NetError> imap_subscribe(ImapClient& client, std::string_view name);
std::expected<void, NetError> imap_unsubscribe(ImapClient& client, std::string_view name);

// Selects the mailbox afresh (adding "(CONDSTORE)" when offered and neither CONDSTORE nor
// QRESYNC is enabled) and returns a copy of the new record; after a failure nothing is
// selected. `read_only` follows the tagged completion's code only.
std::expected<SelectedMailbox, NetError> imap_select(ImapClient& client, std::string_view name);

// UNSELECT (or CLOSE, which also expunges, when UNSELECT is not offered); nothing to do
// when no mailbox is selected. A failure leaves the selection as it was.
std::expected<void, NetError> imap_unselect(ImapClient& client);

}  // namespace qm::net::imap
