// The journal line reader on arbitrary bytes: no crash; a line that reads names one op
// whose data writes, reads back and writes again to the same bytes, and no proper
// prefix of the written line reads.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "base/json_writer.h"
#include "base/record.h"
#include "model/folder.h"
#include "model/mail_item.h"
#include "model/mailbox.h"
#include "stored/envelopes.h"
#include "stored/folder.h"
#include "stored/io.h"
#include "stored/mail_item.h"
#include "stored/mailbox.h"
#include "stored/record_changes.h"

namespace {

using namespace qm;

using Data =
    std::variant<model::MailItem, uint64_t, model::Folder, model::Mailbox, model::RecordChanges>;

// Reads one journal line; the op's data lands in `data`.
bool read_line(std::string_view line, stored::JournalOpKind& kind, Data& data) {
  return stored::read_json_text(
             line,
             [&](base::JsonReader& in) {
               if (!stored::read_journal_op_start(in, kind)) return false;
               bool ok = false;
               switch (kind) {
                 case stored::JournalOpKind::PutMail:
                   ok = stored::read_mail_item(in, data.emplace<model::MailItem>());
                   break;
                 case stored::JournalOpKind::RemoveMail:
                 case stored::JournalOpKind::RemoveFolder:
                   ok = stored::read_journal_id(in, data.emplace<uint64_t>());
                   break;
                 case stored::JournalOpKind::PutFolder:
                   ok = stored::read_folder(in, data.emplace<model::Folder>());
                   break;
                 case stored::JournalOpKind::Replace:
                   ok = stored::read_mailbox(in, data.emplace<model::Mailbox>());
                   break;
                 case stored::JournalOpKind::PutRecords:
                   ok = stored::read_record_changes(in, data.emplace<model::RecordChanges>());
                   break;
               }
               return ok && stored::read_journal_op_end(in);
             })
      .has_value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(bytes), size);
  stored::JournalOpKind kind{};
  Data data;
  if (!read_line(line, kind, data)) return 0;

  std::string written;
  const auto write =
      std::visit([&](const auto& value) { return base::to_stored_text(value); }, data);
  if (!write) std::abort();
  written = "{\"" + std::string(stored::journal_op_kind_name(kind)) + "\":" + *write + "}";
  // Text that was not UTF-8 is written with U+FFFD, so compare from the first write on.
  stored::JournalOpKind kind_back{};
  Data back;
  if (!read_line(written, kind_back, back) || kind_back != kind) std::abort();
  const auto again =
      std::visit([&](const auto& value) { return base::to_stored_text(value); }, back);
  if (!again || *again != *write) std::abort();
  // The torn-tail repair relies on a cut line never reading.
  for (size_t n = 0; n < written.size(); n += 1 + written.size() / 64) {
    Data cut;
    if (read_line(std::string_view(written).substr(0, n), kind_back, cut)) std::abort();
  }
  return 0;
}
