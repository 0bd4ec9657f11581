#include "net/testing/dovecot.h"

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fmt/core.h>

#include "net/testing/loopback_server.h"
#include "net/testing/trusting_options.h"

extern char** environ;

namespace qm::net::testing {
namespace {

namespace fs = std::filesystem;

struct MailOwner {
  uid_t uid = 0;
  gid_t gid = 0;
  std::string user;
  std::string group;
};

// Root runs the mail processes as nobody; anyone else runs the whole server as themself.
MailOwner mail_owner() {
  if (::geteuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    const group* nogroup = ::getgrnam("nogroup");
    return {nobody ? nobody->pw_uid : 65534, nogroup ? nogroup->gr_gid : 65534, "nobody",
            "nogroup"};
  }
  const passwd* me = ::getpwuid(::geteuid());
  const group* mine = ::getgrgid(::getegid());
  return {::geteuid(), ::getegid(), me ? me->pw_name : "", mine ? mine->gr_name : ""};
}

void chown_tree(const std::string& root, const MailOwner& owner) {
  std::error_code ec;
  (void)::chown(root.c_str(), owner.uid, owner.gid);
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    (void)::lchown(it->path().c_str(), owner.uid, owner.gid);
  }
}

// The first greeting line from the port, or empty.
std::string greeting(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string line;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    timeval tv{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    line = read_line(fd);
    send_all(fd, "z LOGOUT\r\n");
  }
  ::close(fd);
  return line;
}

}  // namespace

uint16_t free_tcp_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  uint16_t port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  ::close(fd);
  return port;
}

Dovecot::Dovecot(DovecotOptions options)
    : options_(std::move(options)), cert_(make_cert(CertSpec{})) {
  if (::access(kDovecot, X_OK) != 0) return;
  // Its processes run as other users: they must reach the folder and the passwd file.
  ::chmod(dir_.path().c_str(), 0755);
  for (int attempt = 0; attempt < 5 && !started(); ++attempt) {
    const uint16_t first = attempt == 0 ? options_.first_imap_port : 0;
    if (start_on(first != 0 ? first : free_tcp_port(), free_tcp_port())) break;
  }
}

Dovecot::~Dovecot() {
  if (process_) process_->stop();
}

bool Dovecot::start_on(uint16_t imap_port, uint16_t imaps_port) {
  if (process_) process_->stop();
  process_.reset();
  const std::string& d = dir_.path();
  // The scratch folder's name is unique on the machine.
  const std::string own_greeting = "Ready " + fs::path(d).filename().string();
  for (const char* sub : {"run", "state", "mail", "home"}) fs::create_directories(d + "/" + sub);
  const MailOwner owner = mail_owner();
  chown_tree(d + "/mail", owner);
  chown_tree(d + "/home", owner);
  dir_.write("cert.pem", cert_.cert_pem);
  dir_.write("key.pem", cert_.key_pem);
  dir_.write("passwd", fmt::format("{}:{{PLAIN}}{}::::::\n", kUser, kPassword));

  std::string users;
  if (::geteuid() != 0) {
    users = fmt::format(
        "default_internal_user = {0}\ndefault_internal_group = {1}\n"
        "default_login_user = {0}\n",
        owner.user, owner.group);
  }
  const uint16_t pop3_port = options_.pop3 ? free_tcp_port() : 0;
  const std::string pop3 =
      options_.pop3
          ? fmt::format(
                "pop3_lock_session = yes\nservice pop3-login {{\n  inet_listener pop3 {{\n"
                "    address = 127.0.0.1\n    port = {}\n  }}\n"
                "  inet_listener pop3s {{\n    port = 0\n  }}\n}}\n",
                pop3_port)
          : std::string();
  const std::string capability =
      options_.capability.empty()
          ? std::string()
          : fmt::format("protocol imap {{\n  imap_capability = {}\n}}\n", options_.capability);
  dir_.write(
      "dovecot.conf",
      fmt::format(R"(instance_name = qmtest-{port}
login_greeting = {greeting}
base_dir = {d}/run
state_dir = {d}/state
log_path = {d}/dovecot.log
protocols = imap{protocols}
listen = 127.0.0.1
ssl = yes
ssl_cert = <{d}/cert.pem
ssl_key = <{d}/key.pem
ssl_dh = </usr/share/dovecot/dh.pem
disable_plaintext_auth = no
auth_mechanisms = plain login
auth_failure_delay = 0
mail_location = {format}:{d}/mail/%u
mail_fsync = never
first_valid_uid = 1
{users}passdb {{
  driver = passwd-file
  args = scheme=PLAIN username_format=%u {d}/passwd
}}
userdb {{
  driver = static
  args = uid={uid} gid={gid} home={d}/home/%u
}}
service imap-login {{
  inet_listener imap {{
    address = 127.0.0.1
    port = {port}
  }}
  inet_listener imaps {{
    address = 127.0.0.1
    port = {tls_port}
    ssl = yes
  }}
}}
service anvil {{
  unix_listener anvil-auth-penalty {{
    mode = 0
  }}
}}
{capability}{pop3})",
                  fmt::arg("d", d), fmt::arg("greeting", own_greeting), fmt::arg("port", imap_port),
                  fmt::arg("tls_port", imaps_port), fmt::arg("users", users),
                  fmt::arg("uid", owner.uid), fmt::arg("gid", owner.gid),
                  fmt::arg("capability", capability), fmt::arg("format", options_.mail_format),
                  fmt::arg("pop3", pop3), fmt::arg("protocols", options_.pop3 ? " pop3" : "")));

  process_ = PeerProcess::start({kDovecot, "-F", "-c", d + "/dovecot.conf"});
  if (!process_) return false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    // Until its authentication process runs, Dovecot greets without capabilities. The
    // greeting must be this server's own: the port was only free a moment ago, and another
    // server that took it meanwhile (this one then fails to start) greets as well.
    const std::string line = greeting(imap_port);
    if (line.find("[CAPABILITY") != std::string::npos &&
        line.find(own_greeting) != std::string::npos) {
      imap_port_ = imap_port;
      imaps_port_ = imaps_port;
      pop3_port_ = pop3_port;
      return true;
    }
    if (log().find("Fatal") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  process_->stop();
  process_.reset();
  fs::remove(d + "/dovecot.log");
  return false;
}

ConnectOptions Dovecot::options() const {
  return trusting_options(cert_, Duration{20, 0});
}

std::string Dovecot::maildir() const {
  return dir_.path() + "/mail/" + kUser;
}

void Dovecot::adopt_mail() const {
  chown_tree(dir_.path() + "/mail", mail_owner());
}

bool Dovecot::import_maildir(const std::string& path) const {
  chown_tree(path, mail_owner());  // the server keeps its index in the source as well
  const std::string conf = dir_.path() + "/dovecot.conf";
  const std::string source = "maildir:" + path;
  std::vector<std::string> argv = {
      "/usr/bin/doveadm", "-c", conf, "import", "-u", kUser, source, "", "all"};
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Dovecot::cert_path() const {
  return dir_.path() + "/cert.pem";
}

std::string Dovecot::log() const {
  std::ifstream in(dir_.path() + "/dovecot.log");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace qm::net::testing
