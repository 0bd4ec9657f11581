// Pulls the INBOX of the benchmark user at 127.0.0.1:PORT (IMAPS, trusting the certificate
// in CERT, a PEM file) into a Maildir at FOLDER: every message whole, with its flags, as
// one file. The same work as mbsync pulling a folder into an empty Maildir, in one process.
//   imap_pull PORT CERT FOLDER
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <fmt/core.h>

#include "net/imap/account_session.h"
#include "net/imap/folder_sync.h"
#include "net/testing/dovecot.h"

namespace {

using namespace qm::net;

// The first certificate of a PEM file, DER-encoded.
std::optional<std::string> certificate_der(const char* path) {
  FILE* file = std::fopen(path, "r");
  if (file == nullptr) return std::nullopt;
  X509* cert = PEM_read_X509(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  if (cert == nullptr) return std::nullopt;
  unsigned char* der = nullptr;
  const int n = i2d_X509(cert, &der);
  X509_free(cert);
  if (n <= 0) return std::nullopt;
  std::string out(reinterpret_cast<char*>(der), static_cast<size_t>(n));
  OPENSSL_free(der);
  return out;
}

// The Maildir info letters of IMAP system flags, in the order Maildir wants them.
std::string maildir_flags(const std::vector<std::string>& flags) {
  std::string out;
  for (const auto& [flag, letter] : {std::pair{"\\Draft", 'D'},
                                     {"\\Flagged", 'F'},
                                     {"\\Answered", 'R'},
                                     {"\\Seen", 'S'},
                                     {"\\Deleted", 'T'}}) {
    for (const std::string& f : flags) {
      if (f == flag) out += letter;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: imap_pull PORT CERT FOLDER\n");
    return 2;
  }
  const auto der = certificate_der(argv[2]);
  if (!der) {
    std::fprintf(stderr, "cannot read the certificate %s\n", argv[2]);
    return 1;
  }
  imap::ImapAccountContext context;
  context.config.credential = {qm::model::CredentialKind::Password, testing::Dovecot::kUser,
                               testing::Dovecot::kPassword};
  context.config.host = "127.0.0.1";
  context.config.port = static_cast<uint16_t>(std::strtoul(argv[1], nullptr, 10));
  context.config.security = qm::model::Security::Tls;
  context.config.options.extra_roots = {*der};
  context.config.options.use_system_roots = false;
  context.config.fetch_batch = 50;
  context.config.max_new_messages = UINT32_MAX;
  auto result = imap::sync_imap_folder_full(context, "INBOX", {}, {});
  if (!result) {
    std::fprintf(stderr, "%s\n", format_net_error(result.error()).c_str());
    return 1;
  }
  imap::imap_drop_session(context);

  const std::string root = std::string(argv[3]) + "/INBOX";
  for (const char* sub : {"/cur", "/new", "/tmp"}) std::filesystem::create_directories(root + sub);
  for (const imap::FetchedMessage& m : result->new_messages) {
    const std::string name = fmt::format("{}/cur/{}.{}.bench:2,{}", root, result->uid_validity,
                                         m.uid, maildir_flags(m.flags));
    std::ofstream out(name, std::ios::binary);
    out.write(m.data.data(), static_cast<std::streamsize>(m.data.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", name.c_str());
      return 1;
    }
  }
  std::printf("%zu messages\n", result->new_messages.size());
  return 0;
}
