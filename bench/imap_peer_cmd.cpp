// Serves a folder of MESSAGES messages from a Dovecot of its own on loopback (IMAPS), for
// timing whole clients against it from outside. Writes FOLDER/cert.pem (the server's
// certificate, to trust) and FOLDER/mbsyncrc (mbsync pulling the INBOX into FOLDER/mail),
// prints "PORT <n>" and serves until SIGTERM or SIGINT.
//   imap_peer MESSAGES FOLDER
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/sample_mail.h"
#include "net/testing/dovecot.h"

using qm::net::testing::Dovecot;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: imap_peer MESSAGES FOLDER\n");
    return 2;
  }
  const size_t messages = std::strtoul(argv[1], nullptr, 10);
  const std::filesystem::path folder = std::filesystem::absolute(argv[2]);
  std::filesystem::create_directories(folder);

  // Signals are taken by sigwait below; blocked before Dovecot starts its processes.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  Dovecot dovecot{qm::net::testing::DovecotOptions{.capability = "", .mail_format = "mdbox"}};
  if (!dovecot.started()) {
    std::fprintf(stderr, "Dovecot did not start\n");
    return 1;
  }
  {
    // The server's user reads the source folder, so it gets a folder of its own.
    const qm::net::testing::ScratchDir source;
    ::chmod(source.path().c_str(), 0755);
    qm::bench::write_folder_maildir(source.path(), messages);
    if (!dovecot.import_maildir(source.path())) {
      std::fprintf(stderr, "the messages could not be imported:\n%s\n", dovecot.log().c_str());
      return 1;
    }
  }
  std::filesystem::copy_file(dovecot.cert_path(), folder / "cert.pem",
                             std::filesystem::copy_options::overwrite_existing);
  std::ofstream(folder / "mbsyncrc")
      << qm::bench::mbsync_config(dovecot.imaps_port(), Dovecot::kUser, Dovecot::kPassword,
                                  (folder / "cert.pem").string(), folder.string());
  std::printf("PORT %u\n", dovecot.imaps_port());
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stop, &signal);
  return 0;
}
