#include "net/tls.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "base/log.h"
#include "net/connection.h"

namespace qm::net {
namespace {

constexpr std::string_view kLogTarget = "quillmere_net::transport";

struct CtxFree {
  void operator()(SSL_CTX* ctx) const { SSL_CTX_free(ctx); }
};
struct X509Free {
  void operator()(X509* cert) const { X509_free(cert); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

std::vector<X509Ptr>& system_roots() {
  static std::vector<X509Ptr> roots;
  return roots;
}

// The text of the oldest queued OpenSSL error, or `fallback`; clears the queue.
std::string openssl_error_text(std::string_view fallback) {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return std::string(fallback);
  const char* reason = ERR_reason_error_string(code);
  if (reason != nullptr) return reason;
  char buffer[256];
  ERR_error_string_n(code, buffer, sizeof buffer);
  return buffer;
}

// Reads every PEM certificate of one file; false when the file cannot be opened.
bool read_pem_file(const std::string& path, std::vector<X509Ptr>& out) {
  BIO* bio = BIO_new_file(path.c_str(), "r");
  if (bio == nullptr) {
    ERR_clear_error();
    return false;
  }
  while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) out.emplace_back(cert);
  ERR_clear_error();  // the end of the file reads as an error
  BIO_free(bio);
  return true;
}

void load_system_roots_now() {
  auto& roots = system_roots();
  const char* env_file = std::getenv(X509_get_default_cert_file_env());
  const std::string file = env_file != nullptr ? env_file : X509_get_default_cert_file();
  if (!read_pem_file(file, roots))
    base::log_warn(kLogTarget, "loading system root certificates: cannot read {}", file);
  if (!roots.empty()) return;
  const char* env_dir = std::getenv(X509_get_default_cert_dir_env());
  const std::string dir = env_dir != nullptr ? env_dir : X509_get_default_cert_dir();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.is_regular_file(ec)) read_pem_file(entry.path().string(), roots);
  }
  if (ec) base::log_warn(kLogTarget, "loading system root certificates: {}: {}", dir, ec.message());
}

bool is_dns_name(std::string_view name) {
  if (name.empty() || name.size() > 253) return false;
  if (name.back() == '.') name.remove_suffix(1);
  size_t label = 0;
  for (char c : name) {
    if (c == '.') {
      if (label == 0) return false;
      label = 0;
      continue;
    }
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok || ++label > 63) return false;
  }
  return label > 0;
}

bool is_ip_literal(const std::string& name) {
  unsigned char buffer[sizeof(in6_addr)];
  return inet_pton(AF_INET, name.c_str(), buffer) == 1 ||
         inet_pton(AF_INET6, name.c_str(), buffer) == 1;
}

// What a failed TLS call means: retry after waiting (`wait` set to the poll events),
// the end of the stream (a value of 0), or an error.
struct TlsStep {
  short wait = 0;
  bool end = false;
  std::optional<NetError> error;

  static TlsStep wait_for(short events) { return TlsStep{events, false, std::nullopt}; }
  static TlsStep end_of_stream() { return TlsStep{0, true, std::nullopt}; }
  static TlsStep failed(NetError e) { return TlsStep{0, false, std::move(e)}; }
};

TlsStep classify(SSL* ssl, int result) {
  const int code = SSL_get_error(ssl, result);
  switch (code) {
    case SSL_ERROR_WANT_READ:
      return TlsStep::wait_for(POLLIN);
    case SSL_ERROR_WANT_WRITE:
      return TlsStep::wait_for(POLLOUT);
    case SSL_ERROR_ZERO_RETURN:
      return TlsStep::end_of_stream();
    case SSL_ERROR_SYSCALL: {
      const int err = errno;
      ERR_clear_error();
      if (err == 0) return TlsStep::end_of_stream();
      if (err == EINTR) return TlsStep::wait_for(POLLIN | POLLOUT);
      NetError e = net_error_from_io(err);
      if (e.kind == NetErrorKind::Io) e.kind = NetErrorKind::Tls;
      return TlsStep::failed(std::move(e));
    }
    default: {
      std::string text = openssl_error_text("TLS failure");
      const long verify = SSL_get_verify_result(ssl);
      if (verify != X509_V_OK) text += std::string(": ") + X509_verify_cert_error_string(verify);
      return TlsStep::failed(net_error(NetErrorKind::Tls, std::move(text)));
    }
  }
}

}  // namespace

void TlsSessionFree::operator()(ssl_st* ssl) const {
  SSL_free(ssl);
}

std::string_view strip_host_brackets(std::string_view host) {
  while (!host.empty() && host.front() == '[') host.remove_prefix(1);
  while (!host.empty() && host.back() == ']') host.remove_suffix(1);
  return host;
}

void load_system_roots() {
  static std::once_flag once;
  std::call_once(once, load_system_roots_now);
}

