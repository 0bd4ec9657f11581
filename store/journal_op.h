#pragma once

#include <string_view>
#include <variant>

#include "model/folder.h"
#include "model/ids.h"
#include "model/mail_item.h"
#include "model/mailbox.h"
#include "model/record_changes.h"

namespace qm::store {

// One change of the data set, as the engine hands it to the store and as one journal
// record line holds it.
struct PutMail {
  model::MailItem item;  // inserted, or replacing the item with its id whole

  friend bool operator==(const PutMail&, const PutMail&) = default;
};
struct RemoveMail {
  model::ItemId id;

  friend bool operator==(const RemoveMail&, const RemoveMail&) = default;
};
struct PutFolder {
  model::Folder folder;  // inserted, or replacing the folder with its id whole

  friend bool operator==(const PutFolder&, const PutFolder&) = default;
};
struct RemoveFolder {
  model::FolderId id;  // its saved view settings go with it

  friend bool operator==(const RemoveFolder&, const RemoveFolder&) = default;
};
struct Replace {
  model::Mailbox mailbox;  // the whole data set

  friend bool operator==(const Replace&, const Replace&) = default;
};
// The changes of every collection but folders and mail, so that such a change writes what
// changed rather than the whole data set.
struct PutRecords {
  model::RecordChanges changes;

  friend bool operator==(const PutRecords&, const PutRecords&) = default;
};

// The variants in their stored order: the index is the op's stored::JournalOpKind.
using JournalOp = std::variant<PutMail, RemoveMail, PutFolder, RemoveFolder, Replace, PutRecords>;

// The stored name of the op's variant: "PutMail", "RemoveMail", "PutFolder",
// "RemoveFolder", "Replace" or "PutRecords".
std::string_view journal_op_name(const JournalOp& op);

// Applies one op to the data set. It never fails: a PutMail naming a missing folder is
// applied as given. Puts raise next_id to the record's id so that ids handed out after
// a replay never collide with replayed ones.
void apply_journal_op(model::Mailbox& mailbox, JournalOp op);

}  // namespace qm::store
