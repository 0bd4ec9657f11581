// Log filters from the environment: any text parses; the directives hold trimmed,
// non-empty targets; the filter written back as text parses to itself; and a level let
// through lets every more severe level through.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/log.h"
#include "base/unicode.h"

namespace {

std::string_view filter_name(qm::base::LogLevelFilter level) {
  static constexpr std::string_view kNames[] = {"off", "error", "warn", "info", "debug", "trace"};
  return kNames[static_cast<size_t>(level)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::base;
  const std::string_view spec(reinterpret_cast<const char*>(data), size);
  const LogFilter filter = parse_log_filter(spec);
  std::string text(filter_name(filter.default_level));
  for (const LogDirective& d : filter.directives) {
    if (d.target.empty() || d.target.find(',') != std::string::npos ||
        d.target.find('=') != std::string::npos || d.target != trim_white_space(d.target)) {
      std::abort();
    }
    text += "," + d.target + "=" + std::string(filter_name(d.level));
  }
  const LogFilter back = parse_log_filter(text);
  if (back.default_level != filter.default_level ||
      back.directives.size() != filter.directives.size()) {
    std::abort();
  }
  for (size_t i = 0; i < back.directives.size(); ++i) {
    if (back.directives[i].target != filter.directives[i].target ||
        back.directives[i].level != filter.directives[i].level) {
      std::abort();
    }
  }

  const std::string_view target = spec.substr(0, spec.size() / 2);
  bool allowed = true;
  for (LogLevel level :
       {LogLevel::Error, LogLevel::Warn, LogLevel::Info, LogLevel::Debug, LogLevel::Trace}) {
    const bool now = log_filter_allows(filter, level, target);
    if (now && !allowed) std::abort();
    allowed = now;
  }
  return 0;
}
