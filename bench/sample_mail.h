#pragma once

// The messages the mail benchmarks send and fetch, shared by the benchmark programs and
// the whole-process commands, so that both sides of a comparison move the same bytes.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include <fmt/core.h>

namespace qm::bench {

// A message of exactly `size` bytes (at least about 80), the one smtplib_send.py sends.
inline std::string submission_message(size_t size) {
  const std::string head = "From: bench@x.test\r\nTo: sink@x.test\r\nSubject: benchmark\r\n\r\n";
  const std::string line =
      "The quick brown fox jumps over the lazy dog; 0123456789 abcdefghij.\r\n";
  std::string out = head;
  while (out.size() < size) out += line;
  out.resize(size - 2);
  return out + "\r\n";
}

// Message number `n` of a folder: plain text of about 0.8 to 5 KB drawn from `rng`.
inline std::string folder_message(std::mt19937_64& rng, size_t n) {
  static const char* const kWords[] = {"meeting", "quarterly", "report",   "please",  "review",
                                       "the",     "attached",  "budget",   "for",     "next",
                                       "week",    "café",      "deadline", "project", "update",
                                       "thanks",  "regards",   "schedule", "invoice"};
  std::string body;
  const size_t words = 100 + rng() % 600;
  for (size_t i = 0; i < words; ++i) {
    body += kWords[rng() % std::size(kWords)];
    body += (i % 12 == 11) ? "\r\n" : " ";
  }
  return fmt::format(
      "From: Sender {0} <sender{0}@example.org>\r\nTo: alice@example.org\r\n"
      "Subject: Message number {1}\r\nDate: Mon, 4 Mar 2024 10:{2:02}:00 +0000\r\n"
      "Message-ID: <{1}@bench.example.org>\r\nContent-Type: text/plain; "
      "charset=utf-8\r\n\r\n{3}\r\n",
      n % 97, n, n % 60, body);
}

// Writes messages 1..count as a Maildir at `root` (which must exist), every third seen and
// every seventh flagged.
inline void write_folder_maildir(const std::string& root, size_t count) {
  std::mt19937_64 rng(42);
  for (const char* sub : {"/cur", "/new", "/tmp"}) std::filesystem::create_directories(root + sub);
  for (size_t n = 1; n <= count; ++n) {
    const char* flags = n % 3 == 0 ? "S" : (n % 7 == 0 ? "FS" : "");
    std::ofstream(fmt::format("{}/cur/{}.M{}P1.bench:2,{}", root, 1700000000 + n, n, flags),
                  std::ios::binary)
        << folder_message(rng, n);
  }
}

// An mbsync configuration that pulls the INBOX of the user at 127.0.0.1:`port` (IMAPS,
// certificate `cert`) into a Maildir under `folder`/mail, without syncing to disk.
inline std::string mbsync_config(uint16_t port, std::string_view user, std::string_view password,
                                 std::string_view cert, std::string_view folder) {
  return fmt::format(
      "FSync no\n\nIMAPAccount bench\nHost 127.0.0.1\nPort {}\nUser {}\nPass {}\n"
      "SSLType IMAPS\nCertificateFile {}\n\nIMAPStore remote\nAccount bench\n\n"
      "MaildirStore local\nPath {}/mail/\nInbox {}/mail/INBOX\n\n"
      "Channel bench\nFar :remote:\nNear :local:\nPatterns INBOX\nCreate Near\n"
      "Sync Pull\nSyncState *\n",
      port, user, password, cert, folder, folder);
}

}  // namespace qm::bench
