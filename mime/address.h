#pragma once

// Address headers: reading RFC 5322 address lists (obsolete forms and the usual
// deviations included) and writing mailboxes and lists for outgoing headers.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "mime/error.h"

namespace qm::mime {

// One e-mail address with its display name. (The data set is also called a mailbox;
// that one lives in qm::model.)
struct Mailbox {
  std::optional<std::string> name;  // display name, none when the address has none
  std::string addr;                 // the address itself

  friend bool operator==(const Mailbox&, const Mailbox&) = default;
};

struct Group {
  std::string name;              // possibly empty
  std::vector<Mailbox> members;  // at most 10,000

  friend bool operator==(const Group&, const Group&) = default;
};

// One entry of an address-list header.
using Address = std::variant<Mailbox, Group>;

// Never fails: entries without a usable address are passed over; at most 10,000.
std::vector<Address> parse_address_list(std::string_view value);
std::optional<Mailbox> parse_first_mailbox(std::string_view value);
std::vector<Mailbox> address_to_mailboxes(const Address& address);
// An absent or empty name becomes none; nothing is trimmed or checked.
Mailbox make_mailbox(std::optional<std::string_view> name, std::string_view addr);
// "Name <addr>" or the address alone, for people; nothing quoted or encoded.
std::string display_mailbox(const Mailbox& mailbox);
// Header form; with `encoded_words` non-ASCII names become RFC 2047 words.
std::string encode_mailbox(const Mailbox& mailbox, bool encoded_words);
std::string encode_mailbox_list(const std::vector<Address>& list, bool encoded_words);
std::string encode_address(const Address& address, bool encoded_words);
std::string encode_phrase(std::string_view text, bool encoded_words);
// A backslash before every double quote and backslash.
std::string quote_escape(std::string_view text);

// Whether an address can be written into a header as it stands: it must hold no control
// character and none of < > , ; outside a well-formed quoted word of its local part
// ("john doe"@example.com), so that it cannot add or change a recipient; it must not be
// white space alone, and it must fit a header line. Gives the InvalidAddress error
// otherwise.
std::expected<void, MimeError> check_address(std::string_view addr);

}  // namespace qm::mime
