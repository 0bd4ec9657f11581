#include "mailfiles/import_read_ahead.h"

#include <algorithm>

#include "base/executor.h"
#include "store/durable_file.h"

namespace qm::mailfiles {
namespace {

// Reads of files not yet in the page cache wait for the device; several at once keep
// its queue busy.
constexpr size_t kThreads = 16;

}  // namespace

ImportReadAhead::ImportReadAhead(std::vector<File> files, uint64_t cap, store::FileSystem& fs)
    : files_(std::move(files)),
      cap_(cap),
      fs_(&fs),
      reads_(files_.size()),
      readers_(
          std::make_unique<base::Executor>(std::min(kThreads, files_.size()), kReadAheadFiles)) {
  const std::lock_guard lock(mutex_);
  start_reads();
}

ImportReadAhead::~ImportReadAhead() = default;

void ImportReadAhead::start_reads() {
  while (next_ < files_.size() && next_ - taken_ < kReadAheadFiles &&
         // The file the caller waits for is always read, however large.
         (next_ == taken_ || bytes_ahead_ + files_[next_].listed_size <= kReadAheadBytes)) {
    const size_t index = next_++;
    bytes_ahead_ += files_[index].listed_size;
    readers_->submit([this, index] { read(index); });
  }
}

void ImportReadAhead::read(size_t index) {
  Read read;
  try {
    read = store::read_capped(files_[index].path, cap_, *fs_);
  } catch (...) {
    {
      const std::lock_guard lock(mutex_);
      if (!failure_ || index < failed_index_) {
        failure_ = std::current_exception();
        failed_index_ = index;
      }
    }
    ready_.notify_all();
    return;
  }
  const std::lock_guard lock(mutex_);
  reads_[index] = std::move(read);
  if (index == taken_) ready_.notify_one();
}

ImportReadAhead::Read ImportReadAhead::take() {
  std::unique_lock lock(mutex_);
  const size_t index = taken_;
  // The files before a failed one are still handed out.
  ready_.wait(lock,
              [&] { return reads_[index].has_value() || (failure_ && failed_index_ <= index); });
  if (!reads_[index]) std::rethrow_exception(failure_);
  Read read = std::move(*reads_[index]);
  reads_[index].reset();
  ++taken_;
  bytes_ahead_ -= files_[index].listed_size;
  // Reads are started when half the room ahead is free, not at every file: a hand-over
  // costs more than a read from the page cache.
  if (next_ - taken_ <= kReadAheadFiles / 2 && bytes_ahead_ <= kReadAheadBytes / 2) start_reads();
  return read;
}

}  // namespace qm::mailfiles
