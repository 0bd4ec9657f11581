#pragma once

// Rules as readable English lines: one per condition, action and exception, headed by
// a line that says when the rule applies.

#include <functional>
#include <string>
#include <vector>

#include "model/ids.h"
#include "model/rule.h"

namespace qm::model {

// The text shown for the target folder of MoveTo and CopyTo.
using FolderNameLookup = std::function<std::string(FolderId)>;

// "from a@x.org; b@y.org", "with cash or prize in the subject", …
std::string describe_rule_condition(const RuleCondition& condition);

// "move it to the Archive folder", "forward it to a@x.org", …
std::string describe_rule_action(const RuleAction& action, const FolderNameLookup& folder_name);

// "Apply this rule after the message arrives" (or "after I send the message"), then the
// conditions ("and …" after the first), the actions likewise, and the exceptions
// ("except …", then "or except …"). AfterSending markers give no line of their own.
std::vector<std::string> rule_description_text(const Rule& rule,
                                               const FolderNameLookup& folder_name);

// The entries trimmed, blanks left out, joined with " or "; the fallback when none is
// left.
std::string join_words(const std::vector<std::string>& words, std::string_view fallback);

// The entries trimmed, blanks left out, joined with "; "; "people or public group" when
// none is left.
std::string join_addresses(const std::vector<std::string>& entries);

}  // namespace qm::model
