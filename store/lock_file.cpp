#include "store/lock_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <limits>
#include <mutex>
#include <set>
#include <utility>

#include "base/log.h"
#include "base/saturating.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "store/diagnostics.h"
#include "store/durable_file.h"

namespace qm::store {

namespace {

constexpr size_t kLockReadLimit = 4096;
constexpr size_t kLockLineLimit = 32;
constexpr size_t kMaxTokenBytes = 128;
constexpr int kAcquireAttempts = 3;
constexpr int64_t kRefreshInterval = 600;
constexpr int64_t kStaleAfter = 3601;          // seconds since the lock's `time`
constexpr int64_t kUnreadableStaleAfter = 11;  // file age of a lock with no pid and time

// Tokens of the locks that stores of this process hold or are acquiring.
struct HeldTokens {
  std::mutex mutex;
  std::set<std::string> tokens;
};

HeldTokens& held_tokens() {
  static HeldTokens held;
  return held;
}

void hold_token(const std::string& token) {
  HeldTokens& held = held_tokens();
  std::lock_guard guard(held.mutex);
  held.tokens.insert(token);
}

void drop_token(const std::string& token) {
  HeldTokens& held = held_tokens();
  std::lock_guard guard(held.mutex);
  held.tokens.erase(token);
}

bool token_is_held(const std::string& token) {
  HeldTokens& held = held_tokens();
  std::lock_guard guard(held.mutex);
  return held.tokens.contains(token);
}

std::atomic<uint64_t> acquire_sequence{0};

uint32_t current_pid() {
  return static_cast<uint32_t>(::getpid());
}

// A decimal number with an optional leading sign ("-" only for signed types).
template <class T>
std::optional<T> parse_decimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || (std::is_signed_v<T> && text[0] == '-'))) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  // Parse the magnitude with the sign put back, so that the most negative value reads.
  std::string digits = negative ? "-" + std::string(text) : std::string(text);
  T value{};
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::string debug_form(const auto& value) {
  return value ? fmt::format("Some({})", *value) : std::string("None");
}

// Whether the lock file still carries this holder's token.
bool lock_is_ours(const StoreLock& lock, FileSystem& fs) {
  auto text = read_lock_text(lock.path(), fs);
  if (!text) return false;
  return parse_lock_text(*text).token == lock.info().token;
}

// Puts a live lock that was moved aside by mistake back under its name.
void put_back(FileSystem& fs, const std::filesystem::path& stale,
              const std::filesystem::path& path) {
  if (fs.link(stale, path)) {
    (void)fs.unlink(stale);
    return;
  }
  auto st = fs.lstat(path);
  if (!st && st.error() == ENOENT) {
    (void)fs.rename(stale, path);
  } else {
    (void)fs.unlink(stale);
  }
}

// Whether the holder of a lock file has surely ended, as seen by a caller that holds the
// kernel lock, which every live holder takes before it writes its lock file: the process
// the file names no longer runs, or the file names none because its writer died while
// writing it. (Only a process of this machine can be asked.)
bool holder_is_gone(const LockInfo& info) {
  if (!info.pid && !info.time) return true;
  if (!info.pid || *info.pid == 0 || *info.pid == current_pid()) return false;
  if (*info.pid > static_cast<uint32_t>(std::numeric_limits<pid_t>::max())) return false;
  return ::kill(static_cast<pid_t>(*info.pid), 0) != 0 && errno == ESRCH;
}

// Writes our lock into the file just created. On failure the file is deleted again (when
// it is still the one we made): a half-written lock would keep the next open out for no
// one.
std::expected<void, StoreError> write_new_lock(FileSystem& fs, FileHandle file,
                                               const std::filesystem::path& path,
                                               const LockInfo& info) {
  auto made = fs.fstat(file.fd());
  if (!made) {
    return std::unexpected(store_os_error(made.error(), "reading the metadata of", path));
  }
  const std::string text = format_lock_text(info);
  StoreError error;
  if (auto written = write_all(fs, file.fd(), text.data(), text.size()); !written) {
    error = store_os_error(written.error(), "writing", path);
  } else if (auto synced = fs.fsync(file.fd()); !synced) {
    error = store_os_error(synced.error(), "flushing", path);
  } else if (auto closed = file.close(); !closed) {
    error = store_os_error(closed.error(), "closing", path);
  } else {
    return {};
  }
  auto there = fs.lstat(path);
  if (there && there->st_dev == made->st_dev && there->st_ino == made->st_ino) {
    (void)fs.unlink(path);
  }
  return std::unexpected(std::move(error));
}

