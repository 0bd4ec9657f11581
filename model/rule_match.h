#pragma once

// Whether a rule condition holds for a message, and whether a rule selects it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mime/address.h"
#include "model/folder.h"
#include "model/mail_item.h"
#include "model/rule.h"

namespace qm::model {

// Who the user is, for the "my name" and account conditions.
struct MatchIdentity {
  std::vector<std::string> own_addresses;
  std::string account_address;  // of the account the message belongs to
};

// Facts about one message that its record does not hold, gathered by the rule runner.
struct MatchContext {
  std::vector<std::string> contact_addresses;
  // The name of the message's folder when it is, or lies below, the RSS feeds folder.
  std::optional<std::string> feed_folder;
  std::optional<FolderRole> folder_role;
};

// Whether the condition holds for the message. Pure; never fails.
bool rule_condition_matches(const RuleCondition& condition, const MailItem& item,
                            const MatchIdentity& identity, const MatchContext& context);

// Whether every condition holds and no exception (AfterSending markers aside) does, with
// an empty context: contact, feed and junk-folder conditions never hold here. The rule's
// `enabled` field is not looked at.
bool rule_matches(const Rule& rule, const MailItem& item, const MatchIdentity& identity);

// Whether the lower-cased text contains some word of the list, each trimmed and
// lower-cased (full Unicode mapping); phrases are searched whole. A list without any
// non-blank word never matches.
bool text_contains_any(std::string_view text, const std::vector<std::string>& words);

// Whether the address matches an entry of a From or Sent To list. An entry that is (or
// holds in angle brackets) a plain address must equal the address, ASCII case ignored;
// any other entry is searched in "name <address>", lower-cased.
bool address_matches_entry(const mime::Mailbox& address, const std::vector<std::string>& entries);

// Whether the trimmed address is one of the user's own, ASCII case ignored.
bool is_identity_address(const MatchIdentity& identity, std::string_view address);

}  // namespace qm::model
