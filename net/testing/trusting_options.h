#pragma once

#include "net/connection.h"
#include "net/testing/test_certs.h"

namespace qm::net::testing {

// Options for a peer on loopback: its certificate as the only trusted root, a connect
// time-out of five seconds and the given read and write time-out.
ConnectOptions trusting_options(const TestCert& certificate, Duration io_timeout);

}  // namespace qm::net::testing
