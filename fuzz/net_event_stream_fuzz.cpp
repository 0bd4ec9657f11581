// The event-stream parser: no crash; events carry valid UTF-8 within the data limit.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/utf8.h"
#include "net/event_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::net;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  EventStreamParser parser;
  while (!in.empty()) {
    const size_t lf = in.find('\n');
    const std::string_view line = in.substr(0, lf);
    in = lf == std::string_view::npos ? std::string_view() : in.substr(lf + 1);
    auto event = parse_event_line(parser, line);
    if (!event || !*event) continue;
    if ((*event)->data.size() > 1048576 || !qm::base::is_valid_utf8((*event)->data) ||
        !qm::base::is_valid_utf8((*event)->event)) {
      std::abort();
    }
  }
  return 0;
}
