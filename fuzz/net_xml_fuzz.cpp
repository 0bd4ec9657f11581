// The XML reader and autoconfig documents: no crash; a tree that is read stays within
// the depth and element limits; every server found has a host name and a port.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/autoconfig.h"
#include "net/xml_reader.h"

namespace {

size_t count_elements(const qm::net::XmlElement& e, int depth) {
  if (depth > 32) std::abort();
  size_t n = 1;
  for (const auto& c : e.children) n += count_elements(c, depth + 1);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::net;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  if (auto root = read_xml(in)) {
    if (count_elements(*root, 1) > 20000) std::abort();
  }
  if (auto doc = parse_autoconfig(in, "user@example.org")) {
    for (const auto* list : {&doc->incoming, &doc->outgoing}) {
      for (const auto& s : *list) {
        if (!is_host_name(s.host) || s.port == 0) std::abort();
      }
    }
  }
  (void)decode_xml_entities(in);
  return 0;
}
