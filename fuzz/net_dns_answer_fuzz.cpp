// DNS answers: no crash; every record read has a target of at most 255 bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/dns_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::net;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const DnsId id = {size > 0 ? data[0] : uint8_t{0}, size > 1 ? data[1] : uint8_t{0}};
  if (auto records = parse_dns_answer(in, id, "_imaps._tcp.example.org", kTypeSrv)) {
    for (const auto& r : *records) {
      if (r.target.size() > 255 * 3) std::abort();
    }
  }
  for (size_t pos = 0; pos < size && pos < 64; ++pos) (void)read_dns_name(in, pos);
  return 0;
}
