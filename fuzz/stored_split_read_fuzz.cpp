// The data set reader that cuts the mail map into pieces read on several threads, run on
// texts of any size (its minimum size set to 0): whenever it reads a text, the plain
// reader reads that text too, to the same data set.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/mailbox.h"
#include "stored/io.h"
#include "stored/mail_split.h"
#include "stored/mailbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read_into = [](std::string_view part, model::Mailbox& out) {
    out = model::Mailbox{};
    return bool(stored::read_json_text(
        part, [&](base::JsonReader& in) { return stored::read_mailbox(in, out); }));
  };
  for (size_t pieces : {1u, 3u}) {
    model::Mailbox split;
    const bool read = stored::read_with_split_mail(
        text, 1, [&](std::string_view part) { return read_into(part, split); }, pieces, 0);
    if (!read) continue;
    model::Mailbox plain;
    if (!read_into(text, plain) || !(plain == split)) std::abort();
  }
  return 0;
}
