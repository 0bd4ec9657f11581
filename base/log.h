#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>

// Diagnostics: events with a level and a module target ("quillmere_store::journal"),
// written to standard error as "[2025-01-02T15:04:05Z WARN  target] message". Which events
// are written is chosen by the environment variable QUILLMERE_LOG, read once at first use:
// comma-separated directives, each a level ("debug"), a target ("quillmere_store", meaning
// every level) or both ("quillmere_store=debug"). A target directive covers that target
// and the targets below it at "::" boundaries; the longest matching one wins, a later one
// with the same target replaces an earlier one. Targets no directive covers use the bare
// level, or warn when none is given. Directives that do not parse are ignored. Logging
// never fails and never throws to its caller.
namespace qm::base {

enum class LogLevel : uint8_t { Error = 1, Warn, Info, Debug, Trace };

// The most detailed level let through; Off lets nothing through.
enum class LogLevelFilter : uint8_t { Off = 0, Error, Warn, Info, Debug, Trace };

// "ERROR", "WARN", "INFO", "DEBUG" or "TRACE".
std::string_view log_level_name(LogLevel level);

struct LogEvent {
  LogLevel level = LogLevel::Error;
  std::string target;
  std::string message;

  friend bool operator==(const LogEvent&, const LogEvent&) = default;
};

struct LogDirective {
  std::string target;  // empty for the bare level
  LogLevelFilter level = LogLevelFilter::Warn;
};

struct LogFilter {
  LogLevelFilter default_level = LogLevelFilter::Warn;
  std::vector<LogDirective> directives;  // targets only, in the order given
};

// Parses directives as QUILLMERE_LOG holds them.
LogFilter parse_log_filter(std::string_view spec);

// Whether an event of that level and target passes the filter.
bool log_filter_allows(const LogFilter& filter, LogLevel level, std::string_view target);

// Replaces the process's filter (the environment is then no longer read).
void set_log_filter(const LogFilter& filter);

// Whether an event would be written or captured; checked before formatting.
bool log_enabled(LogLevel level, std::string_view target);

// Writes (or captures) one event when enabled. Bad UTF-8 in the message is replaced.
void log_event(LogLevel level, std::string_view target, std::string_view message);

// Formats with fmt and writes or captures the event.
void log_vformat(LogLevel level, std::string_view target, fmt::string_view format,
                 fmt::format_args args);

// log_warn(target, "blob {} was damaged; rewriting it", key) and its siblings: the format is
// checked at compile time and only expanded when the event is enabled.
template <LogLevel Level>
struct Logger {
  template <typename... Args>
  void operator()(std::string_view target, fmt::format_string<Args...> format,
                  Args&&... args) const {
    if (log_enabled(Level, target))
      log_vformat(Level, target, format, fmt::make_format_args(args...));
  }
};

inline constexpr Logger<LogLevel::Error> log_error{};
inline constexpr Logger<LogLevel::Warn> log_warn{};
inline constexpr Logger<LogLevel::Info> log_info{};
inline constexpr Logger<LogLevel::Debug> log_debug{};
inline constexpr Logger<LogLevel::Trace> log_trace{};

// For tests: while one or more LogCapture objects live, every event of every level and
// target, from any thread, is recorded in each of them instead of being written to
// standard error.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The events recorded so far, in the order they were logged.
  std::vector<LogEvent> events() const;

  // Whether an event of that level and exact target has a message containing `text`.
  bool contains(LogLevel level, std::string_view target, std::string_view text) const;

  void clear();

  struct State;  // shared with the logging code; opaque to callers

 private:
  std::shared_ptr<State> state_;
};

}  // namespace qm::base
