#include "mailfiles/import_read_ahead.h"

#include <algorithm>

#include "store/durable_file.h"

namespace qm::mailfiles {
namespace {

// Reads of files not yet in the page cache wait for the device; several at once keep
// its queue busy.
constexpr size_t kThreads = 16;

}  // namespace

ImportReadAhead::ImportReadAhead(std::vector<File> files, uint64_t cap, store::FileSystem& fs)
    : files_(std::move(files)), cap_(cap), fs_(&fs), reads_(files_.size()) {
  const size_t threads = std::min(kThreads, files_.size());
  for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

ImportReadAhead::~ImportReadAhead() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  room_.notify_all();
  for (std::thread& t : threads_) t.join();
}

bool ImportReadAhead::may_start() const {
  if (next_ >= files_.size() || next_ - taken_ >= kReadAheadFiles) return false;
  // The file the caller waits for is always read, however large.
  return next_ == taken_ || bytes_ahead_ + files_[next_].listed_size <= kReadAheadBytes;
}

void ImportReadAhead::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    room_.wait(lock, [&] { return stopping_ || next_ >= files_.size() || may_start(); });
    if (stopping_ || next_ >= files_.size()) return;
    const size_t index = next_++;
    bytes_ahead_ += files_[index].listed_size;
    lock.unlock();
    Read read = store::read_capped(files_[index].path, cap_, *fs_);
    lock.lock();
    reads_[index] = std::move(read);
    if (index == taken_) ready_.notify_one();
  }
}

ImportReadAhead::Read ImportReadAhead::take() {
  std::unique_lock lock(mutex_);
  const size_t index = taken_;
  ready_.wait(lock, [&] { return reads_[index].has_value(); });
  Read read = std::move(*reads_[index]);
  reads_[index].reset();
  ++taken_;
  bytes_ahead_ -= files_[index].listed_size;
  // The threads are woken when half the room ahead is free, not at every file: a
  // wake-up costs more than a read from the page cache.
  const bool refill = next_ - taken_ <= kReadAheadFiles / 2 && bytes_ahead_ <= kReadAheadBytes / 2;
  lock.unlock();
  if (refill) room_.notify_all();
  return read;
}

}  // namespace qm::mailfiles
