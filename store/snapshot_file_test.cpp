#include "store/snapshot_file.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/testing/scratch_folder.h"
#include "model/testing/sample_records.h"
#include "store/testing/fault_file_system.h"
#include "stored/mail_split.h"
#include "stored/mailbox.h"

namespace qm::store {
namespace {

using base::testing::file_text;
using base::testing::folder_names;
using base::testing::put_file;
using base::testing::ScratchFolder;

using ::testing::ElementsAre;

model::Mailbox sample_mailbox() {
  model::Mailbox mailbox;
  model::Folder folder;
  folder.id = 1;
  folder.name = "Inbox";
  mailbox.folders.put(folder);
  model::MailItem item;
  item.id = 2;
  item.folder = 1;
  item.subject = "Hello";
  item.blob = "cbf29ce484222325-0";
  mailbox.mail.put(item);
  mailbox.next_id = 2;
  return mailbox;
}

std::string stored_form(const model::Mailbox& mailbox) {
  std::string out;
  EXPECT_TRUE(stored::write_mailbox_to_vec(mailbox, out));
  return out;
}

TEST(Snapshot, IsTheHeaderTheDataSetAndABrace) {
  ScratchFolder dir;
  const model::Mailbox mailbox = sample_mailbox();
  ASSERT_TRUE(write_snapshot(dir.path(), 12, mailbox, default_file_system()));
  const std::string expected =
      "{\"quillmere_snapshot\":1,\"generation\":12,\"mailbox\":" + stored_form(mailbox) + "}";
  EXPECT_EQ(file_text(dir / "mailbox.json"), expected);
  EXPECT_EQ(expected.substr(expected.size() - 2), "}}");
  EXPECT_THAT(folder_names(dir.path()), ElementsAre("mailbox.json"));

  auto read = read_snapshot(dir.path(), default_file_system());
  ASSERT_TRUE(read) << fmt_store_error(read.error());
  EXPECT_EQ(read->generation, 12u);
  EXPECT_EQ(read->mailbox, mailbox);
  EXPECT_EQ(*peek_snapshot_generation(dir.path(), default_file_system()), 12u);
}

// A data set of `count` mail items with escapes, non-ASCII text and ids out of step.
model::Mailbox mailbox_of(size_t count) {
  model::Mailbox mailbox = sample_mailbox();
  for (size_t i = 0; i < count; ++i) {
    model::MailItem item =
        model::testing::mail_item(10 + i * 7, fmt::format("Re: \"{}\" caf\u00e9\n", i));
    item.body.text = std::string(i * 40, 'x');
    item.categories = {"Blue"};
    mailbox.mail.put(std::move(item));
  }
  mailbox.next_id = 10 + count * 7;
  return mailbox;
}

std::string file_content(FILE* file) {
  std::string text(static_cast<size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  EXPECT_EQ(std::fread(text.data(), 1, text.size(), file), text.size());
  return text;
}

// The mail items of a large data set are written in runs on several threads; the text
// must not depend on how they are cut.
TEST(Snapshot, TheTextIsTheSameHoweverTheMailIsCutIntoRuns) {
  const model::Mailbox mailbox = mailbox_of(23);
  const std::string expected =
      "{\"quillmere_snapshot\":1,\"generation\":5,\"mailbox\":" + stored_form(mailbox) + "}";
  for (size_t run_items : {1, 2, 5, 22, 23, 1000}) {
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(write_snapshot_text(fileno(file), 5, mailbox, run_items)) << run_items;
    std::fseek(file, 0, SEEK_END);
    EXPECT_EQ(file_content(file), expected) << run_items;
    std::fclose(file);
  }
}

// A device that fills up in the middle of the runs ends the write with its error.
TEST(Snapshot, AFailingDeviceEndsTheWriteOfRuns) {
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  auto written = write_snapshot_text(fd, 5, mailbox_of(400), 3);
  ::close(fd);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().error_number, ENOSPC);
}

// A snapshot past the size that is read on several threads, in ranges and in pieces.
TEST(Snapshot, ALargeSnapshotReadsBackWhole) {
  model::Mailbox mailbox = mailbox_of(300);
  for (uint64_t id = 10; id < 10 + 300 * 7; id += 7) {
    model::MailItem item = *mailbox.mail.find(id);
    item.body.text = std::string(30000 + id, static_cast<char>('a' + id % 26));
    mailbox.mail.put(std::move(item));
  }
  ScratchFolder dir;
  ASSERT_TRUE(write_snapshot(dir.path(), 9, mailbox, default_file_system()));
  ASSERT_GT(std::filesystem::file_size(dir / "mailbox.json"), stored::kSplitReadMin);
  auto read = read_snapshot(dir.path(), default_file_system());
  ASSERT_TRUE(read) << fmt_store_error(read.error());
  EXPECT_EQ(read->generation, 9u);
  EXPECT_TRUE(read->mailbox == mailbox);
}

TEST(Snapshot, ReadsEachFormAndRefusesWhatIsNotASnapshot) {
  const std::string data = stored_form(sample_mailbox());
  struct Case {
    const char* what;
    std::string text;
    std::optional<uint64_t> generation;  // none: Corrupt
    std::string error;
  };
  const Case cases[] = {
      {"bare data set", data, 0, ""},
      {"bare with white space", "\n " + data + " \n", 0, ""},
      {"fields spaced and reordered",
       "{\"quillmere_snapshot\":1, \"mailbox\":" + data + ",\"generation\":7}", 7, ""},
      {"format 2", "{\"quillmere_snapshot\":2,\"generation\":7,\"mailbox\":" + data + "}",
       std::nullopt, "corrupt store: unknown snapshot format 2"},
      {"trailing text", "{\"quillmere_snapshot\":1,\"generation\":7,\"mailbox\":" + data + "}x",
       std::nullopt, "corrupt store: snapshot: trailing characters at line 1 column "},
      {"missing generation", "{\"quillmere_snapshot\":1,\"mailbox\":" + data + "}", std::nullopt,
       "corrupt store: snapshot: missing field `generation`"},
      {"unknown field skipped",
       "{\"quillmere_snapshot\":1,\"generation\":7,\"mailbox\":" + data + ",\"x\":1}", 7, ""},
      {"cut short", "{\"quillmere_snapshot\":1,\"generation\":7,\"mailbox\":{", std::nullopt,
       "corrupt store: snapshot: EOF while parsing"},
      {"not JSON", "hello", std::nullopt, "corrupt store: snapshot: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder dir;
    put_file(dir / "mailbox.json", c.text);
    auto read = read_snapshot(dir.path(), default_file_system());
    if (c.generation) {
      ASSERT_TRUE(read) << fmt_store_error(read.error());
      EXPECT_EQ(read->generation, *c.generation);
      EXPECT_EQ(read->mailbox, sample_mailbox());
    } else {
      ASSERT_FALSE(read);
      EXPECT_EQ(read.error().kind, StoreErrorKind::Corrupt);
      EXPECT_THAT(fmt_store_error(read.error()), ::testing::StartsWith(c.error));
    }
  }
}

TEST(Snapshot, AMissingFileIsAnEmptyDataSetOfGenerationZero) {
  ScratchFolder dir;
  auto read = read_snapshot(dir.path(), default_file_system());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->generation, 0u);
  EXPECT_EQ(read->mailbox, model::Mailbox{});
  EXPECT_EQ(*peek_snapshot_generation(dir.path(), default_file_system()), 0u);
}

TEST(Snapshot, TheReadCapIsChecked) {
  ScratchFolder dir;
  ASSERT_TRUE(write_snapshot(dir.path(), 1, sample_mailbox(), default_file_system()));
  const uint64_t size = std::filesystem::file_size(dir / "mailbox.json");
  auto read = read_snapshot(dir.path(), default_file_system(), size - 1);
  ASSERT_FALSE(read);
  EXPECT_EQ(fmt_store_error(read.error()), fmt::format("corrupt store: {} is too large ({} bytes)",
                                                       (dir / "mailbox.json").native(), size));
  EXPECT_TRUE(read_snapshot(dir.path(), default_file_system(), size));
}

// A snapshot that would pass the cap is not written, so that the journal, which still
// holds the changes, is kept.
TEST(Snapshot, AWriteBeyondTheCapKeepsTheOldSnapshot) {
  ScratchFolder dir;
  put_file(dir / "mailbox.json", "old");
  auto written = write_snapshot(dir.path(), 3, sample_mailbox(), default_file_system(), 50);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().io.kind, IoKind::InvalidInput);
  EXPECT_THAT(
      fmt_store_error(written.error()),
      ::testing::MatchesRegex(
          "i/o: snapshot would be [0-9]+ bytes, past the 50 byte cap; nothing was replaced"));
  EXPECT_EQ(file_text(dir / "mailbox.json"), "old");
  EXPECT_THAT(folder_names(dir.path()), ElementsAre("mailbox.json"));
}

TEST(Snapshot, AFailedWriteKeepsTheOldSnapshot) {
  for (FsOp op : {FsOp::Fsync, FsOp::Rename}) {
    ScratchFolder dir;
    put_file(dir / "mailbox.json", "old");
    FaultFileSystem fs;
    fs.add_fault({.op = op, .name_part = ".mailbox.json.tmp-", .error = EIO});
    bool replaced = true;
    auto written = write_snapshot(dir.path(), 3, sample_mailbox(), fs, kSnapshotCap, &replaced);
    ASSERT_FALSE(written);
    EXPECT_FALSE(replaced);
    EXPECT_THAT(fmt_store_error(written.error()),
                ::testing::StartsWith(fmt::format("i/o: Input/output error (os error 5): {} {}/",
                                                  op == FsOp::Fsync ? "flushing" : "renaming",
                                                  dir.path().native())));
    EXPECT_EQ(file_text(dir / "mailbox.json"), "old");
    EXPECT_THAT(folder_names(dir.path()), ElementsAre("mailbox.json"));
  }
}

TEST(PeekSnapshotGeneration, ReadsOnlyTheExactPrefix) {
  struct Case {
    std::string text;
    uint64_t generation;
  };
  const std::string prefix = std::string(kSnapshotPrefix);
  const Case cases[] = {
      {prefix + "42,\"mailbox\":{}}", 42},
      {prefix + "18446744073709551615,", UINT64_MAX},
      {prefix + "18446744073709551616,", 0},                      // overflows
      {prefix + "123456789012345678901", 12345678901234567890u},  // 20 digits are looked at
      {prefix + "99999999999999999999", 0},
      {prefix + "007", 7},
      {prefix + ",", 0},
      {prefix, 0},
      {"{\"quillmere_snapshot\":1, \"generation\":42}", 0},
      {"{\"quillmere_snapshot\":2,\"generation\":42}", 0},
      {"{}", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScratchFolder dir;
    put_file(dir / "mailbox.json", c.text);
    EXPECT_EQ(*peek_snapshot_generation(dir.path(), default_file_system()), c.generation);
  }
}

TEST(SnapshotGenerationForOpen, FindsAGenerationThePeekMisses) {
  struct Case {
    std::string text;
    SnapshotGeneration expected;
  };
  const Case cases[] = {
      {std::string(kSnapshotPrefix) + "5,\"mailbox\":{}}", {5, false}},
      {"{\"quillmere_snapshot\":1, \"generation\":7,\"mailbox\":{}}", {7, true}},
      {"{\"quillmere_snapshot\":1,\"mailbox\":{\"generation\":3},\"generation\":8}", {8, true}},
      {"{\"quillmere_snapshot\":1, \"generation\":", {0, false}},
      {"{\"folders\":[]}", {0, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScratchFolder dir;
    put_file(dir / "mailbox.json", c.text);
    auto found = snapshot_generation_for_open(dir.path(), default_file_system());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->generation, c.expected.generation);
    EXPECT_EQ(found->scanned, c.expected.scanned);
  }
}

}  // namespace
}  // namespace qm::store
