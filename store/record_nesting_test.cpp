// The deepest signature document a data set can hold. A signature's body sits five
// levels down in the snapshot and in a journal line (envelope, data set, signature
// list, signature, document), so a writer must count those levels too: whatever it
// writes there reads back, and what would nest past the reader's budget is refused.

#include <gtest/gtest.h>

#include <string>

#include "base/testing/scratch_folder.h"
#include "store/journal_file.h"
#include "store/snapshot_file.h"

namespace qm::store {
namespace {

using base::testing::ScratchFolder;

using model::Block;

// `quotes` quotes inside one another; the innermost holds `inner` (if any).
model::Mailbox with_signature(int quotes, std::optional<Block> inner) {
  Block block = Block::Quote{};
  if (inner) std::get<model::QuoteBlock>(block).blocks.push_back(*inner);
  for (int i = 1; i < quotes; ++i) block = Block::Quote{{std::move(block)}};
  model::Signature signature;
  signature.body.blocks.push_back(std::move(block));
  model::Mailbox mailbox;
  mailbox.signatures = std::vector<model::Signature>{signature};
  return mailbox;
}

TEST(StoredNesting, SnapshotAndJournalHoldOnlyWhatReadsBack) {
  const Block pre = Block::Pre{"x"};
  model::TextStyle red;
  red.color = model::Color{255, 0, 0, 255};
  const Block colored = Block::Paragraph{{}, {model::Inline::Text{"x", red}}};
  struct Case {
    int quotes;
    std::optional<Block> inner;
    bool fits;
  };
  // The blocks of the signature's document stand at level 6 and each quote takes
  // three more: 40 quotes fit (level 126), but not a Pre inside them (two more levels)
  // nor a 41st quote. A coloured run takes seven levels below its quote's blocks.
  const Case cases[] = {{40, std::nullopt, true},
                        {40, pre, false},
                        {41, std::nullopt, false},
                        {38, colored, true},
                        {39, colored, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.quotes << " quotes" << (c.inner ? " around a block" : ""));
    const model::Mailbox mailbox = with_signature(c.quotes, c.inner);

    ScratchFolder dir;
    const auto snapshot = write_snapshot(dir.path(), 3, mailbox, default_file_system());
    EXPECT_EQ(snapshot.has_value(), c.fits);
    if (snapshot) {
      const auto read = read_snapshot(dir.path(), default_file_system());
      ASSERT_TRUE(read.has_value()) << fmt_store_error(read.error());
      EXPECT_EQ(*read->mailbox.signatures, *mailbox.signatures);
    }

    std::string line;
    const auto appended = append_journal_record(line, Replace{mailbox});
    EXPECT_EQ(appended.has_value(), c.fits);
    if (appended) {
      const auto op = read_journal_record(line);
      ASSERT_TRUE(op.has_value()) << op.error().text();
      EXPECT_EQ(*std::get<Replace>(*op).mailbox.signatures, *mailbox.signatures);
    }
  }
}

}  // namespace
}  // namespace qm::store
