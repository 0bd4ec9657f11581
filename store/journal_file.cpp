#include "store/journal_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "base/ascii.h"
#include "base/executor.h"
#include "base/json_writer.h"
#include "base/log.h"
#include "store/diagnostics.h"
#include "store/durable_file.h"
#include "stored/envelopes.h"
#include "stored/folder.h"
#include "stored/io.h"
#include "stored/mail_item.h"
#include "stored/mailbox.h"
#include "stored/record_changes.h"

namespace qm::store {

namespace {

bool is_blank_text(std::string_view text) {
  return std::all_of(text.begin(), text.end(), base::is_ascii_space);
}

std::expected<void, StoreError> write_error(const base::JsonWriteError& error) {
  if (error.error_number != 0) {
    return std::unexpected(
        store_os_error(error.error_number, "writing a record of", std::string(kJournalName)));
  }
  return std::unexpected(store_io_error(io_error(IoKind::InvalidData, error.message)));
}

StoreError not_regular_error(const std::filesystem::path& path) {
  return corrupt_error(display_path(path) + " is not a regular file");
}

// Opens the journal for writing. A link planted under its name is not followed, and
// anything but a regular file is refused (O_NONBLOCK keeps a planted FIFO from blocking
// the open).
std::expected<FileHandle, StoreError> open_for_writing(const std::filesystem::path& path, int flags,
                                                       FileSystem& fs) {
  auto file = open_file(fs, path, flags | O_NOFOLLOW | O_NONBLOCK);
  if (!file) {
    if (file.error() == ELOOP) return std::unexpected(not_regular_error(path));
    return std::unexpected(store_os_error(file.error(), "opening", path));
  }
  auto st = fs.fstat(file->fd());
  if (!st) return std::unexpected(store_os_error(st.error(), "reading the metadata of", path));
  if (!S_ISREG(st->st_mode)) return std::unexpected(not_regular_error(path));
  return std::move(*file);
}

std::expected<FileHandle, StoreError> open_for_append(const std::filesystem::path& path,
                                                      FileSystem& fs) {
  return open_for_writing(path, O_WRONLY | O_APPEND, fs);
}

std::expected<void, StoreError> truncate_journal(const std::filesystem::path& path, uint64_t length,
                                                 FileSystem& fs) {
  auto file = open_for_writing(path, O_WRONLY, fs);
  if (!file) return std::unexpected(file.error());
  if (auto cut = fs.ftruncate(file->fd(), length); !cut) {
    return std::unexpected(store_os_error(cut.error(), "truncating", path));
  }
  if (auto synced = fs.fsync(file->fd()); !synced) {
    return std::unexpected(store_os_error(synced.error(), "flushing", path));
  }
  return {};
}

// The usual journal at open: written in batches, its header at least the snapshot's
// generation, its last batch complete. Recognised from its first and last bytes, without
// reading it whole; its generation, or none when it needs the full check.
std::optional<uint64_t> sound_journal_generation(const std::filesystem::path& path,
                                                 uint64_t snapshot_generation, FileSystem& fs) {
  constexpr size_t kHeadBytes = 4096;
  auto file = open_file(fs, path, O_RDONLY);
  if (!file) return std::nullopt;
  auto st = fs.fstat(file->fd());
  if (!st) return std::nullopt;
  const uint64_t size = static_cast<uint64_t>(st->st_size);
  if (size > kJournalCap) return std::nullopt;
  std::string head;
  if (!read_up_to(fs, file->fd(), std::min<uint64_t>(size, kHeadBytes), kHeadBytes, head)) {
    return std::nullopt;
  }
  const size_t line_end = head.find('\n');
  if (line_end == std::string::npos || line_end + 1 >= head.size() ||
      head[line_end + 1] != kBatchEnd[0]) {
    return std::nullopt;
  }
  const auto header = journal_header_generation(std::string_view(head).substr(0, line_end));
  if (!header || *header < snapshot_generation) return std::nullopt;
  if (size == line_end + 2) return header;
  char tail[2] = {};
  auto read = fs.pread(file->fd(), tail, sizeof tail, size - sizeof tail);
  if (!read || *read != sizeof tail || tail[0] != '\n' || tail[1] != '\n') return std::nullopt;
  return header;
}

}  // namespace

std::string journal_header_line(uint64_t generation) {
  return fmt::format("{{\"quillmere_journal\":1,\"generation\":{}}}\n", generation);
}

std::string journal_start_text(uint64_t generation) {
  return journal_header_line(generation) + std::string(kBatchEnd);
}

std::optional<uint64_t> journal_header_generation(std::string_view text) {
  stored::JournalHeader header;
  auto read = stored::read_json_text(
      text, [&](base::JsonReader& in) { return stored::read_journal_header(in, header); });
  if (!read) return std::nullopt;
  return header.generation;
}

std::expected<JournalOp, base::JsonError> read_journal_record(std::string_view line) {
  JournalOp op;
  auto read = stored::read_json_text(line, [&](base::JsonReader& in) {
    stored::JournalOpKind kind{};
    if (!stored::read_journal_op_start(in, kind)) return false;
    bool payload = false;
    switch (kind) {
      case stored::JournalOpKind::PutMail:
        payload = stored::read_mail_item(in, op.emplace<PutMail>().item);
        break;
      case stored::JournalOpKind::RemoveMail:
        payload = stored::read_journal_id(in, op.emplace<RemoveMail>().id);
        break;
      case stored::JournalOpKind::PutFolder:
        payload = stored::read_folder(in, op.emplace<PutFolder>().folder);
        break;
      case stored::JournalOpKind::RemoveFolder:
        payload = stored::read_journal_id(in, op.emplace<RemoveFolder>().id);
        break;
      case stored::JournalOpKind::Replace:
        payload = stored::read_mailbox(in, op.emplace<Replace>().mailbox);
        break;
      case stored::JournalOpKind::PutRecords:
        payload = stored::read_record_changes(in, op.emplace<PutRecords>().changes);
        break;
    }
    return payload && stored::read_journal_op_end(in);
  });
  if (!read) return std::unexpected(read.error());
  return op;
}

std::expected<void, StoreError> append_journal_record(std::string& out, const JournalOp& op) {
  out += "{\"";
  out += journal_op_name(op);
  out += "\":";
  base::JsonWriter writer(out);
  writer.set_enclosing_levels(1);  // the record's object, written above as bytes
  std::expected<void, base::JsonWriteError> written;
  if (const auto* put = std::get_if<PutMail>(&op)) {
    written = stored::write_mail_item(writer, put->item);
  } else if (const auto* remove = std::get_if<RemoveMail>(&op)) {
    writer.write_uint(remove->id);
  } else if (const auto* put_folder = std::get_if<PutFolder>(&op)) {
    written = stored::write_folder(writer, put_folder->folder);
  } else if (const auto* remove_folder = std::get_if<RemoveFolder>(&op)) {
    writer.write_uint(remove_folder->id);
  } else if (const auto* replace = std::get_if<Replace>(&op)) {
    written = stored::write_mailbox(writer, replace->mailbox);
  } else if (const auto* records = std::get_if<PutRecords>(&op)) {
    written = stored::write_record_changes(writer, records->changes);
  }
  if (!written) return write_error(written.error());
  out += "}\n";
  return {};
}

namespace {

// Journals shorter than this are read by one thread.
constexpr size_t kParallelScanMin = size_t{1} << 20;
constexpr size_t kLinesPerRun = 64;
constexpr size_t kRunsPerThread = 4;

// One line of the journal as read, before the order of the lines matters.
struct ScannedLine {
  std::string_view text;
  std::optional<uint64_t> header;
  std::optional<JournalOp> op;
  std::optional<base::JsonError> error;
};

void scan_line(size_t number, ScannedLine& line) {
  line.header.reset();
  line.op.reset();
  line.error.reset();
  if (line.text.empty() || is_blank_text(line.text)) return;
  if (number == 1) line.header = journal_header_generation(line.text);
  if (line.header) return;
  auto op = read_journal_record(line.text);
  if (op) {
    line.op = std::move(*op);
  } else {
    line.error = std::move(op.error());
  }
}

}  // namespace

namespace {

// Hands records to the sink in file order. In a journal written in batches, the records
// of one batch are held back until its end and dropped together when any of its lines
// does not read: a command's changes are replayed whole or not at all.
class Replay {
 public:
  Replay(bool batches, bool ends_with_line_feed, size_t lines,
         const std::function<void(JournalOp&&)>& sink)
      : batches_(batches), ends_with_line_feed_(ends_with_line_feed), lines_(lines), sink_(sink) {}

