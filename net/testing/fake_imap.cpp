#include "net/testing/fake_imap.h"

#include <sys/socket.h>

#include <algorithm>
#include <thread>

#include "net/placeholders.h"
#include "net/testing/trusting_options.h"

namespace qm::net::testing {
namespace {

// The connection's two directions, plain or TLS.
struct Wire {
  int fd = -1;
  SSL* ssl = nullptr;

  std::string line() const { return ssl ? tls_read_line(ssl) : read_line(fd); }
  void put(std::string_view bytes) const {
    if (ssl) {
      tls_send_all(ssl, bytes);
    } else {
      send_all(fd, bytes);
    }
  }
  std::string take(size_t n) const {
    std::string out(n, '\0');
    size_t have = 0;
    while (have < n) {
      const int want = static_cast<int>(std::min<size_t>(n - have, 1 << 20));
      const int got = ssl ? SSL_read(ssl, out.data() + have, want)
                          : static_cast<int>(::recv(fd, out.data() + have, want, 0));
      if (got <= 0) break;
      have += static_cast<size_t>(got);
    }
    out.resize(have);
    return out;
  }
};

std::string trim_line_end(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

}  // namespace

FakeStep on(std::string prefix, std::string reply) {
  return {FakeStep::Kind::Command, std::move(prefix), std::move(reply), 0, 0};
}
FakeStep on_line(std::string prefix, std::string reply) {
  return {FakeStep::Kind::Line, std::move(prefix), std::move(reply), 0, 0};
}
FakeStep send(std::string bytes) {
  return {FakeStep::Kind::Send, {}, std::move(bytes), 0, 0};
}
FakeStep pause_ms(int ms) {
  return {FakeStep::Kind::Pause, {}, {}, ms, 0};
}
FakeStep start_tls() {
  return {FakeStep::Kind::StartTls, {}, {}, 0, 0};
}
FakeStep read_bytes(size_t n) {
  return {FakeStep::Kind::Read, {}, {}, 0, n};
}
FakeStep hang_up() {
  return {FakeStep::Kind::Close, {}, {}, 0, 0};
}

FakeImapServer::FakeImapServer(std::vector<FakeScript> scripts, bool tls_from_start)
    : scripts_(std::move(scripts)),
      tls_from_start_(tls_from_start),
      cert_(make_cert(CertSpec{})),
      tls_(std::make_unique<ServerTls>(cert_.cert_pem, cert_.key_pem)) {
  server_ = std::make_unique<LoopbackServer>([this](int fd) { serve(fd); });
}

FakeImapServer::~FakeImapServer() {
  server_.reset();
}

ConnectOptions FakeImapServer::options(Duration io_timeout) const {
  return trusting_options(cert_, io_timeout);
}

std::vector<std::string> FakeImapServer::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::vector<std::string> FakeImapServer::mismatches() const {
  std::lock_guard lock(mutex_);
  return mismatches_;
}

void FakeImapServer::serve(int fd) {
  FakeScript script;
  {
    std::lock_guard lock(mutex_);
    if (next_script_ >= scripts_.size()) return;
    script = scripts_[next_script_++];
  }
  Wire wire{fd, nullptr};
  auto finish = [&wire] {
    if (wire.ssl) {
      SSL_shutdown(wire.ssl);
      SSL_free(wire.ssl);
    }
  };
  if (tls_from_start_ && (wire.ssl = tls_->accept(fd)) == nullptr) return;

  std::string tag = "*";
  auto record = [this](const std::string& line) {
    std::lock_guard lock(mutex_);
    received_.push_back(line);
  };
  auto mismatch = [this](std::string what) {
    std::lock_guard lock(mutex_);
    mismatches_.push_back(std::move(what));
  };
  auto reply = [&](std::string text) {
    replace_placeholder(text, "{tag}", tag);
    wire.put(text);
  };

  for (const FakeStep& step : script) {
    switch (step.kind) {
      case FakeStep::Kind::Send:
        reply(step.reply);
        break;
      case FakeStep::Kind::Pause:
        std::this_thread::sleep_for(std::chrono::milliseconds(step.ms));
        break;
      case FakeStep::Kind::StartTls:
        wire.ssl = tls_->accept(fd);
        if (wire.ssl == nullptr) return;
        break;
      case FakeStep::Kind::Read:
        record(wire.take(step.bytes));
        break;
      case FakeStep::Kind::Close:
        return finish();
      case FakeStep::Kind::Command:
      case FakeStep::Kind::Line: {
        const std::string raw = wire.line();
        if (raw.empty()) {
          mismatch("connection closed before: " + step.text);
          return finish();
        }
        const std::string line = trim_line_end(raw);
        record(line);
        std::string_view text = line;
        if (step.kind == FakeStep::Kind::Command) {
          const size_t space = line.find(' ');
          tag = line.substr(0, space);
          text = space == std::string::npos ? std::string_view() : text.substr(space + 1);
        }
        if (text.substr(0, step.text.size()) != step.text) mismatch(step.text + " <- " + line);
        reply(step.reply);
        break;
      }
    }
  }
  for (;;) {
    const std::string raw = wire.line();
    if (raw.empty()) break;
    const std::string line = trim_line_end(raw);
    record(line);
    const size_t space = line.find(' ');
    tag = line.substr(0, space);
    if (space != std::string::npos && line.substr(space + 1) == "LOGOUT") {
      reply("* BYE bye\r\n{tag} OK LOGOUT done\r\n");
      break;
    }
    mismatch("after the script: " + line);
    reply("{tag} BAD the script has ended\r\n");
  }
  finish();
}

}  // namespace qm::net::testing
