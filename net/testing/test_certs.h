#pragma once

// For tests: certificates made on the spot with OpenSSL, so that no key or certificate
// is kept in the source tree and none expires.

#include <string>
#include <string_view>
#include <vector>

namespace qm::net::testing {

struct TestCert {
  std::string cert_pem;
  std::string key_pem;
  std::string der;  // the certificate
};

struct CertSpec {
  std::string common_name = "localhost";
  std::vector<std::string> dns_names = {"localhost"};
  std::vector<std::string> ips = {"127.0.0.1"};
  long valid_from_seconds = -3600;  // relative to now
  long valid_to_seconds = 86400;
  bool is_ca = false;
};

// A certificate for `spec`, signed by `issuer`, or self-signed when it is null.
TestCert make_cert(const CertSpec& spec, const TestCert* issuer = nullptr);

// A CA certificate named `name`.
TestCert make_ca(std::string_view name);

// A fresh folder under the temporary folder, removed with its content when dropped.
class ScratchDir {
 public:
  ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir();
  const std::string& path() const { return path_; }
  // Writes `bytes` to `name` inside the folder; returns the file's path.
  std::string write(std::string_view name, std::string_view bytes) const;

 private:
  std::string path_;
};

}  // namespace qm::net::testing
