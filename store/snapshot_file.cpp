#include "store/snapshot_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <utility>

#include "base/ascii.h"
#include "base/executor.h"
#include "base/record.h"
#include "store/durable_file.h"
#include "store/large_file.h"
#include "stored/envelopes.h"
#include "stored/io.h"
#include "stored/mail_split.h"
#include "stored/mailbox.h"

namespace qm::store {

namespace {

constexpr size_t kPeekBytes = 64;

bool is_header_form(std::string_view text) {
  return text.starts_with(stored::kSnapshotEnvelopeStart);
}

StoreError snapshot_corrupt(const base::JsonError& error) {
  return corrupt_error("snapshot: " + error.text());
}

StoreError sink_error(const base::JsonWriteError& error, const std::filesystem::path& path) {
  if (error.error_number != 0) return store_os_error(error.error_number, "writing", path);
  return store_io_error(io_error(IoKind::InvalidData, error.message));
}

// The top-level `generation` of a snapshot file, reading past every other member.
std::optional<uint64_t> scan_generation(std::string_view text) {
  base::JsonReader in(text);
  if (in.peek() != '{' || !in.enter()) return std::nullopt;
  bool first = true;
  bool more = false;
  std::string_view key;
  std::optional<uint64_t> generation;
  while (in.next_key(first, more, key) && more) {
    const bool wanted = key == "generation";
    if (!in.read_colon()) return std::nullopt;
    if (wanted) {
      uint64_t value = 0;
      if (!base::read_stored(in, value)) return std::nullopt;
      generation = value;
    } else if (!in.skip_value()) {
      return std::nullopt;
    }
  }
  return generation;
}

// The file's own object around the data set, written as bytes.
constexpr uint32_t kEnvelopeLevels = 1;

// After this many bytes the device is asked to start writing them out, so that the final
// flush has little left to wait for.
constexpr off_t kWritebackStep = off_t{32} << 20;

// Starts the device's writeback of what the file holds beyond `started`.
void start_writeback(int fd, off_t& started) {
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  if (end < 0 || end - started < kWritebackStep) return;
  // Only a hint: the flush at the end is what makes the file durable.
  (void)::sync_file_range(fd, started, end - started, SYNC_FILE_RANGE_WRITE);
  started = end;
}

}  // namespace

std::expected<void, base::JsonWriteError> write_snapshot_text(int fd, uint64_t generation,
                                                              const model::Mailbox& mailbox,
                                                              size_t run_items) {
  base::JsonFileSink sink(fd);
  sink.write(kSnapshotPrefix);
  sink.write(fmt::format("{},\"mailbox\":", generation));
  off_t writeback_started = 0;
  stored::MailRuns runs;
  runs.items = run_items;
  runs.threads = base::work_threads();
  runs.enclosing_levels = kEnvelopeLevels;
  runs.after_run = [&] { start_writeback(fd, writeback_started); };
  if (auto written = stored::write_mailbox_in_runs(sink, mailbox, runs); !written) return written;
  sink.write("}");
  if (!sink.flush()) return std::unexpected(sink.error());
  return {};
}

std::expected<void, StoreError> write_snapshot(const std::filesystem::path& folder,
                                               uint64_t generation, const model::Mailbox& mailbox,
                                               FileSystem& fs, uint64_t cap, bool* replaced) {
  if (replaced != nullptr) *replaced = false;
  auto file = AtomicFileWriter::create(folder / kSnapshotName, fs);
  if (!file) return std::unexpected(file.error());
  if (auto written = write_snapshot_text(file->fd(), generation, mailbox); !written) {
    return std::unexpected(sink_error(written.error(), file->temp_path()));
  }
  auto st = fs.fstat(file->fd());
  if (!st) {
    return std::unexpected(
        store_os_error(st.error(), "reading the metadata of", file->temp_path()));
  }
  const uint64_t size = static_cast<uint64_t>(st->st_size);
  if (size > cap) {
    return std::unexpected(store_io_error(io_error(
        IoKind::InvalidInput,
        fmt::format("snapshot would be {} bytes, past the {} byte cap; nothing was replaced", size,
                    cap))));
  }
  auto committed = file->commit();
  if (replaced != nullptr) *replaced = file->replaced();
  return committed;
}

std::expected<Snapshot, StoreError> read_snapshot(const std::filesystem::path& folder,
                                                  FileSystem& fs, uint64_t cap) {
  auto read = read_large_file(folder / kSnapshotName, cap, fs);
  if (!read) return std::unexpected(read.error());
  Snapshot snapshot;
  if (!read->has_value()) return snapshot;
  const std::string& text = **read;
  if (is_header_form(text)) {
    stored::SnapshotFile file;
    const auto read_file = [&](std::string_view part) {
      file = stored::SnapshotFile{};
      return stored::read_json_text(
          part, [&](base::JsonReader& in) { return stored::read_snapshot_file(in, file); });
    };
    // The envelope's object and the data set's are open around the mail map.
    if (!stored::read_with_split_mail(
            text, 2, [&](std::string_view part) { return bool(read_file(part)); })) {
      auto parsed = read_file(text);
      if (!parsed) return std::unexpected(snapshot_corrupt(parsed.error()));
    }
    if (file.quillmere_snapshot != 1) {
      return std::unexpected(
          corrupt_error(fmt::format("unknown snapshot format {}", file.quillmere_snapshot)));
    }
    snapshot.generation = file.generation;
    snapshot.mailbox = std::move(file.mailbox);
    return snapshot;
  }
  const auto read_bare = [&](std::string_view part) {
    snapshot.mailbox = model::Mailbox{};
    return stored::read_json_text(
        part, [&](base::JsonReader& in) { return stored::read_mailbox(in, snapshot.mailbox); });
  };
  if (!stored::read_with_split_mail(text, 1,
                                    [&](std::string_view part) { return bool(read_bare(part)); })) {
    auto parsed = read_bare(text);
    if (!parsed) return std::unexpected(snapshot_corrupt(parsed.error()));
  }
  return snapshot;
}

std::expected<uint64_t, StoreError> peek_snapshot_generation(const std::filesystem::path& folder,
                                                             FileSystem& fs) {
  const std::filesystem::path path = folder / kSnapshotName;
  auto file = open_file(fs, path, O_RDONLY);
  if (!file) {
    if (file.error() == ENOENT) return 0;
    return std::unexpected(store_os_error(file.error(), "opening", path));
  }
  std::string head;
  if (auto read = read_up_to(fs, file->fd(), kPeekBytes, kPeekBytes, head); !read) {
    return std::unexpected(store_os_error(read.error(), "reading", path));
  }
  if (head.size() < kSnapshotPrefix.size() || !head.starts_with(kSnapshotPrefix)) return 0;
  const std::string_view rest = std::string_view(head).substr(kSnapshotPrefix.size());
  size_t digits = 0;
  while (digits < rest.size() && digits < 20 && base::is_ascii_digit(rest[digits])) {
    ++digits;
  }
  uint64_t generation = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + digits, generation);
  if (digits == 0 || ec != std::errc()) return 0;
  return generation;
}

std::expected<SnapshotGeneration, StoreError> snapshot_generation_for_open(
    const std::filesystem::path& folder, FileSystem& fs, uint64_t cap) {
  auto peeked = peek_snapshot_generation(folder, fs);
  if (!peeked) return std::unexpected(peeked.error());
  SnapshotGeneration result{*peeked, false};
  if (*peeked != 0) return result;
  // Generation 0 may also mean a snapshot file whose header is spaced or ordered
  // differently. Its generation must be known now, or the open would keep a journal that
  // the load then ignores.
  auto head = open_file(fs, folder / kSnapshotName, O_RDONLY);
  if (!head) return result;
  std::string start;
  if (!read_up_to(fs, head->fd(), kSnapshotPrefix.size(), kSnapshotPrefix.size(), start) ||
      !is_header_form(start) || start == kSnapshotPrefix) {
    return result;
  }
  (void)head->close();
  auto whole = read_capped(folder / kSnapshotName, cap, fs);
  if (!whole || !whole->has_value()) return result;
  if (auto generation = scan_generation(**whole)) {
    result.generation = *generation;
    result.scanned = true;
  }
  return result;
}

}  // namespace qm::store
