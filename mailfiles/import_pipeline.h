#pragma once

#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "mailfiles/import_blobs.h"
#include "mailfiles/import_report.h"
#include "model/ids.h"
#include "model/mail_item.h"
#include "store/store_error.h"

namespace qm::base {
class Executor;
}

namespace qm::mailfiles {

// Parses the messages of one import on a few threads while the caller reads the next
// ones, and hands the items back in input order. Each message is made by
// import_raw_message, then completed by the caller's `complete` (times and flags its
// source gives), then, with a blob writer, its raw text goes to the blob folder. Messages
// are handed to the threads in small groups, as a hand-over costs about as much as
// parsing a small message. Jobs share nothing but the blob writer; at most two groups per
// thread wait at a time.
class ImportPipeline {
 public:
  // Changes an item with what the message's source tells (runs on a worker thread).
  using Complete = std::function<void(std::string_view bytes, model::MailItem& item)>;

  ImportPipeline(model::FolderId folder, base::DateTime fallback_received, ImportBlobWriter* blobs);
  ImportPipeline(const ImportPipeline&) = delete;
  ImportPipeline& operator=(const ImportPipeline&) = delete;
  ~ImportPipeline();

  // Queues one message; `source` names it in the notes.
  void add(std::string source, std::string bytes, Complete complete);

  // Messages queued so far.
  size_t size() const { return slots_.size(); }

  // Waits for every message, then appends the items in input order to the batch and
  // notes the damaged ones. The first blob error fails it; an exception of a worker is
  // rethrown here.
  std::expected<void, store::StoreError> collect(ImportBatch& batch);

 private:
  struct Slot {
    std::string source;
    model::MailItem item;
    std::optional<std::string> damage;  // the MIME error of a message made from its headers
    std::optional<store::StoreError> error;
  };
  struct Job {
    Slot* slot;
    std::string bytes;
    Complete complete;
  };

  // Hands the group gathered so far to the threads.
  void submit_group();
  void run(Job& job);

  model::FolderId folder_;
  base::DateTime fallback_;
  ImportBlobWriter* blobs_;
  std::deque<Slot> slots_;  // references stay valid as slots are added
  std::vector<Job> group_;  // not yet handed over
  size_t group_bytes_ = 0;
  // Declared last: its threads stop, and stop touching the slots, before those go.
  std::unique_ptr<base::Executor> workers_;
};

}  // namespace qm::mailfiles
