#include "mailfiles/import_pipeline.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "base/executor.h"
#include "mailfiles/import_message.h"
#include "mime/error.h"

namespace qm::mailfiles {
namespace {

// A group is handed over at this many messages or bytes, whichever comes first.
constexpr size_t kGroupMessages = 16;
constexpr size_t kGroupBytes = 256 << 10;

// Most of a job's time is spent waiting for the device to flush its blob, so several
// jobs per core keep both the cores and the device busy. On a single core the caller's
// thread runs every job itself.
constexpr size_t kThreadsPerCore = 4;
constexpr size_t kMaxThreads = 64;
constexpr size_t kJobsPerThread = 2;

std::unique_ptr<base::Executor> make_workers() {
  const size_t cores = std::max<size_t>(std::thread::hardware_concurrency(), 1);
  const size_t threads = cores == 1 ? 0 : std::min(cores * kThreadsPerCore, kMaxThreads);
  return std::make_unique<base::Executor>(threads, std::max<size_t>(threads, 1) * kJobsPerThread);
}

}  // namespace

ImportPipeline::ImportPipeline(model::FolderId folder, base::DateTime fallback_received,
                               ImportBlobWriter* blobs)
    : folder_(folder), fallback_(fallback_received), blobs_(blobs), workers_(make_workers()) {}

ImportPipeline::~ImportPipeline() = default;

void ImportPipeline::run(Job& job) {
  Slot& slot = *job.slot;
  ImportedMessage imported = import_raw_message(job.bytes, folder_, fallback_);
  if (imported.parse_error) slot.damage = mime::format_mime_error(*imported.parse_error);
  if (job.complete) job.complete(job.bytes, imported.item);
  if (blobs_ != nullptr) {
    if (auto stored = blobs_->add(imported.item); !stored) slot.error = stored.error();
  }
  slot.item = std::move(imported.item);
  job.bytes = std::string();  // the raw bytes go now, not with the group
}

void ImportPipeline::add(std::string source, std::string bytes, Complete complete) {
  Slot& slot = slots_.emplace_back();
  slot.source = std::move(source);
  group_bytes_ += bytes.size();
  group_.push_back({&slot, std::move(bytes), std::move(complete)});
  if (group_.size() >= kGroupMessages || group_bytes_ >= kGroupBytes) submit_group();
}

void ImportPipeline::submit_group() {
  if (group_.empty()) return;
  workers_->submit([this, group = std::move(group_)]() mutable {
    for (Job& job : group) run(job);
  });
  group_ = {};
  group_bytes_ = 0;
}

std::expected<void, store::StoreError> ImportPipeline::collect(ImportBatch& batch) {
  submit_group();
  workers_->wait();
  for (const Slot& slot : slots_) {
    if (slot.error) return std::unexpected(*slot.error);
  }
  batch.items.reserve(batch.items.size() + slots_.size());
  for (Slot& slot : slots_) {
    if (slot.damage)
      batch.notes.damaged.push_back({std::move(slot.source), std::move(*slot.damage)});
    batch.items.push_back(std::move(slot.item));
  }
  slots_.clear();
  return {};
}

}  // namespace qm::mailfiles
