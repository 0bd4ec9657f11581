#include "mailfiles/message_flags.h"

namespace qm::mailfiles {

void apply_message_flags(const MessageFlags& flags, model::MailItem& item) {
  item.read = flags.seen;
  item.is_draft = flags.draft;
  if (flags.flagged)
    item.flag = model::FlagState::Flagged{"Follow up", std::nullopt, std::nullopt, std::nullopt};
  if (flags.replied)
    item.response = model::Replied{item.received};
  else if (flags.passed)
    item.response = model::Forwarded{item.received};
}

}  // namespace qm::mailfiles
