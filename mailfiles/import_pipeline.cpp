#include "mailfiles/import_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "mailfiles/import_message.h"
#include "mime/error.h"

namespace qm::mailfiles {
namespace {

// A group is handed over at this many messages or bytes, whichever comes first.
constexpr size_t kGroupMessages = 16;
constexpr size_t kGroupBytes = 256 << 10;

}  // namespace

// A few threads running jobs in the order given, at most `window` of them waiting.
class ImportWorkers {
 public:
  ImportWorkers() {
    // Most of a job's time is spent waiting for the device to flush its blob, so several
    // jobs per core keep both the cores and the device busy.
    const size_t cores = std::max<size_t>(std::thread::hardware_concurrency(), 1);
    const size_t threads = cores == 1 ? 1 : std::min(cores * kThreadsPerCore, kMaxThreads);
    window_ = threads * kJobsPerThread;
    // On a single core the caller's thread runs every job itself.
    if (threads > 1) {
      for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
    }
  }

  // Waits for the jobs already running; jobs still waiting are dropped.
  ~ImportWorkers() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
      jobs_.clear();
    }
    has_job_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void submit(std::function<void()> job) {
    if (threads_.empty()) {
      job();
      return;
    }
    std::unique_lock lock(mutex_);
    has_room_.wait(lock, [&] { return jobs_.size() < window_; });
    jobs_.push_back(std::move(job));
    lock.unlock();
    has_job_.notify_one();
  }

  void wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return jobs_.empty() && running_ == 0; });
  }

 private:
  static constexpr size_t kThreadsPerCore = 4;
  static constexpr size_t kMaxThreads = 64;
  static constexpr size_t kJobsPerThread = 2;

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      has_job_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      ++running_;
      lock.unlock();
      has_room_.notify_one();
      job();
      job = nullptr;  // the message's bytes go now, not at the next job
      lock.lock();
      --running_;
      if (jobs_.empty() && running_ == 0) idle_.notify_all();
    }
  }

  size_t window_ = 1;
  std::mutex mutex_;
  std::condition_variable has_job_;   // for the workers
  std::condition_variable has_room_;  // for the caller submitting
  std::condition_variable idle_;      // for the caller waiting for the end
  std::deque<std::function<void()>> jobs_;
  size_t running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

ImportPipeline::ImportPipeline(model::FolderId folder, base::DateTime fallback_received,
                               ImportBlobWriter* blobs)
    : folder_(folder),
      fallback_(fallback_received),
      blobs_(blobs),
      workers_(std::make_unique<ImportWorkers>()) {}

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
