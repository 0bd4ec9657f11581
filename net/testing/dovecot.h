#pragma once

// For tests and benchmarks: a Dovecot IMAP server of its own on free loopback ports, with
// a throwaway folder for its configuration, state and mail, and one user.

#include <cstdint>
#include <optional>
#include <string>

#include "net/connection.h"
#include "net/testing/peer_process.h"
#include "net/testing/test_certs.h"

namespace qm::net::testing {

inline constexpr const char* kDovecot = "/usr/sbin/dovecot";

struct DovecotOptions {
  // The imap_capability setting: the capabilities announced after login. Empty keeps
  // Dovecot's own list; a leading "+" adds to it.
  std::string capability;
  // The mailbox format: "maildir", or "mdbox", whose index spares the server a folder
  // scan on every SELECT of a large mailbox.
  std::string mail_format = "maildir";
  // Also serve POP3 (plain, with STLS) on pop3_port(), one session per mailbox at a time.
  bool pop3 = false;
  // The port to try first for imap_port(); 0 picks a free one. Any port that turns out to
  // be taken is given up for a free one.
  uint16_t first_imap_port = 0;
};

class Dovecot {
 public:
  static constexpr const char* kUser = "alice";
  static constexpr const char* kPassword = "alice-pw";

  explicit Dovecot(DovecotOptions options = {});
  ~Dovecot();
  Dovecot(const Dovecot&) = delete;
  Dovecot& operator=(const Dovecot&) = delete;

  bool started() const { return imap_port_ != 0; }
  uint16_t imap_port() const { return imap_port_; }    // plain, with STARTTLS
  uint16_t imaps_port() const { return imaps_port_; }  // TLS from the first byte
  uint16_t pop3_port() const { return pop3_port_; }    // with DovecotOptions::pop3
  // Options that trust the server's certificate, with short time-outs.
  ConnectOptions options() const;
  // The user's Maildir (with the maildir format); files written there belong to the
  // server after adopt_mail().
  std::string maildir() const;
  void adopt_mail() const;
  // Copies every message of the Maildir at `path` (given to the server's user) into the
  // user's INBOX with doveadm; false when that failed.
  bool import_maildir(const std::string& path) const;
  // The server's certificate, PEM, as a file.
  std::string cert_path() const;
  // The server's log, for failure messages.
  std::string log() const;

 private:
  bool start_on(uint16_t imap_port, uint16_t imaps_port);

  DovecotOptions options_;
  ScratchDir dir_;
  TestCert cert_;
  std::optional<PeerProcess> process_;
  uint16_t imap_port_ = 0;
  uint16_t imaps_port_ = 0;
  uint16_t pop3_port_ = 0;
};

// A TCP port on loopback that was free a moment ago.
uint16_t free_tcp_port();

}  // namespace qm::net::testing
