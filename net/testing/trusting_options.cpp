#include "net/testing/trusting_options.h"

namespace qm::net::testing {

ConnectOptions trusting_options(const TestCert& certificate, Duration io_timeout) {
  ConnectOptions o;
  o.extra_roots = {certificate.der};
  o.use_system_roots = false;
  o.connect_timeout = {5, 0};
  o.io_timeout = io_timeout;
  return o;
}

}  // namespace qm::net::testing
