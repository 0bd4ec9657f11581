#include "base/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "base/clock.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::base {

struct LogCapture::State {
  std::mutex mutex;
  std::vector<LogEvent> events;
};

namespace {

struct Registry {
  std::mutex mutex;
  bool filter_set = false;
  LogFilter filter;
  std::vector<std::shared_ptr<LogCapture::State>> captures;
};

// Never destroyed, so threads still logging during exit find it intact.
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

std::mutex& stderr_mutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}

// Cheap checks before the registry lock: the most detailed level any directive lets through,
// and whether a capture is active.
std::atomic<uint8_t> g_max_level{static_cast<uint8_t>(LogLevelFilter::Warn)};
std::atomic<int> g_captures{0};

void install_filter_locked(Registry& r, LogFilter filter) {
  uint8_t max = static_cast<uint8_t>(filter.default_level);
  for (const auto& d : filter.directives) max = std::max(max, static_cast<uint8_t>(d.level));
  r.filter = std::move(filter);
  r.filter_set = true;
  g_max_level.store(max);
}

void ensure_filter() {
  static std::once_flag once;
  std::call_once(once, [] {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    if (r.filter_set) return;
    const char* spec = std::getenv("QUILLMERE_LOG");
    install_filter_locked(r, spec != nullptr ? parse_log_filter(spec) : LogFilter{});
  });
}

std::optional<LogLevelFilter> parse_level(std::string_view text) {
  static constexpr std::pair<std::string_view, LogLevelFilter> kNames[] = {
      {"off", LogLevelFilter::Off},     {"error", LogLevelFilter::Error},
      {"warn", LogLevelFilter::Warn},   {"info", LogLevelFilter::Info},
      {"debug", LogLevelFilter::Debug}, {"trace", LogLevelFilter::Trace},
  };
  for (const auto& [name, level] : kNames) {
    if (equals_ignore_ascii_case(text, name)) return level;
  }
  return std::nullopt;
}

bool target_matches(std::string_view directive, std::string_view target) {
  return target.starts_with(directive) &&
         (target.size() == directive.size() || target.substr(directive.size()).starts_with("::"));
}

void write_to_stderr(LogLevel level, std::string_view target, std::string_view message) {
  const CivilTime t = civil_from_unix(system_clock().now(), 0);
  const std::string line =
      fmt::format("[{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z {:<5} {}] {}\n", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, log_level_name(level), target, message);
  const std::lock_guard lock(stderr_mutex());
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

std::string_view log_level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Error:
      return "ERROR";
    case LogLevel::Warn:
      return "WARN";
    case LogLevel::Info:
      return "INFO";
    case LogLevel::Debug:
      return "DEBUG";
    case LogLevel::Trace:
      return "TRACE";
  }
  return "TRACE";
}

LogFilter parse_log_filter(std::string_view spec) {
  LogFilter filter;
  while (!spec.empty()) {
    const size_t comma = spec.find(',');
    std::string_view piece = trim_white_space(spec.substr(0, comma));
    spec = comma == std::string_view::npos ? std::string_view() : spec.substr(comma + 1);
    if (piece.empty()) continue;
    const size_t eq = piece.find('=');
    if (eq == std::string_view::npos) {
      if (const auto level = parse_level(piece)) {
        filter.default_level = *level;
      } else {
        filter.directives.push_back({std::string(piece), LogLevelFilter::Trace});
      }
      continue;
    }
    const std::string_view target = trim_white_space(piece.substr(0, eq));
    const auto level = parse_level(trim_white_space(piece.substr(eq + 1)));
    if (target.empty() || !level) continue;
    filter.directives.push_back({std::string(target), *level});
  }
  return filter;
}

bool log_filter_allows(const LogFilter& filter, LogLevel level, std::string_view target) {
  LogLevelFilter allowed = filter.default_level;
  size_t best = 0;
  bool found = false;
  for (const auto& d : filter.directives) {
    if (target_matches(d.target, target) && (!found || d.target.size() >= best)) {
      allowed = d.level;
      best = d.target.size();
      found = true;
    }
  }
  return static_cast<uint8_t>(level) <= static_cast<uint8_t>(allowed);
}

void set_log_filter(const LogFilter& filter) {
  Registry& r = registry();
  const std::lock_guard lock(r.mutex);
  install_filter_locked(r, filter);
}

bool log_enabled(LogLevel level, std::string_view target) {
  ensure_filter();
  if (g_captures.load(std::memory_order_relaxed) > 0) return true;
  if (static_cast<uint8_t>(level) > g_max_level.load(std::memory_order_relaxed)) return false;
  Registry& r = registry();
  const std::lock_guard lock(r.mutex);
  return log_filter_allows(r.filter, level, target);
}

void log_event(LogLevel level, std::string_view target, std::string_view message) {
  try {
    ensure_filter();
    const std::string repaired = is_valid_utf8(message) ? std::string() : to_valid_utf8(message);
    const std::string_view text = repaired.empty() ? message : repaired;
    std::vector<std::shared_ptr<LogCapture::State>> captures;
    bool write = false;
    {
      Registry& r = registry();
      const std::lock_guard lock(r.mutex);
      captures = r.captures;
      write = captures.empty() && log_filter_allows(r.filter, level, target);
    }
    for (const auto& capture : captures) {
      const std::lock_guard lock(capture->mutex);
      capture->events.push_back(LogEvent{level, std::string(target), std::string(text)});
    }
    if (write) write_to_stderr(level, target, text);
  } catch (...) {
    // A diagnostic that cannot be recorded (out of memory) is dropped.
  }
}

void log_vformat(LogLevel level, std::string_view target, fmt::string_view format,
                 fmt::format_args args) {
  try {
    log_event(level, target, fmt::vformat(format, args));
  } catch (...) {
  }
}

LogCapture::LogCapture() : state_(std::make_shared<State>()) {
  Registry& r = registry();
  const std::lock_guard lock(r.mutex);
  r.captures.push_back(state_);
  g_captures.fetch_add(1);
}

LogCapture::~LogCapture() {
  Registry& r = registry();
  const std::lock_guard lock(r.mutex);
  std::erase(r.captures, state_);
  g_captures.fetch_sub(1);
}

std::vector<LogEvent> LogCapture::events() const {
  const std::lock_guard lock(state_->mutex);
  return state_->events;
}

bool LogCapture::contains(LogLevel level, std::string_view target, std::string_view text) const {
  const std::lock_guard lock(state_->mutex);
  return std::any_of(state_->events.begin(), state_->events.end(), [&](const LogEvent& e) {
    return e.level == level && e.target == target && e.message.find(text) != std::string::npos;
  });
}

void LogCapture::clear() {
  const std::lock_guard lock(state_->mutex);
  state_->events.clear();
}

}  // namespace qm::base
