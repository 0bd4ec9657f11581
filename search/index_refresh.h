#pragma once

#include <cstdint>
#include <vector>

#include "model/mailbox.h"
#include "search/search_index.h"

// Keeping the index in step with the data set, lazily: a fingerprint per indexed item lets
// a full pass re-index only what changed, and a stamp of the data set's shape plus the ids
// named by recent changes lets most refreshes skip the pass altogether.
namespace qm::search {

// The fingerprint of each kind of item: a stable hash of exactly the content the index
// and its non-text terms read (bodies through body_digest).
uint64_t mail_fingerprint(const model::MailItem& item);
uint64_t appointment_fingerprint(const model::Appointment& appointment);
uint64_t contact_fingerprint(const model::Contact& contact);
uint64_t task_fingerprint(const model::Task& task);
uint64_t note_fingerprint(const model::Note& note);

// A cheap 64-bit digest of a body text.
uint64_t body_digest(std::string_view text);

// The shape of the data set: its five item counts and its id counter.
IndexStamp mailbox_stamp(const model::Mailbox& mailbox);

// Brings the index up to date with the data set. Adds one to the generation and empties
// the answer caches whenever the indexed content changed.
void refresh_index(SearchIndex& index, const model::Mailbox& mailbox);

// Records a change reported by the data set's journal: the mail ids that were put or
// removed become pending, and a whole replacement of the data set forces a full pass.
// Always adds one to the generation and empties the caches.
void index_note_changes(SearchIndex& index, const std::vector<uint64_t>& changed_mail,
                        bool replaced);

// How much indexing work a refresh would do: every item before the first build, the
// pending ids while the shape is unchanged, else the difference between indexed and
// existing items (at least 1).
uint64_t index_backlog(const SearchIndex& index, const model::Mailbox& mailbox);

}  // namespace qm::search
