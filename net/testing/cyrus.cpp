#include "net/testing/cyrus.h"

#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <fmt/core.h>

#include "net/testing/dovecot.h"
#include "net/testing/loopback_server.h"

namespace qm::net::testing {
namespace {

namespace fs = std::filesystem;

// The last line of a (multi-line) reply; empty when the peer closed.
std::string reply(int fd) {
  for (;;) {
    const std::string line = read_line(fd);
    if (line.size() < 4 || line[3] != '-') return line;
  }
}

// Whether the HTTP server answers at all (it asks for a login).
bool http_answers(uint16_t port) {
  const int fd = connect_loopback(port);
  if (fd < 0) return false;
  send_all(fd, "GET /jmap HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  const std::string status = read_line(fd);
  ::close(fd);
  return status.starts_with("HTTP/1.1 ");
}

// The socket inodes that process `pid` holds open.
std::set<std::string> socket_inodes(const std::string& pid) {
  std::set<std::string> inodes;
  std::error_code ec;
  for (auto it = fs::directory_iterator("/proc/" + pid + "/fd", ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const std::string target = fs::read_symlink(it->path(), ec).string();
    if (!ec && target.starts_with("socket:[")) inodes.insert(target.substr(8, target.size() - 9));
  }
  return inodes;
}

// Whether the master whose pid file is `pid_file` listens on `port` itself. Ports are picked
// free and bound a moment later, by then perhaps by another test's server: an answer on the
// port alone does not show that it is ours.
bool master_listens_on(const std::string& pid_file, uint16_t port) {
  std::string pid;
  std::ifstream(pid_file) >> pid;
  if (pid.empty()) return false;
  const std::set<std::string> ours = socket_inodes(pid);
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the column titles
  while (std::getline(table, line)) {
    // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
        timeout >> inode;
    const size_t colon = local.find(':');
    if (colon == std::string::npos || state != "0A") continue;  // 0A: listening
    if (std::stoul(local.substr(colon + 1), nullptr, 16) == port && ours.contains(inode))
      return true;
  }
  return false;
}

void chown_tree(const std::string& root, uid_t uid, gid_t gid) {
  std::error_code ec;
  (void)::chown(root.c_str(), uid, gid);
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    (void)::lchown(it->path().c_str(), uid, gid);
  }
}

}  // namespace

Cyrus::Cyrus(uint16_t smtp_relay_port) {
  if (::access(kCyrusMaster, X_OK) != 0) return;
  ::chmod(dir_.path().c_str(), 0755);
  for (int attempt = 0; attempt < 5 && !started(); ++attempt) {
    if (start_on(free_tcp_port(), free_tcp_port(), smtp_relay_port)) break;
  }
}

Cyrus::~Cyrus() {
  if (process_) process_->stop();
}

std::string Cyrus::base_url() const {
  return "http://127.0.0.1:" + std::to_string(http_port_);
}

bool Cyrus::start_on(uint16_t http_port, uint16_t lmtp_port, uint16_t smtp_relay_port) {
  if (process_) process_->stop();
  process_.reset();
  const std::string& d = dir_.path();
  for (const char* sub : {"conf", "part", "proc", "lock", "sieve", "socket"})
    fs::create_directories(d + "/" + sub);
  const std::string relay =
      smtp_relay_port == 0
          ? std::string()
          : fmt::format("smtp_backend: host\nsmtp_host: 127.0.0.1:{}\n", smtp_relay_port);
  dir_.write("imapd.conf", fmt::format(R"(configdirectory: {d}/conf
partition-default: {d}/part
proc_path: {d}/proc
mboxname_lockpath: {d}/lock
sievedir: {d}/sieve
lmtpsocket: {d}/socket/lmtp
idlesocket: {d}/socket/idle
notifysocket: {d}/socket/notify
servername: localhost
sasl_pwcheck_method: auxprop
sasl_auxprop_plugin: sasldb
sasl_sasldb_path: {d}/sasldb2
httpmodules: jmap
conversations: yes
unixhierarchysep: yes
autocreate_quota: 0
autocreate_post: yes
autocreate_inbox_folders: Drafts|Sent|Trash
xlist-drafts: Drafts
xlist-sent: Sent
xlist-trash: Trash
allowplaintext: yes
{relay})",
                                       fmt::arg("d", d), fmt::arg("relay", relay)));
  dir_.write("cyrus.conf", fmt::format(R"(START {{
  recover cmd="ctl_cyrusdb -C {d}/imapd.conf -r"
}}
SERVICES {{
  http cmd="httpd -C {d}/imapd.conf" listen="127.0.0.1:{http}" prefork=0
  lmtp cmd="lmtpd -a -C {d}/imapd.conf" listen="127.0.0.1:{lmtp}" prefork=0
}}
)",
                                       fmt::arg("d", d), fmt::arg("http", http_port),
                                       fmt::arg("lmtp", lmtp_port)));
  const std::string users =
      fmt::format("printf %s '{}' | /usr/sbin/saslpasswd2 -f '{}/sasldb2' -u localhost -p -c {}",
                  kPassword, d, kUser);
  if (std::system(users.c_str()) != 0) return false;
  if (const passwd* cyrus = ::getpwnam("cyrus")) {
    const group* mail = ::getgrnam("mail");
    chown_tree(d, cyrus->pw_uid, mail ? mail->gr_gid : cyrus->pw_gid);
  }
  // In a session of its own: the master signals its whole process group when it stops,
  // which would otherwise reach the test runner and every other server it started.
  process_ = PeerProcess::start({"/usr/bin/setsid", kCyrusMaster, "-C", d + "/imapd.conf", "-M",
                                 d + "/cyrus.conf", "-p", d + "/master.pid"});
  if (!process_) return false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    if (http_answers(http_port) && master_listens_on(d + "/master.pid", http_port) &&
        master_listens_on(d + "/master.pid", lmtp_port)) {
      http_port_ = http_port;
      lmtp_port_ = lmtp_port;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  process_->stop();
  process_.reset();
  return false;
}

bool Cyrus::deliver(const std::string& message) const {
  const int fd = connect_loopback(lmtp_port_);
  if (fd < 0) return false;
  // The master starts an LMTP server for each connection, which takes seconds on a busy
  // machine.
  const timeval patience{60, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  bool ok = reply(fd).starts_with("220");
  for (const std::string& command :
       {std::string("LHLO test"), std::string("MAIL FROM:<sender@test>"),
        fmt::format("RCPT TO:<{}@localhost>", kUser)}) {
    if (!ok) break;
    send_all(fd, command + "\r\n");
    ok = reply(fd).starts_with("250");
  }
  if (ok) {
    send_all(fd, "DATA\r\n");
    ok = reply(fd).starts_with("354");
  }
  if (ok) {
    // The tests' messages have CR LF line ends and no line starting with a dot.
    send_all(fd, message + ".\r\n");
    ok = reply(fd).starts_with("250");
    send_all(fd, "QUIT\r\n");
  }
  ::close(fd);
  return ok;
}

}  // namespace qm::net::testing
