#pragma once

// Read commands on the selected mailbox: UID FETCH (optionally CHANGEDSINCE, with
// VANISHED once QRESYNC is enabled) and UID SEARCH. Each fails with InvalidInput "no
// mailbox is selected" before sending anything when none is; other errors are those of
// write_imap_command, and no partial result is returned.

#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

#include "net/imap/client.h"

namespace qm::net::imap {

struct FetchChanges {
  std::vector<Fetch> fetches;    // in arrival order
  std::vector<SeqSet> vanished;  // one per VANISHED response, EARLIER or not
  friend bool operator==(const FetchChanges&, const FetchChanges&) = default;
};

// Every FETCH record of the answer in arrival order, unasked ones and those without a
// UID included. `items` is IMAP syntax such as "(UID FLAGS)". An empty set sends nothing.
std::expected<std::vector<Fetch>, NetError> imap_uid_fetch(ImapClient& client, const SeqSet& set,
                                                           std::string_view items);

std::expected<FetchChanges, NetError> imap_uid_fetch_changed(ImapClient& client, const SeqSet& set,
                                                             std::string_view items,
                                                             uint64_t modseq);

// The UIDs of every SEARCH response, ascending without duplicates.
std::expected<std::vector<uint32_t>, NetError> imap_uid_search(ImapClient& client,
                                                               std::string_view criteria);

}  // namespace qm::net::imap
