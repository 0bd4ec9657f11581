#pragma once

// The data of the untagged LIST, LSUB, STATUS, SEARCH, SORT and VANISHED responses.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/imap/seq_set.h"
#include "net/imap/value.h"

namespace qm::net::imap {

struct ListEntry {
  std::vector<std::string> attributes;  // as sent, e.g. \Noselect
  std::optional<char32_t> delimiter;    // none for NIL
  std::string name;                     // as sent; modified UTF-7 is not decoded here
  friend bool operator==(const ListEntry&, const ListEntry&) = default;
};

struct MailboxStatus {
  std::string mailbox;
  std::vector<std::pair<std::string, uint64_t>> items;  // upper-cased names, in order sent
  friend bool operator==(const MailboxStatus&, const MailboxStatus&) = default;
};

// SEARCH and SORT data.
struct SearchResult {
  std::vector<uint32_t> ids;  // in the order sent, duplicates kept
  std::optional<uint64_t> modseq;
  friend bool operator==(const SearchResult&, const SearchResult&) = default;
};

struct Vanished {
  bool earlier = false;
  SeqSet uids;
  friend bool operator==(const Vanished&, const Vanished&) = default;
};

// A quoted string or literal (its text), or else an atom (NIL is the name "NIL").
// Errors: "missing mailbox name", "bad string", and those of parse_value.
std::expected<std::string, NetError> parse_mailbox_name(ResponseCursor& cursor);

// "(attributes) delimiter name"; anything after the name is ignored. Errors: "LIST
// attributes are not a list" and those of parse_value and parse_mailbox_name.
std::expected<ListEntry, NetError> parse_list_entry(ResponseCursor& cursor);

// Whether some element equals `text`, ignoring ASCII case.
bool list_contains_ignore_case(std::span<const std::string> list, std::string_view text);

// The readers behind the keyword. Errors: "bad SEARCH result", "id out of range", "bad
// VANISHED set", and those of the grammar.
std::expected<MailboxStatus, NetError> parse_status_data(ResponseCursor& cursor);
std::expected<SearchResult, NetError> parse_search_data(ResponseCursor& cursor);
std::expected<Vanished, NetError> parse_vanished_data(ResponseCursor& cursor);

}  // namespace qm::net::imap
