#include "mailfiles/import_pipeline.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace qm::mailfiles {
namespace {

const base::DateTime kReceived{1'700'000'000, 0};

// Items come back in the order the messages went in, however the threads took them.
TEST(ImportPipeline, KeepsTheInputOrder) {
  ImportPipeline pipeline(5, kReceived, nullptr);
  for (int i = 0; i < 500; ++i) {
    pipeline.add(fmt::format("m{}", i), fmt::format("Subject: {}\n\nbody\n", i), nullptr);
  }
  ImportBatch batch;
  ASSERT_TRUE(pipeline.collect(batch));
  ASSERT_EQ(batch.items.size(), 500u);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(batch.items[i].subject, fmt::format("{}", i));
}

// An exception on a worker thread reaches the caller of collect instead of ending the
// process.
TEST(ImportPipeline, AWorkersExceptionReachesTheCaller) {
  ImportPipeline pipeline(5, kReceived, nullptr);
  for (int i = 0; i < 200; ++i) {
    pipeline.add(fmt::format("m{}", i), "Subject: x\n\nbody\n",
                 [i](std::string_view, model::MailItem&) {
                   if (i == 77) throw std::runtime_error("worker failed");
                 });
  }
  ImportBatch batch;
  EXPECT_THROW((void)pipeline.collect(batch), std::runtime_error);
}

}  // namespace
}  // namespace qm::mailfiles
