#include "store/journal_op.h"

#include <algorithm>
#include <utility>

#include "stored/envelopes.h"

namespace qm::store {

std::string_view journal_op_name(const JournalOp& op) {
  return stored::journal_op_kind_name(static_cast<stored::JournalOpKind>(op.index()));
}

void apply_journal_op(model::Mailbox& mailbox, JournalOp op) {
  if (auto* put = std::get_if<PutMail>(&op)) {
    const model::ItemId id = put->item.id;
    mailbox.next_id = std::max(mailbox.next_id, id);
    mailbox.mail.put(id, std::move(put->item));
  } else if (auto* remove = std::get_if<RemoveMail>(&op)) {
    mailbox.mail.erase(remove->id);
  } else if (auto* put_folder = std::get_if<PutFolder>(&op)) {
    const model::FolderId id = put_folder->folder.id;
    mailbox.next_id = std::max(mailbox.next_id, id);
    mailbox.folders.put(id, std::move(put_folder->folder));
  } else if (auto* remove_folder = std::get_if<RemoveFolder>(&op)) {
    mailbox.folders.erase(remove_folder->id);
    mailbox.views.erase(remove_folder->id);
  } else if (auto* replace = std::get_if<Replace>(&op)) {
    mailbox = std::move(replace->mailbox);
  } else if (auto* records = std::get_if<PutRecords>(&op)) {
    model::apply_record_changes(mailbox, std::move(records->changes));
  }
}

}  // namespace qm::store
