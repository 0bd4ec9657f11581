// POP3 status lines, multi-line answers and UIDL/LIST lines: no crash; texts are valid
// UTF-8, unique ids keep their rules, answers keep their limits.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "net/pop3/reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::net::pop3;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  Pop3MultilineReader answer;
  answer.byte_limit = 4096;
  answer.line_limit = 64;
  std::vector<Pop3UidlEntry> uidl;
  while (!in.empty()) {
    const size_t lf = in.find('\n');
    std::string_view line = in.substr(0, lf);
    in = lf == std::string_view::npos ? std::string_view() : in.substr(lf + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (auto reply = parse_pop3_reply(line); reply && !qm::base::is_valid_utf8(reply->text))
      std::abort();
    if (auto entry = parse_uidl_line(line)) {
      if (entry->number == 0 || entry->uid.empty() || entry->uid.size() > 70) std::abort();
      uidl.push_back(*entry);
    }
    (void)parse_list_line(line);
    if (!answer.done && add_multiline_line(answer, line) && answer.bytes.size() > answer.byte_limit)
      std::abort();
  }
  std::set<std::string> ids;
  uint32_t last = 0;
  for (const Pop3UidlEntry& e : unique_uidl_entries(uidl)) {
    if (e.number <= last || !ids.insert(e.uid).second) std::abort();
    last = e.number;
  }
  return 0;
}
