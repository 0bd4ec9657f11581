#include "mailfiles/import_maildir.h"

#include <errno.h>
#include <sys/stat.h>

#include <fmt/format.h>
#include <algorithm>

#include "base/clock.h"
#include "base/log.h"
#include "base/utf8.h"
#include "mailfiles/file_times.h"
#include "mailfiles/import_message.h"
#include "mailfiles/import_pipeline.h"
#include "mailfiles/import_read_ahead.h"
#include "mailfiles/import_targets.h"
#include "store/durable_file.h"

namespace qm::mailfiles {
namespace {

struct MaildirEntry {
  std::optional<base::DateTime> time;
  std::filesystem::path path;
  std::string name;  // bad UTF-8 replaced
  bool from_new = false;
  uint64_t size = 0;  // as listed
};

bool earlier(const MaildirEntry& a, const MaildirEntry& b) {
  if (a.time.has_value() != b.time.has_value()) return !a.time.has_value();
  if (a.time && *a.time != *b.time) {
    if (a.time->unix != b.time->unix) return a.time->unix < b.time->unix;
    return a.time->offset_min < b.time->offset_min;
  }
  return a.name < b.name;
}

// Adds the entries of one subfolder; false when it does not exist.
std::expected<bool, store::StoreError> list_entries(const std::filesystem::path& sub, bool from_new,
                                                    store::FileSystem& fs,
                                                    std::vector<MaildirEntry>& out) {
  auto names = fs.list_dir(sub, kMaxMaildirEntries);
  if (!names) {
    if (names.error() == ENOENT) return false;
    return std::unexpected(store::store_os_error(names.error(), "listing", sub));
  }
  for (const std::string& raw_name : *names) {
    if (raw_name.starts_with('.')) continue;
    const std::filesystem::path path = sub / raw_name;
    auto st = fs.lstat(path);
    if (!st) {
      if (st.error() == ENOENT) continue;  // gone since the listing
      return std::unexpected(store::store_os_error(st.error(), "reading the metadata of", path));
    }
    if (S_ISDIR(st->st_mode) || S_ISLNK(st->st_mode)) continue;
    MaildirEntry entry;
    entry.name = base::to_valid_utf8(raw_name);
    entry.path = path;
    entry.from_new = from_new;
    entry.size = static_cast<uint64_t>(st->st_size);
    entry.time = maildir_delivery_time(entry.name);
    if (!entry.time) {
      if (const std::optional<int64_t> mtime = modification_seconds(*st))
        entry.time = base::DateTime{*mtime, 0};
    }
    out.push_back(std::move(entry));
  }
  return true;
}

}  // namespace

MessageFlags maildir_flags(std::string_view name) {
  size_t at = name.rfind(":2,");
  if (at == std::string_view::npos) at = name.rfind("!2,");
  MessageFlags flags;
  if (at == std::string_view::npos) return flags;
  const std::string_view letters =
      base::truncate_scalars(name.substr(at + 3), kMaxMaildirFlagChars);
  for (const char c : letters) {
    switch (c) {
      case 'D':
        flags.draft = true;
        break;
      case 'F':
        flags.flagged = true;
        break;
      case 'P':
        flags.passed = true;
        break;
      case 'R':
        flags.replied = true;
        break;
      case 'S':
        flags.seen = true;
        break;
      case 'T':
        flags.trashed = true;
        break;
      default:
        break;
    }
  }
  return flags;
}

std::optional<base::DateTime> maildir_delivery_time(std::string_view name) {
  const std::string_view digits = name.substr(0, name.find('.'));
  if (digits.empty() || digits.size() > 12) return std::nullopt;
  int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > base::kMaxUnixYear9999) return std::nullopt;
  return base::DateTime{value, 0};
}

std::expected<ImportBatch, store::StoreError> read_maildir(const std::filesystem::path& dir,
                                                           model::FolderId folder,
                                                           uint64_t byte_cap,
                                                           ImportBlobWriter* blobs,
                                                           const store::StoreEnv& env) {
  const base::DateTime now{base::now_unix_seconds_1970_to_9999(*env.clock), 0};
  std::vector<MaildirEntry> entries;
  bool any = false;
  for (const auto& [sub, from_new] : {std::pair{"new", true}, std::pair{"cur", false}}) {
    auto listed = list_entries(dir / sub, from_new, *env.fs, entries);
    if (!listed) return std::unexpected(listed.error());
    any = any || *listed;
  }
  if (!any) {
    return std::unexpected(store::store_io_error(
        store::io_error(store::IoKind::NotFound,
                        store::display_path(dir) + " is not a Maildir (no cur/ or new/)")));
  }
  std::sort(entries.begin(), entries.end(), earlier);

  const auto flags_of = [](const MaildirEntry& entry) {
    return entry.from_new ? MessageFlags{} : maildir_flags(entry.name);
  };
  std::vector<ImportReadAhead::File> files;
  for (const MaildirEntry& entry : entries) {
    if (!flags_of(entry).trashed) files.push_back({entry.path, entry.size});
  }
  ImportReadAhead reads(std::move(files), kMaxImportMessageBytes, *env.fs);

  ImportBatch batch;
  ImportPipeline pipeline(folder, now, blobs);
  uint64_t total = 0;
  for (const MaildirEntry& entry : entries) {
    const MessageFlags flags = flags_of(entry);
    if (flags.trashed) {
      base::log_debug(kImportTarget, "maildir: skipping trashed {}", entry.name);
      ++batch.notes.trashed;
      continue;
    }
    auto bytes = reads.take();
    if (!bytes) {
      const std::string why = store::fmt_store_error(bytes.error());
      base::log_warn(kImportTarget, "maildir: skipping {}: {}", entry.name, why);
      batch.notes.skipped.push_back({entry.name, why});
      continue;
    }
    if (!*bytes) {
      batch.notes.skipped.push_back({entry.name, "the file vanished during the import"});
      continue;
    }
    const uint64_t size = (*bytes)->size();
    const uint64_t sum = total > UINT64_MAX - size ? UINT64_MAX : total + size;
    if (sum > byte_cap) {
      const std::string why = fmt::format(
          "maildir: stopped after {} messages ({} bytes, the import cap)", pipeline.size(), total);
      base::log_warn(kImportTarget, "{}", why);
      batch.notes.stopped = why;
      break;
    }
    total = sum;
    pipeline.add(entry.name, std::move(**bytes),
                 [time = entry.time, flags](std::string_view, model::MailItem& item) {
                   // The delivery time of the file wins over the message's own headers.
                   if (time) item.received = *time;
                   apply_message_flags(flags, item);
                 });
  }
  if (auto collected = pipeline.collect(batch); !collected)
    return std::unexpected(collected.error());
  return batch;
}

}  // namespace qm::mailfiles