std::expected<TlsSession, NetError> tls_connect(Socket& socket, std::string_view host,
                                                const ConnectOptions& options) {
  auto fail = [&socket](NetError e) {
    socket.reset();
    return std::unexpected(std::move(e));
  };
  ERR_clear_error();
  std::unique_ptr<SSL_CTX, CtxFree> ctx(SSL_CTX_new(TLS_client_method()));
  if (!ctx) return fail(net_error(NetErrorKind::Tls, openssl_error_text("cannot create TLS")));
  SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION);
  SSL_CTX_set_max_proto_version(ctx.get(), TLS1_3_VERSION);
  X509_STORE* store = SSL_CTX_get_cert_store(ctx.get());
  size_t trusted = 0;
  if (options.use_system_roots) {
    load_system_roots();
    for (const auto& cert : system_roots()) {
      if (X509_STORE_add_cert(store, cert.get()) == 1) ++trusted;
    }
    ERR_clear_error();
  }
  for (const std::string& der : options.extra_roots) {
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    X509Ptr cert(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
    if (!cert) {
      return fail(net_error(NetErrorKind::Tls,
                            "extra root certificate: " + openssl_error_text("not a certificate")));
    }
    if (X509_STORE_add_cert(store, cert.get()) != 1) {
      const unsigned long code = ERR_peek_last_error();
      // The same root given twice is no fault.
      if (ERR_GET_REASON(code) != X509_R_CERT_ALREADY_IN_HASH_TABLE) {
        return fail(net_error(NetErrorKind::Tls,
                              "extra root certificate: " + openssl_error_text("rejected")));
      }
      ERR_clear_error();
    }
    ++trusted;
  }
  if (trusted == 0)
    return fail(net_error(NetErrorKind::Tls, "no trusted root certificates are available"));
  SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);

  TlsSession ssl(SSL_new(ctx.get()));
  if (!ssl) return fail(net_error(NetErrorKind::Tls, openssl_error_text("cannot create TLS")));
  SSL_set_options(ssl.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
  SSL_set_mode(ssl.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_AUTO_RETRY);
  const std::string name(strip_host_brackets(host));
  if (is_ip_literal(name)) {
    if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl.get()), name.c_str()) != 1) {
      return fail(net_error(
          NetErrorKind::InvalidInput,
          fmt::format("server name `{}`: {}", host, openssl_error_text("invalid address"))));
    }
  } else if (!is_dns_name(name)) {
    return fail(net_error(NetErrorKind::InvalidInput,
                          fmt::format("server name `{}`: invalid DNS name", host)));
  } else if (SSL_set_tlsext_host_name(ssl.get(), name.c_str()) != 1 ||
             SSL_set1_host(ssl.get(), name.c_str()) != 1) {
    return fail(net_error(
        NetErrorKind::InvalidInput,
        fmt::format("server name `{}`: {}", host, openssl_error_text("invalid DNS name"))));
  }
  if (SSL_set_fd(ssl.get(), socket.get()) != 1)
    return fail(net_error(NetErrorKind::Tls, openssl_error_text("cannot attach the socket")));

  const Deadline deadline = deadline_after(options.io_timeout);
  for (;;) {
    ERR_clear_error();
    errno = 0;
    const int result = SSL_connect(ssl.get());
    if (result == 1) return ssl;
    const TlsStep step = classify(ssl.get(), result);
    if (step.error) return fail(*step.error);
    if (step.end) return fail(closed_error());
    if (auto ready = wait_for_socket(socket.get(), step.wait, deadline); !ready)
      return fail(ready.error());
  }
}

std::expected<size_t, NetError> tls_read(ssl_st* ssl, int fd, char* out, size_t n,
                                         Deadline deadline) {
  for (;;) {
    ERR_clear_error();
    errno = 0;
    size_t got = 0;
    const int result = SSL_read_ex(ssl, out, n, &got);
    if (result == 1) return got;
    const TlsStep step = classify(ssl, result);
    if (step.error) return std::unexpected(*step.error);
    if (step.end) return 0;
    if (auto ready = wait_for_socket(fd, step.wait, deadline); !ready)
      return std::unexpected(ready.error());
  }
}

std::expected<size_t, NetError> tls_write(ssl_st* ssl, int fd, std::string_view bytes,
                                          Deadline deadline) {
  for (;;) {
    ERR_clear_error();
    errno = 0;
    size_t written = 0;
    const int result = SSL_write_ex(ssl, bytes.data(), bytes.size(), &written);
    if (result == 1) return written;
    const TlsStep step = classify(ssl, result);
    if (step.error) return std::unexpected(*step.error);
    if (step.end) return std::unexpected(closed_error());
    if (auto ready = wait_for_socket(fd, step.wait, deadline); !ready)
      return std::unexpected(ready.error());
  }
}

void tls_close_notify(ssl_st* ssl) {
  ERR_clear_error();
  if ((SSL_get_shutdown(ssl) & SSL_SENT_SHUTDOWN) == 0) SSL_shutdown(ssl);
  ERR_clear_error();
}

}  // namespace qm::net
