#include "mailfiles/mbox_import.h"

#include <fcntl.h>

#include <fmt/format.h>

#include "base/clock.h"
#include "base/log.h"
#include "base/unicode.h"
#include "mailfiles/import_message.h"
#include "mailfiles/import_pipeline.h"
#include "mailfiles/import_targets.h"
#include "mailfiles/message_flags.h"

namespace qm::mailfiles {

void apply_mbox_status(std::string_view bytes, model::MailItem& item) {
  for (const auto& [name, value] : scan_headers(bytes)) {
    if (base::equals_ignore_ascii_case(name, "Status")) {
      if (value.find('R') != std::string::npos) item.read = true;
    } else if (base::equals_ignore_ascii_case(name, "X-Status")) {
      MessageFlags flags;
      flags.seen = item.read;
      flags.flagged = value.find('F') != std::string::npos;
      flags.replied = value.find('A') != std::string::npos;
      flags.draft = value.find('T') != std::string::npos;
      apply_message_flags(flags, item);
    }
  }
}

std::expected<ImportBatch, store::StoreError> read_mbox(MboxReader& reader, model::FolderId folder,
                                                        uint64_t byte_cap, ImportBlobWriter* blobs,
                                                        const store::StoreEnv& env) {
  const base::DateTime now{base::now_unix_seconds_1970_to_9999(*env.clock), 0};
  ImportBatch batch;
  ImportPipeline pipeline(folder, now, blobs);
  uint64_t total = 0;
  uint64_t oversized = 0;
  for (;;) {
    auto next = reader.next();
    if (!next) return std::unexpected(next.error());
    if (!*next) break;
    MboxMessage& message = **next;
    std::string source = fmt::format("message {}", reader.produced());
    if (message.oversized) {
      ++oversized;
      batch.notes.skipped.push_back(
          {std::move(source), fmt::format("larger than {} bytes", kMaxImportMessageBytes)});
      continue;
    }
    const uint64_t size = message.bytes.size();
    const uint64_t sum = total > UINT64_MAX - size ? UINT64_MAX : total + size;
    if (sum > byte_cap) {
      const std::string why = fmt::format(
          "mbox: stopped after {} messages ({} bytes, the import cap)", pipeline.size(), total);
      base::log_warn(kImportTarget, "{}", why);
      batch.notes.stopped = why;
      break;
    }
    total = sum;
    pipeline.add(
        std::move(source), std::move(message.bytes),
        [from_line = std::move(message.from_line)](std::string_view bytes, model::MailItem& item) {
          if (from_line) {
            if (const auto date = parse_from_line(*from_line).date) item.received = *date;
          }
          apply_mbox_status(bytes, item);
        });
  }
  if (oversized > 0) {
    base::log_warn(kImportTarget, "mbox: skipped {} message(s) larger than {} bytes", oversized,
                   kMaxImportMessageBytes);
  }
  if (!batch.notes.stopped && reader.produced() >= kMaxMboxMessages && !reader.ended()) {
    const std::string why = fmt::format("mbox: stopped after {} messages", kMaxMboxMessages);
    base::log_warn(kImportTarget, "{}", why);
    batch.notes.stopped = why;
  }
  if (auto collected = pipeline.collect(batch); !collected)
    return std::unexpected(collected.error());
  return batch;
}

std::expected<ImportBatch, store::StoreError> read_mbox_file(const std::filesystem::path& path,
                                                             model::FolderId folder,
                                                             uint64_t byte_cap,
                                                             ImportBlobWriter* blobs,
                                                             const store::StoreEnv& env) {
  auto file = store::open_file(*env.fs, path, O_RDONLY | O_CLOEXEC);
  if (!file) return std::unexpected(store::store_os_error(file.error(), "opening", path));
  MboxReader reader = MboxReader::over_file(*env.fs, file->fd(), path);
  return read_mbox(reader, folder, byte_cap, blobs, env);
}

}  // namespace qm::mailfiles
