// Imported messages from outside files: no crash; the item keeps the exact bytes, its
// size and folder; its texts are valid UTF-8; and the checks that later run on it (junk
// signals, message class, rule text, conversations) accept it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/utf8.h"
#include "mailfiles/import_message.h"
#include "model/conversation.h"
#include "model/header_text.h"
#include "model/junk_check.h"
#include "model/message_class.h"
#include "model/rule_match.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const mailfiles::ImportedMessage imported =
      mailfiles::import_raw_message(bytes, 7, base::DateTime{1'700'000'000, 0});
  const model::MailItem& item = imported.item;
  if (item.folder != 7 || item.id != 0) std::abort();
  if (item.size != size || !item.raw || *item.raw != bytes) std::abort();
  if (!base::is_valid_utf8(item.subject) || !base::is_valid_utf8(item.preview)) std::abort();
  if (base::count_scalars(item.preview) > model::kPreviewChars) std::abort();
  if (item.message_id && item.message_id->empty()) std::abort();

  (void)model::junk_signals(item, item.message_id.has_value());
  (void)model::message_class(item);
  (void)model::is_automatic_reply(item);
  if (!base::is_valid_utf8(model::header_text(item))) std::abort();
  const model::MatchIdentity me{{"me@x.org"}, "me@x.org"};
  (void)model::rule_condition_matches(model::cond::From{{"a@b", "name"}}, item, me, {});
  const model::MailItem* one[] = {&item, &item};
  if (model::thread_conversations(one).size() != 1) std::abort();
  if (model::conversation_tree(one).size() != 1) std::abort();
  return 0;
}
