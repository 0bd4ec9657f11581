#include "store/snapshot_file.h"

#include <fcntl.h>

#include <fmt/format.h>

#include <charconv>
#include <utility>

#include "base/json_writer.h"
#include "store/durable_file.h"
#include "store/json_numbers.h"

namespace qm::store {

namespace {

// What marks a snapshot file, as opposed to a bare data set.
constexpr std::string_view kHeaderFormStart = "{\"quillmere_snapshot\"";
constexpr size_t kPeekBytes = 64;

bool is_header_form(std::string_view text) { return text.starts_with(kHeaderFormStart); }

StoreError snapshot_corrupt(const base::JsonReader& in) {
  return corrupt_error("snapshot: " + in.error().text());
}

StoreError sink_error(const base::JsonWriteError& error) {
  if (error.error_number != 0) return store_os_error(error.error_number);
  return store_io_error(io_error(IoKind::InvalidData, error.message));
}

// Reads the snapshot file's object: its three fields in any order, each once.
bool read_snapshot_fields(base::JsonReader& in, const RecordForms& forms, uint64_t& format,
                          Snapshot& out) {
  if (in.peek() != '{') return in.fail_next(base::json_fault::kExpectedValue);
  if (!in.enter()) return false;
  bool first = true;
  bool more = false;
  bool has_format = false;
  bool has_generation = false;
  bool has_mailbox = false;
  std::string_view key;
  while (in.next_key(first, more, key) && more) {
    bool* seen = nullptr;
    if (key == "quillmere_snapshot") {
      seen = &has_format;
    } else if (key == "generation") {
      seen = &has_generation;
    } else if (key == "mailbox") {
      seen = &has_mailbox;
    } else {
      return in.fail(fmt::format("unknown field `{}`, expected one of `quillmere_snapshot`, "
                                 "`generation`, `mailbox`",
                                 key));
    }
    if (*seen) return in.fail(fmt::format("duplicate field `{}`", key));
    *seen = true;
    if (!in.read_colon()) return false;
    if (seen == &has_format) {
      if (!read_unsigned(in, UINT32_MAX, "u32", format)) return false;
    } else if (seen == &has_generation) {
      if (!read_unsigned(in, UINT64_MAX, "u64", out.generation)) return false;
    } else if (!forms.read_mailbox(in, out.mailbox)) {
      return false;
    }
  }
  if (in.failed()) return false;
  in.leave();
  if (!in.end_object()) return false;
  if (!has_format) return in.fail("missing field `quillmere_snapshot`");
  if (!has_generation) return in.fail("missing field `generation`");
  if (!has_mailbox) return in.fail("missing field `mailbox`");
  return true;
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
      if (!read_unsigned(in, UINT64_MAX, "u64", value)) return std::nullopt;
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
                                               const RecordForms& forms, uint64_t cap) {
  auto file = AtomicFileWriter::create(folder / kSnapshotName, fs);
  if (!file) return std::unexpected(file.error());
  {
    base::JsonFileSink sink(file->fd());
    sink.write(kSnapshotPrefix);
    sink.write(fmt::format("{},\"mailbox\":", generation));
    base::JsonWriter writer(sink);
    if (auto written = forms.write_mailbox(writer, mailbox); !written) {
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
                                                  FileSystem& fs, const RecordForms& forms,
                                                  uint64_t cap) {
  auto read = read_capped(folder / kSnapshotName, cap, fs);
  if (!read) return std::unexpected(read.error());
  Snapshot snapshot;
  if (!read->has_value()) return snapshot;
  const std::string& text = **read;
  base::JsonReader in(text);
  if (is_header_form(text)) {
    uint64_t format = 0;
    if (!read_snapshot_fields(in, forms, format, snapshot) || !in.finish()) {
      return std::unexpected(snapshot_corrupt(in));
    }
    if (format != 1) {
      return std::unexpected(corrupt_error(fmt::format("unknown snapshot format {}", format)));
    }
    return snapshot;
  }
  if (!forms.read_mailbox(in, snapshot.mailbox) || !in.finish()) {
    return std::unexpected(snapshot_corrupt(in));
  }
  snapshot.generation = 0;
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