  void record(size_t number, JournalOp&& op) {
    if (!batches_) return sink_(std::move(op));
    if (!first_line_) first_line_ = number;
    held_.push_back(std::move(op));
  }

  void garbled(size_t number, std::string_view text, const base::JsonError& error) {
    whole_ = false;
    if (batches_) {
      if (!first_line_) first_line_ = number;
      batch_garbled_ = true;
    }
    if (number == lines_ && !ends_with_line_feed_) {
      base::log_warn(kJournalTarget, "ignoring torn last journal line ({} bytes): {}", text.size(),
                     error.text());
    } else {
      base::log_warn(kJournalTarget, "skipping garbled journal line {}: {}", number, error.text());
    }
  }

  // A blank line: in a journal of batches, the end of one.
  void blank(size_t number) {
    if (!batches_ || !first_line_) return;
    if (batch_garbled_) {
      base::log_warn(kJournalTarget,
                     "skipping the journal batch of lines {} to {} whole: it holds a garbled line",
                     *first_line_, number - 1);
    } else {
      for (JournalOp& op : held_) sink_(std::move(op));
    }
    held_.clear();
    first_line_.reset();
    batch_garbled_ = false;
  }

  // After the last line: a batch without its end was cut off by a crash. True when
  // nothing was skipped.
  bool finish() {
    if (first_line_) {
      whole_ = false;
      base::log_warn(kJournalTarget, "ignoring the torn last journal batch of lines {} to {}",
                     *first_line_, lines_);
    }
    return whole_;
  }

