// Sends COUNT messages of SIZE bytes over one SMTP connection to 127.0.0.1:PORT (plain, no
// login): the same work as smtplib_send.py, in one process.
//   smtp_send PORT COUNT SIZE
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/sample_mail.h"
#include "net/smtp/submit.h"

int main(int argc, char** argv) {
  using namespace qm;
  if (argc != 4) {
    std::fprintf(stderr, "usage: smtp_send PORT COUNT SIZE\n");
    return 2;
  }
  net::smtp::SmtpConfig config;
  config.host = "127.0.0.1";
  config.port = static_cast<uint16_t>(std::strtoul(argv[1], nullptr, 10));
  config.security = model::Security::None;
  const long count = std::strtol(argv[2], nullptr, 10);
  const std::string body = bench::submission_message(std::strtoul(argv[3], nullptr, 10));
  const std::vector<std::string> to = {"sink@x.test"};
  auto session = net::smtp::smtp_connect(config);
  if (!session) {
    std::fprintf(stderr, "%s\n", net::format_net_error(session.error()).c_str());
    return 1;
  }
  for (long i = 0; i < count; ++i) {
    if (auto sent = net::smtp::smtp_send_message(*session, "bench@x.test", to, body); !sent) {
      std::fprintf(stderr, "%s\n", sent.error().message.c_str());
      return 1;
    }
  }
  (void)net::smtp::smtp_command(*session, "QUIT");
  net::close_connection(session->connection);
  return 0;
}