// The file's age in whole seconds; none when its metadata cannot be read or its
// modification time lies in the future.
std::optional<int64_t> file_age(FileSystem& fs, const base::Clock& clock,
                                const std::filesystem::path& path) {
  auto st = fs.lstat(path);
  if (!st) return std::nullopt;
  const int64_t mtime_nanos =
      static_cast<int64_t>(st->st_mtim.tv_sec) * 1000000000 + st->st_mtim.tv_nsec;
  const int64_t elapsed = base::saturating_sub(clock.now_unix_nanos(), mtime_nanos);
  if (elapsed < 0) return std::nullopt;
  return elapsed / 1000000000;
}

// Acquiring as far as the lock file goes; `kernel_held` tells that we hold the kernel
// lock on the folder.
std::expected<int64_t, StoreError> claim_lock_file(FileSystem& fs, const base::Clock& clock,
                                                   const std::filesystem::path& folder,
                                                   const std::filesystem::path& path,
                                                   const LockInfo& info, bool kernel_held) {
  const std::filesystem::path stale_copy = folder / ("lock.stale-" + *info.token);
  for (int attempt = 0; attempt < kAcquireAttempts; ++attempt) {
    auto created = open_file(fs, path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    if (created) {
      if (auto written = write_new_lock(fs, std::move(*created), path, info); !written) {
        return std::unexpected(written.error());
      }
      return *info.time;
    }
    if (created.error() != EEXIST) {
      return std::unexpected(store_os_error(created.error(), "creating", path));
    }

    auto found = read_lock_text(path, fs);
    if (!found) {
      if (found.error() == ENOENT) continue;
      return std::unexpected(store_os_error(found.error(), "reading", path));
    }
    const LockInfo existing = parse_lock_text(*found);
    const int64_t now = base::now_unix_seconds_1970_to_9999(clock);
    // A holder that crashed lost the kernel lock with its life: its lock file is taken
    // over at once instead of after an hour (or 11 seconds for one it could not finish).
    const bool stale = lock_is_stale(existing, file_age(fs, clock, path), now) ||
                       (kernel_held && holder_is_gone(existing));
    if (!stale) return std::unexpected(locked_error(existing.pid));

    if (auto moved = fs.rename(path, stale_copy); !moved) {
      if (moved.error() == ENOENT) continue;
      return std::unexpected(
          store_os_error(moved.error(), "renaming " + display_path(path) + " to", stale_copy));
    }
    auto moved_text = read_lock_text(stale_copy, fs);
    if (moved_text.value_or(std::string()) == *found) {
      base::log_warn(kLockTarget, "taking over stale store lock (pid {}, time {})",
                     debug_form(existing.pid), debug_form(existing.time));
      (void)fs.unlink(stale_copy);
      continue;
    }
    // Someone replaced the lock between our read and our rename: what we moved aside is
    // their live lock.
    put_back(fs, stale_copy, path);
    return std::unexpected(locked_error(parse_lock_text(moved_text.value_or("")).pid));
  }
  return std::unexpected(locked_error());
}

// Takes the kernel lock on the folder. An empty handle when the file system cannot lock
// folders (some network file systems); the lock file alone then guards the folder.
std::expected<FileHandle, StoreError> take_kernel_lock(FileSystem& fs,
                                                       const std::filesystem::path& folder) {
  auto dir = open_file(fs, folder, O_RDONLY | O_DIRECTORY);
  if (!dir) return std::unexpected(store_os_error(dir.error(), "opening the folder", folder));
  auto locked = fs.flock(dir->fd(), LOCK_EX | LOCK_NB);
  if (locked) return std::move(*dir);
  if (locked.error() == EWOULDBLOCK) {
    // The holder's lock file names it, unless it is still being written.
    auto text = read_lock_text(folder / "lock", fs);
    return std::unexpected(locked_error(text ? parse_lock_text(*text).pid : std::nullopt));
  }
  base::log_warn(kLockTarget,
                 "could not lock the profile folder ({}); relying on the lock file alone",
                 os_io_error(locked.error(), "locking", folder).message);
  return FileHandle();
}

}  // namespace

StoreLock::StoreLock(StoreEnv env, LockInfo info, std::filesystem::path path, int64_t now,
                     FileHandle kernel_lock)
    : env_(env),
      info_(std::move(info)),
      path_(std::move(path)),
      last_refresh_(now),
      kernel_lock_(std::move(kernel_lock)),
      held_(true) {}

