#include "apps/quillmere-cli/cli_output.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include <mutex>

#include "base/ascii.h"
#include "base/json_value_writer.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::cli {

namespace {

std::mutex& stdout_lock() {
  static std::mutex lock;
  return lock;
}

// Writes everything, retrying after interruptions; the errno of the first failure.
int write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// JSON text with DEL (7F) and the C1 controls (C2 80 to C2 9F) as \u escapes. Outside
// strings JSON text is ASCII without DEL, so only string contents change, and they read back
// the same.
std::string escape_high_controls(std::string json) {
  std::string out;
  size_t copied = 0;
  for (size_t i = 0; i < json.size(); ++i) {
    const auto c = static_cast<unsigned char>(json[i]);
    const bool del = c == 0x7F;
    const bool c1 = c == 0xC2 && i + 1 < json.size() &&
                    static_cast<unsigned char>(json[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(json[i + 1]) <= 0x9F;
    if (!del && !c1) continue;
    const unsigned value = del ? 0x7F : static_cast<unsigned char>(json[i + 1]);
    out.append(json, copied, i - copied);
    out += "\\u00";
    out += base::kLowerHexDigits[value >> 4];
    out += base::kLowerHexDigits[value & 0xF];
    i += del ? 0 : 1;
    copied = i + 1;
  }
  if (copied == 0) return json;
  out.append(json, copied);
  return out;
}

}  // namespace

std::string terminal_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char32_t c = base::decode_utf8(text, i);
    if (c == U'\n' || c == U'\t' || !base::is_control(c)) base::append_utf8(out, c);
  }
  return out;
}

std::expected<void, std::string> write_stdout(std::string_view text) {
  const std::string shown = terminal_text(text);
  std::lock_guard guard(stdout_lock());
  const int error = write_all(STDOUT_FILENO, shown);
  if (error == 0 || error == EPIPE) return {};
  return std::unexpected(std::string("cannot write output: ") + ::strerror(error));
}

std::string indented_json(const base::JsonValue& value) {
  // Values built by the program nest far less deep than the writer's limit.
  auto text = base::to_json(value, base::JsonStyle::Indented);
  return text ? escape_high_controls(std::move(*text)) : std::string("null");
}

std::expected<void, std::string> print_json(const base::JsonValue& value) {
  return write_stdout(indented_json(value) + "\n");
}

void print_error_line(std::string_view text) {
  std::string line = "quillmere-cli: ";
  line += terminal_text(text);
  line += '\n';
  write_all(STDERR_FILENO, line);
}

}  // namespace qm::cli
