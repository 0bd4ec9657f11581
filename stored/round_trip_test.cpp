// Whole data sets, generated at random: what is written reads back equal and writes
// again to the same bytes, through both destinations and inside both envelopes.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/testing/temp_file.h"
#include "stored/envelopes.h"
#include "stored/io.h"
#include "stored/mail_item.h"
#include "stored/mailbox.h"
#include "stored/testing/record_checks.h"
#include "stored/testing/samples.h"

namespace qm::stored {
namespace {

using model::Mailbox;
using namespace testing;

std::string through_file(const Mailbox& box) {
  FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  base::JsonFileSink sink(fileno(file));
  EXPECT_TRUE(write_mailbox_to_file(box, sink));
  EXPECT_TRUE(sink.flush());
  return base::read_all_and_close(file);
}

TEST(StoredRoundTrip, GeneratedDataSetsReadBackEqualAndWriteTheSameBytes) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    samples::Generator gen(
        seed, {.records = 3, .list_elements = 3, .max_text_bytes = 300, .max_depth = 6});
    const Mailbox box = gen.mailbox();
    std::string journal;
    ASSERT_TRUE(write_mailbox_to_vec(box, journal));
    EXPECT_EQ(through_file(box), journal);

    Mailbox back;
    auto read =
        read_json_text(journal, [&](base::JsonReader& in) { return read_mailbox(in, back); });
    ASSERT_TRUE(read.has_value()) << read.error().text();
    EXPECT_TRUE(back == box);
    std::string again;
    ASSERT_TRUE(write_mailbox_to_vec(back, again));
    EXPECT_EQ(again, journal);

    const SnapshotFile snapshot{1, seed, box};
    EXPECT_TRUE(read_ok<SnapshotFile>(written(snapshot)) == snapshot);
  }
}

TEST(StoredRoundTrip, EveryMailItemVariantAndEdgeValue) {
  samples::Generator gen(7,
                         {.records = 1, .list_elements = 4, .max_text_bytes = 200, .max_depth = 6});
  for (int i = 0; i < 200; ++i) {
    const model::MailItem item = gen.make<model::MailItem>();
    const std::string text = written(item);
    const model::MailItem back = read_ok<model::MailItem>(text);
    ASSERT_TRUE(back == item) << text.substr(0, 400);
    ASSERT_EQ(written(back), text);
  }
  model::MailItem huge;
  huge.subject = std::string(1 << 20, 'x') + "\xC3\xA9\"";
  huge.raw = std::string(1 << 16, '\0');
  EXPECT_TRUE(read_ok<model::MailItem>(written(huge)) == huge);
}

// Each quoted block costs three levels ({"Quote": {"blocks": [...]}}); the data set, the
// signature list, the signature, its document and the document's block list five.
Mailbox nested_signature(int quotes) {
  model::Block block = model::Block::Rule{};
  for (int i = 0; i < quotes; ++i) block = model::Block::Quote{{std::move(block)}};
  model::Signature signature;
  signature.name = "deep";
  signature.body.blocks = {std::move(block)};
  Mailbox box;
  box.signatures = std::vector<model::Signature>{std::move(signature)};
  return box;
}

TEST(StoredRoundTrip, DocumentsNestUpToTheReadersLimitAndNoFurther) {
  const Mailbox deepest = nested_signature(40);  // 5 + 3 * 40 = 125 levels
  std::string text;
  ASSERT_TRUE(write_mailbox_to_vec(deepest, text));
  EXPECT_TRUE(read_ok<Mailbox>(text) == deepest);

  // One level more than a reader takes is refused by the writer, leaving the buffer
  // as it was.
  std::string buffer = "kept";
  const auto refused = write_mailbox_to_vec(nested_signature(41), buffer);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(buffer, "kept");
}

}  // namespace
}  // namespace qm::stored
