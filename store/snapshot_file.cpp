#include "store/snapshot_file.h"

#include <fcntl.h>

#include <fmt/format.h>

#include <charconv>
#include <utility>

#include "store/durable_file.h"
#include "base/record.h"
#include "store/stored_envelopes.h"
#include "store/stored_io.h"
#include "store/stored_mailbox.h"

namespace qm::store {

namespace {

constexpr size_t kPeekBytes = 64;

bool is_header_form(std::string_view text) { return text.starts_with(kSnapshotEnvelopeStart); }

StoreError snapshot_corrupt(const base::JsonError& error) {
  return corrupt_error("snapshot: " + error.text());
}

StoreError sink_error(const base::JsonWriteError& error) {
  if (error.error_number != 0) return store_os_error(error.error_number);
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

}  // namespace

std::expected<void, StoreError> write_snapshot(const std::filesystem::path& folder,
                                               uint64_t generation,
                                               const model::Mailbox& mailbox, FileSystem& fs,
                                               uint64_t cap) {
  auto file = AtomicFileWriter::create(folder / kSnapshotName, fs);
  if (!file) return std::unexpected(file.error());
  {
    base::JsonFileSink sink(file->fd());
    sink.write(kSnapshotPrefix);
    sink.write(fmt::format("{},\"mailbox\":", generation));
    base::JsonWriter writer(sink);
    writer.set_enclosing_levels(1);  // the envelope's object, written above as bytes
    if (auto written = write_mailbox(writer, mailbox); !written) {
      return std::unexpected(sink_error(written.error()));
    }
    sink.write("}");
    if (!sink.flush()) return std::unexpected(sink_error(sink.error()));
  }
  auto st = fs.fstat(file->fd());
  if (!st) return std::unexpected(store_os_error(st.error()));
  const uint64_t size = static_cast<uint64_t>(st->st_size);
  if (size > cap) {
    return std::unexpected(store_io_error(io_error(
        IoKind::InvalidInput,
        fmt::format("snapshot would be {} bytes, past the {} byte cap; nothing was replaced",
                    size, cap))));
  }
  return file->commit();
}

std::expected<Snapshot, StoreError> read_snapshot(const std::filesystem::path& folder,
                                                  FileSystem& fs, uint64_t cap) {
  auto read = read_capped(folder / kSnapshotName, cap, fs);
  if (!read) return std::unexpected(read.error());
  Snapshot snapshot;
  if (!read->has_value()) return snapshot;
  const std::string& text = **read;
  if (is_header_form(text)) {
    SnapshotFile file;
    auto parsed =
        read_json_text(text, [&](base::JsonReader& in) { return read_snapshot_file(in, file); });
    if (!parsed) return std::unexpected(snapshot_corrupt(parsed.error()));
    if (file.quillmere_snapshot != 1) {
      return std::unexpected(
          corrupt_error(fmt::format("unknown snapshot format {}", file.quillmere_snapshot)));
    }
    snapshot.generation = file.generation;
    snapshot.mailbox = std::move(file.mailbox);
    return snapshot;
  }
  auto parsed = read_json_text(
      text, [&](base::JsonReader& in) { return read_mailbox(in, snapshot.mailbox); });
  if (!parsed) return std::unexpected(snapshot_corrupt(parsed.error()));
  return snapshot;
}

std::expected<uint64_t, StoreError> peek_snapshot_generation(const std::filesystem::path& folder,
                                                             FileSystem& fs) {
  auto file = open_file(fs, folder / kSnapshotName, O_RDONLY);
  if (!file) {
    if (file.error() == ENOENT) return 0;
    return std::unexpected(store_os_error(file.error()));
  }
  std::string head;
  if (auto read = read_up_to(fs, file->fd(), kPeekBytes, kPeekBytes, head); !read) {
    return std::unexpected(store_os_error(read.error()));
  }
  if (head.size() < kSnapshotPrefix.size() || !head.starts_with(kSnapshotPrefix)) return 0;
  const std::string_view rest = std::string_view(head).substr(kSnapshotPrefix.size());
  size_t digits = 0;
  while (digits < rest.size() && digits < 20 && rest[digits] >= '0' && rest[digits] <= '9') {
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