 private:
  const bool batches_;
  const bool ends_with_line_feed_;
  const size_t lines_;
  const std::function<void(JournalOp&&)>& sink_;
  std::vector<JournalOp> held_;       // the records of the batch being read
  std::optional<size_t> first_line_;  // of the batch being read
  bool batch_garbled_ = false;
  bool whole_ = true;
};

}  // namespace

bool scan_journal(std::string_view bytes, const std::function<bool(uint64_t)>& on_header,
                  const std::function<void(JournalOp&&)>& sink) {
  const bool ends_with_line_feed = !bytes.empty() && bytes.back() == '\n';
  std::vector<std::string_view> lines;
  for (size_t start = 0;;) {
    const size_t end = bytes.find('\n', start);
    std::string_view line = bytes.substr(start, end == std::string_view::npos ? end : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // Written in batches: a header line, then the empty line that a new journal starts with.
  const bool batches =
      lines.size() > 1 && lines[1].empty() && journal_header_generation(lines[0]).has_value();
  Replay replay(batches, ends_with_line_feed, lines.size(), sink);
  bool stopped = false;
  // The lines are read in runs on several threads and handed over in file order.
  const size_t runs = (lines.size() + kLinesPerRun - 1) / kLinesPerRun;
  const size_t threads = bytes.size() < kParallelScanMin ? 1 : base::work_threads();
  const size_t window = threads * kRunsPerThread;
  std::vector<std::vector<ScannedLine>> slots(std::min(window, runs));
  base::run_in_order(
      runs, threads, window,
      [&](size_t run) {
        std::vector<ScannedLine>& slot = slots[run % slots.size()];
        const size_t first = run * kLinesPerRun;
        slot.resize(std::min(kLinesPerRun, lines.size() - first));
        for (size_t i = 0; i < slot.size(); ++i) {
          slot[i].text = lines[first + i];
          scan_line(first + i + 1, slot[i]);
        }
      },
      [&](size_t run) {
        std::vector<ScannedLine>& slot = slots[run % slots.size()];
        for (size_t i = 0; i < slot.size(); ++i) {
          ScannedLine& line = slot[i];
          const size_t number = run * kLinesPerRun + i + 1;
          if (line.header) {
            if (!on_header(*line.header)) {
              stopped = true;
              return false;
            }
          } else if (line.op) {
            replay.record(number, std::move(*line.op));
          } else if (line.error) {
            replay.garbled(number, line.text, *line.error);
          } else if (number < lines.size() || !ends_with_line_feed) {
            replay.blank(number);  // not the nothing after the final line feed
          }
        }
        return true;
      });
  if (stopped) return true;
  return replay.finish();
}

ParsedJournal parse_journal(std::string_view bytes) {
  ParsedJournal parsed;
  parsed.whole = scan_journal(
      bytes,
      [&](uint64_t generation) {
        parsed.header = generation;
        return true;
      },
      [&](JournalOp&& op) { parsed.ops.push_back(std::move(op)); });
  return parsed;
}

std::expected<FileHandle, StoreError> start_journal(const std::filesystem::path& folder,
                                                    uint64_t generation, FileSystem& fs) {
  const std::filesystem::path path = folder / kJournalName;
  if (auto written = write_file_atomic(path, journal_start_text(generation), fs); !written) {
    return std::unexpected(written.error());
  }
  return open_for_append(path, fs);
}

std::expected<std::string, StoreError> set_journal_aside(const std::filesystem::path& folder,
                                                         uint64_t journal_generation, StoreEnv env,
                                                         bool& moved) {
  const std::string name = fmt::format("{}.set-aside-{}-{}", kJournalName, journal_generation,
                                       base::unix_nanos_since_epoch(*env.clock));
  const std::filesystem::path from = folder / kJournalName;
  if (auto renamed = env.fs->rename(from, folder / name); !renamed) {
    return std::unexpected(
        store_os_error(renamed.error(), "renaming " + display_path(from) + " to", folder / name));
  }
  moved = true;
  if (auto flushed = flush_dir(folder, *env.fs); !flushed) return std::unexpected(flushed.error());
  return name;
}

std::expected<OpenJournal, StoreError> open_journal(const std::filesystem::path& folder,
                                                    uint64_t snapshot_generation,
                                                    OlderJournal older, StoreEnv env) {
  FileSystem& fs = *env.fs;
  const std::filesystem::path path = folder / kJournalName;
  auto fresh = [&](uint64_t generation) -> std::expected<OpenJournal, StoreError> {
    auto file = start_journal(folder, generation, fs);
    if (!file) return std::unexpected(file.error());
    return OpenJournal{std::move(*file), generation};
  };

  // Nothing but a regular file is read or written as the journal: a link planted under
  // its name could send appends elsewhere, and a FIFO would block the open.
  if (auto st = fs.lstat(path); st && !S_ISREG(st->st_mode)) {
    return std::unexpected(not_regular_error(path));
  } else if (!st && st.error() != ENOENT) {
    return std::unexpected(store_os_error(st.error(), "reading the metadata of", path));
  }
  if (auto generation = sound_journal_generation(path, snapshot_generation, fs)) {
    auto file = open_for_append(path, fs);
    if (!file) return std::unexpected(file.error());
    return OpenJournal{std::move(*file), *generation};
  }
  auto read = read_capped(path, kJournalCap, fs);
  if (!read) return std::unexpected(read.error());
  if (!read->has_value()) return fresh(snapshot_generation);
  const std::string& text = **read;
  if (is_blank_text(text)) return fresh(snapshot_generation);

  uint64_t generation = snapshot_generation;
  const auto header = journal_header_generation(text.substr(0, text.find('\n')));
  if (!header) {
    base::log_warn(kJournalTarget,
                   "journal has no valid header; replaying its lines against the snapshot");
  } else if (*header < snapshot_generation) {
    if (older == OlderJournal::SetAside) {
      bool moved = false;
      auto name = set_journal_aside(folder, *header, env, moved);
      if (!name) return std::unexpected(name.error());
      base::log_warn(kJournalTarget,
                     "journal generation {} predates snapshot generation {}; set it aside as {}",
                     *header, snapshot_generation, *name);
    } else {
      base::log_warn(kJournalTarget,
                     "journal generation {} predates snapshot generation {}; discarding it",
                     *header, snapshot_generation);
    }
    return fresh(snapshot_generation);
  } else {
    generation = *header;
  }

  const size_t first_line_end = text.find('\n');
  const bool batch_form = header && first_line_end != std::string::npos &&
                          first_line_end + 1 < text.size() &&
                          text[first_line_end + 1] == kBatchEnd[0];
  if (batch_form) {
    // Everything after the last batch end belongs to a batch whose write never finished.
    const size_t complete = text.rfind("\n\n") + 2;
    if (complete != text.size()) {
      base::log_warn(kJournalTarget, "journal ends with a torn batch ({} bytes); truncating it",
                     text.size() - complete);
      if (auto cut = truncate_journal(path, complete, fs); !cut) {
        return std::unexpected(cut.error());
      }
    }
  } else if (text.back() != '\n') {
    const size_t last_line_feed = text.rfind('\n');
    const size_t k = last_line_feed == std::string::npos ? 0 : last_line_feed + 1;
    const std::string_view last_line = std::string_view(text).substr(k);
    if (read_journal_record(last_line)) {
      // A complete record whose line feed the crash cut off.
      auto file = open_for_append(path, fs);
      if (!file) return std::unexpected(file.error());
      if (auto written = write_all(fs, file->fd(), "\n", 1); !written) {
        return std::unexpected(store_os_error(written.error(), "writing", path));
      }
      if (auto synced = fs.fsync(file->fd()); !synced) {
        return std::unexpected(store_os_error(synced.error(), "flushing", path));
      }
    } else if (k == 0) {
      base::log_warn(kJournalTarget, "journal holds only a torn line ({} bytes); resetting it",
                     last_line.size());
      return fresh(generation);
    } else {
      base::log_warn(kJournalTarget, "journal ends with a torn line ({} bytes); truncating it",
                     last_line.size());
      if (auto cut = truncate_journal(path, k, fs); !cut) return std::unexpected(cut.error());
    }
  }
  auto file = open_for_append(path, fs);
  if (!file) return std::unexpected(file.error());
  return OpenJournal{std::move(*file), generation};
}

}  // namespace qm::store