StoreLock::StoreLock(StoreLock&& other) noexcept
    : env_(other.env_),
      info_(std::move(other.info_)),
      path_(std::move(other.path_)),
      last_refresh_(other.last_refresh_),
      kernel_lock_(std::move(other.kernel_lock_)),
      held_(std::exchange(other.held_, false)) {}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
  if (this != &other) {
    release_lock(*this);
    env_ = other.env_;
    info_ = std::move(other.info_);
    path_ = std::move(other.path_);
    last_refresh_ = other.last_refresh_;
    kernel_lock_ = std::move(other.kernel_lock_);
    held_ = std::exchange(other.held_, false);
  }
  return *this;
}

StoreLock::~StoreLock() {
  release_lock(*this);
}

std::expected<StoreLock, StoreError> acquire_lock(const std::filesystem::path& folder,
                                                  StoreEnv env) {
  FileSystem& fs = *env.fs;
  const std::filesystem::path path = folder / "lock";
  const int64_t now = base::now_unix_seconds_1970_to_9999(*env.clock);
  const uint64_t sequence = acquire_sequence.fetch_add(1);
  LockInfo info;
  info.pid = current_pid();
  info.time = now;
  info.token =
      fmt::format("{}-{}-{}", current_pid(), base::unix_nanos_since_epoch(*env.clock), sequence);

  auto kernel_lock = take_kernel_lock(fs, folder);
  if (!kernel_lock) return std::unexpected(kernel_lock.error());

  hold_token(*info.token);
  auto claimed = claim_lock_file(fs, *env.clock, folder, path, info, kernel_lock->is_open());
  if (!claimed) {
    drop_token(*info.token);
    return std::unexpected(claimed.error());
  }
  return StoreLock(env, std::move(info), path, *claimed, std::move(*kernel_lock));
}

void refresh_lock(StoreLock& lock) {
  if (!lock.held_) return;
  FileSystem& fs = *lock.env_.fs;
  const int64_t now = base::now_unix_seconds_1970_to_9999(*lock.env_.clock);
  if (base::saturating_sub(now, lock.last_refresh_) < kRefreshInterval) return;
  lock.last_refresh_ = now;
  if (!lock_is_ours(lock, fs)) {
    base::log_warn(kLockTarget, "store lock file was replaced by another process");
    return;
  }
  lock.info_.time = now;
  if (auto written = write_file_atomic(lock.path_, format_lock_text(lock.info_), fs); !written) {
    base::log_warn(kLockTarget, "could not refresh store lock: {}", written.error().io.message);
  }
}

void release_lock(StoreLock& lock) {
  if (!lock.held_) return;
  lock.held_ = false;
  FileSystem& fs = *lock.env_.fs;
  if (lock_is_ours(lock, fs)) (void)fs.unlink(lock.path_);
  drop_token(*lock.info_.token);
  // The kernel lock goes last, so that the next holder never finds our file.
  (void)lock.kernel_lock_.close();
}

bool lock_is_stale(const LockInfo& info, std::optional<int64_t> age, int64_t now) {
  if (!info.pid && !info.time) return !(age && *age < kUnreadableStaleAfter);
  if (info.pid == current_pid()) return !info.token || !token_is_held(*info.token);
  if (info.pid == 0u) return true;
  if (info.time) return base::saturating_sub(now, *info.time) >= kStaleAfter;
  return !(age && *age < kStaleAfter);
}

LockInfo parse_lock_text(std::string_view text) {
  LockInfo info;
  size_t lines = 0;
  while (lines < kLockLineLimit && !text.empty()) {
    ++lines;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, space);
    const std::string_view value = base::trim_white_space(line.substr(space + 1));
    if (key == "pid") {
      info.pid = parse_decimal<uint32_t>(value);
    } else if (key == "time") {
      info.time = parse_decimal<int64_t>(value);
    } else if (key == "token") {
      if (!value.empty() && value.size() <= kMaxTokenBytes) info.token = std::string(value);
    }
  }
  return info;
}

std::string format_lock_text(const LockInfo& info) {
  return fmt::format("quillmere-lock 1\npid {}\ntime {}\ntoken {}\n", info.pid.value_or(0),
                     info.time.value_or(0), info.token.value_or(""));
}

SysResult<std::string> read_lock_text(const std::filesystem::path& path, FileSystem& fs) {
  auto file = open_file(fs, path, O_RDONLY);
  if (!file) return std::unexpected(file.error());
  std::string bytes;
  if (auto read = read_up_to(fs, file->fd(), kLockReadLimit, kLockReadLimit, bytes); !read) {
    return std::unexpected(read.error());
  }
  return base::to_valid_utf8(bytes);
}

}  // namespace qm::store
