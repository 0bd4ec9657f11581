#pragma once

// Whether one message is junk: the lists of the junk settings first, then, by the
// filtering level, thirteen scored tests for typical junk and phishing traits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/junk_settings.h"
#include "model/mail_item.h"

namespace qm::model {

// Facts about the message that its record does not hold, gathered by the caller.
struct JunkCheckContext {
  // Every contact address, trimmed, lower-cased, sorted, without duplicates.
  std::vector<std::string> contact_addresses;
  // Character set names the raw message declares, not yet normalised.
  std::vector<std::string> charsets;
  // The mailto: address of the List-Post header.
  std::optional<std::string> list_post;
  bool has_message_id = false;
};

// One finding of the scored tests.
struct JunkSignal {
  std::string key;  // "no-sender", "reply-to-mismatch", …
  int32_t points = 0;
  std::string detail;  // the sentence shown to the user

  friend bool operator==(const JunkSignal&, const JunkSignal&) = default;
};

enum class JunkReason {
  SafeSender,
  SafeRecipient,
  Contact,
  BlockedSender,
  BlockedTld,
  BlockedEncoding,
  NotOnSafeLists,
  Score,
  Clean,
};

// "safeSender", "safeRecipient", "contact", …, the names under which reasons are reported.
std::string_view junk_reason_name(JunkReason reason);

struct JunkVerdict {
  JunkReason reason = JunkReason::Clean;
  std::optional<std::string> entry;  // the list entry that decided, as stored
  bool junk = false;
  int32_t score = 0;                // for Score and Clean after the tests ran
  std::vector<JunkSignal> signals;  // likewise, in test order

  friend bool operator==(const JunkVerdict&, const JunkVerdict&) = default;
};

// Only this much of each body text is examined.
inline constexpr size_t kJunkBodyScanBytes = 262144;

// Safe senders, safe recipients, contacts, blocked senders, blocked top-level domains
// and blocked character sets in this order (the first that matches decides), then the
// level: the scored tests at low (threshold 7) and high (threshold 4), junk at
// safeListsOnly, clean at noFiltering. Never fails.
JunkVerdict junk_verdict(const JunkSettings& settings, const MailItem& item,
                         const JunkCheckContext& context);

// The scored tests that fire, in test order.
std::vector<JunkSignal> junk_signals(const MailItem& item, bool has_message_id);

// A warning sentence when the address's domain looks unusual: an encoded international
// label, non-ASCII characters, a numeric address, or four or more hyphens.
std::optional<std::string> sender_domain_warning(std::string_view address);

// The first entry of an address list that matches: "@domain" entries cover the domain
// and its subdomains, other entries the whole address.
std::optional<std::string> address_list_match(const std::vector<std::string>& list,
                                              std::string_view address);

// The blocked top-level domain entry equal to the last label of the address's domain.
std::optional<std::string> blocked_tld_match(const JunkSettings& settings,
                                             std::string_view address);

// The blocked character set entry that one of the character sets names.
std::optional<std::string> blocked_encoding_match(const JunkSettings& settings,
                                                  const std::vector<std::string>& charsets);

// Whether the text holds an http:// or https:// link whose host is four dot-separated
// groups of one to three ASCII digits.
bool has_ip_link(std::string_view text);

}  // namespace qm::model
