#include "net/random.h"

#include <openssl/rand.h>

namespace qm::net {

std::expected<std::string, NetError> random_bytes(size_t n) {
  std::string out(n, '\0');
  if (n > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1)
    return std::unexpected(net_error(NetErrorKind::Io, "the system random generator failed"));
  return out;
}

}  // namespace qm::net
