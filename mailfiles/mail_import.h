#pragma once

// The importers as the engine calls them: read the messages, put their raw text into the
// blob folder when a store is open, and file them in a folder of the data set, all or
// nothing. Making the new items durable stays the caller's job (commit_import below, or
// PutMail ops of its own); as their raw text is already stored, the commit writes only
// their records.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>

#include "mailfiles/import_report.h"
#include "model/ids.h"
#include "model/mailbox.h"
#include "store/store.h"
#include "store/store_env.h"
#include "store/store_error.h"

namespace qm::mailfiles {

// The byte cap the engine gives a Maildir or mbox import.
inline constexpr uint64_t kImportByteCap = 2147483648;

// The journal length at which the engine writes a checkpoint.
inline constexpr uint64_t kCheckpointJournalBytes = 67108864;

// Makes the items an import filed (`ids`, all in `mailbox`) durable, all or nothing: as
// one batch of their PutMail ops, or, when that batch would bring the journal to
// `checkpoint_bytes` or past the store's journal cap, as a checkpoint of the whole data
// set. A checkpoint would follow such a batch anyway; writing it at once stores the
// records once instead of twice, and an import larger than the journal cap still commits.
// The data set must hold nothing else that is not yet committed.
std::expected<void, store::StoreError> commit_import(
    store::Store& store, const model::Mailbox& mailbox, std::span<const model::ItemId> ids,
    uint64_t checkpoint_bytes = kCheckpointJournalBytes);

// Imports one .eml file into `folder`: with a store, its raw text is stored as a blob
// first (and kept in the item too). Returns the new item's id.
std::expected<model::ItemId, store::StoreError> add_imported_message(
    store::Store* store, model::Mailbox& mailbox, const std::filesystem::path& path,
    model::FolderId folder, const store::StoreEnv& env = {});

// Imports a Maildir's `new` and `cur` messages into `folder`. With a store, the messages
// go to the blob folder as they are read (one device flush wait for the batch) and the
// items keep only their keys; without one, the items hold their raw text. The result
// lists the new ids and what was left out and why. `env` is the store's environment.
std::expected<ImportResult, store::StoreError> import_maildir(
    model::Mailbox& mailbox, const std::filesystem::path& dir, model::FolderId folder,
    uint64_t byte_cap, store::Store* store, const store::StoreEnv& env = {});

// Imports the messages of an mbox file into `folder`, as import_maildir does.
std::expected<ImportResult, store::StoreError> import_mbox(model::Mailbox& mailbox,
                                                           const std::filesystem::path& path,
                                                           model::FolderId folder,
                                                           uint64_t byte_cap, store::Store* store,
                                                           const store::StoreEnv& env = {});

}  // namespace qm::mailfiles
