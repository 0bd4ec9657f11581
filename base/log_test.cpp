#include "base/log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace qm::base {
namespace {

struct FilterCase {
  const char* spec;
  LogLevel level;
  const char* target;
  bool allowed;
};

TEST(Log, FilterDirectivesFollowTheEnvLoggerRules) {
  const std::vector<FilterCase> cases = {
      {"", LogLevel::Warn, "quillmere_store", true},
      {"", LogLevel::Info, "quillmere_store", false},
      {"debug", LogLevel::Debug, "anything", true},
      {"debug", LogLevel::Trace, "anything", false},
      {"DEBUG", LogLevel::Debug, "anything", true},
      {"off", LogLevel::Error, "anything", false},
      {"quillmere_store=debug", LogLevel::Debug, "quillmere_store", true},
      {"quillmere_store=debug", LogLevel::Debug, "quillmere_store::journal", true},
      {"quillmere_store=debug", LogLevel::Debug, "quillmere_storehouse", false},
      {"quillmere_store=debug", LogLevel::Debug, "quillmere_net", false},
      {"quillmere_store=debug", LogLevel::Warn, "quillmere_net", true},  // default stays warn
      {"quillmere_store", LogLevel::Trace, "quillmere_store::lock", true},
      {"error,quillmere_store=info", LogLevel::Warn, "quillmere_net", false},
      {"error,quillmere_store=info", LogLevel::Info, "quillmere_store::mbox", true},
      // The longest matching target wins, whatever the order.
      {"quillmere_store::journal=trace,quillmere_store=error", LogLevel::Trace,
       "quillmere_store::journal", true},
      {"quillmere_store::journal=trace,quillmere_store=error", LogLevel::Warn,
       "quillmere_store::lock", false},
      {"quillmere_store=off", LogLevel::Error, "quillmere_store::lock", false},
      // A later directive for the same target replaces an earlier one.
      {"quillmere_store=trace,quillmere_store=error", LogLevel::Warn, "quillmere_store", false},
      // Unparsable directives are ignored; blanks around pieces are not significant.
      {"quillmere_store=loud, info ,=debug,,", LogLevel::Info, "quillmere_store", true},
      {"quillmere_store=loud", LogLevel::Info, "quillmere_store", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(log_filter_allows(parse_log_filter(c.spec), c.level, c.target), c.allowed)
        << "'" << c.spec << "' " << log_level_name(c.level) << " " << c.target;
  }
}

TEST(Log, CaptureRecordsFormattedEventsOfEveryLevel) {
  set_log_filter(parse_log_filter("off"));
  LogCapture capture;
  log_warn("quillmere_store", "blob {} has the wrong size; rewriting it", "cbf29ce484222325-0");
  log_trace("quillmere_store::journal", "line {} of {}", 3, 7);
  log_error("quillmere_store::lock", "bad \xFF byte");
  const std::vector<LogEvent> expected = {
      {LogLevel::Warn, "quillmere_store",
       "blob cbf29ce484222325-0 has the wrong size; rewriting it"},
      {LogLevel::Trace, "quillmere_store::journal", "line 3 of 7"},
      {LogLevel::Error, "quillmere_store::lock", "bad \xEF\xBF\xBD byte"},
  };
  EXPECT_EQ(capture.events(), expected);
  EXPECT_TRUE(capture.contains(LogLevel::Warn, "quillmere_store", "wrong size"));
  EXPECT_FALSE(capture.contains(LogLevel::Debug, "quillmere_store", "wrong size"));
  EXPECT_FALSE(capture.contains(LogLevel::Warn, "quillmere_store::journal", "wrong size"));
  capture.clear();
  EXPECT_TRUE(capture.events().empty());
  set_log_filter(LogFilter{});
}

TEST(Log, CaptureCollectsFromOtherThreads) {
  LogCapture outer;
  {
    LogCapture inner;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([t] {
        for (int i = 0; i < 50; ++i) log_info("quillmere_net", "thread {} event {}", t, i);
      });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(inner.events().size(), 200u);
  }
  EXPECT_EQ(outer.events().size(), 200u);
  log_warn("quillmere_net", "after the inner capture ended");
  EXPECT_EQ(outer.events().size(), 201u);
}

TEST(Log, WritesFilteredEventsToStandardError) {
  set_log_filter(parse_log_filter("warn,quillmere_store::import=debug"));
  ::testing::internal::CaptureStderr();
  log_warn("quillmere_store", "journal predates the snapshot; ignoring it");
  log_debug("quillmere_store::import", "skipping {}", "cur/1:2,T");
  log_debug("quillmere_store::journal", "not shown");
  log_info("quillmere_store", "not shown either");
  const std::string err = ::testing::internal::GetCapturedStderr();
  set_log_filter(LogFilter{});
  EXPECT_NE(err.find("Z WARN  quillmere_store] journal predates the snapshot; ignoring it\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("Z DEBUG quillmere_store::import] skipping cur/1:2,T\n"), std::string::npos)
      << err;
  EXPECT_EQ(err.find("not shown"), std::string::npos) << err;
  EXPECT_EQ(err.rfind('[', 0), 0u) << err;  // "[YYYY-MM-DDTHH:MM:SSZ LEVEL target] message"
  EXPECT_EQ(err[5], '-');
  EXPECT_EQ(err[11], 'T');
}

}  // namespace
}  // namespace qm::base
