#include "mailfiles/import_message.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include "base/clock.h"
#include "base/log.h"
#include "base/testing/scratch_folder.h"
#include "mailfiles/import_eml.h"
#include "mailfiles/import_targets.h"

namespace qm::mailfiles {
namespace {

using base::testing::put_file;
using base::testing::ScratchFolder;

using Headers = HeaderList;

TEST(ScanHeaders, UnfoldsAndStopsAtTheBlankLine) {
  const struct {
    const char* name;
    std::string bytes;
    Headers want;
  } cases[] = {
      {"folded subject",
       "Subject: a\r\n  b\r\nFrom: x\r\n\r\nBody: no\r\n",
       {{"Subject", "a b"}, {"From", "x"}}},
      {"ignored lines",
       "no colon\n: empty name\nBad Name: x\n continuation of nothing?\nOk: 1\n\n",
       {{"Ok", "1"}}},
      {"continuation before any header", " lone\nA: 1\n", {{"A", "1"}}},
      {"bad bytes", "A: \xFF\n", {{"A", "\xEF\xBF\xBD"}}},
      {"no final line end", "A:1", {{"A", "1"}}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(scan_headers(c.bytes), c.want) << c.name;
}

TEST(ScanHeaders, LimitsOnLinesAndFoldedValues) {
  std::string many;
  for (size_t i = 0; i < kMaxScannedHeaderLines + 5; ++i) many += "H: v\n";
  EXPECT_EQ(scan_headers(many).size(), kMaxScannedHeaderLines);

  std::string folded = "A: " + std::string(kMaxScannedValueBytes - 4, 'x') + "\n";
  folded += " one\n two\n";  // the first fits (value still short), the second does not
  const Headers h = scan_headers(folded);
  ASSERT_EQ(h.size(), 1u);
  EXPECT_TRUE(h[0].second.ends_with(" one"));
}

TEST(ImportMessage, ParsedMessagesAreFiledWithTheirBytes) {
  const std::string raw = "Subject: Hello\nMessage-ID: <a@b>\n\nbody\n";
  const ImportedMessage m = import_raw_message(raw, 42, base::DateTime{5, 0});
  EXPECT_FALSE(m.parse_error);
  EXPECT_EQ(m.item.folder, 42u);
  EXPECT_EQ(m.item.id, 0u);
  EXPECT_EQ(m.item.subject, "Hello");
  EXPECT_EQ(m.item.raw, raw);
  EXPECT_EQ(m.item.size, raw.size());
  EXPECT_EQ(m.item.received, (base::DateTime{5, 0}));
}

TEST(ImportMessage, BlankInputIsMadeFromTheHeaderScan) {
  base::LogCapture log;
  const ImportedMessage m = import_raw_message(" \r\n\r\n", 3, base::DateTime{9, 0});
  ASSERT_TRUE(m.parse_error);
  EXPECT_EQ(mime::format_mime_error(*m.parse_error), "malformed message: empty message");
  EXPECT_TRUE(log.contains(base::LogLevel::Debug, kImportTarget,
                           "import: MIME parse failed (malformed message: empty message); "
                           "using minimal header scan"));
  EXPECT_EQ(m.item.subject, "");
  EXPECT_EQ(m.item.size, 5u);
  EXPECT_EQ(m.item.raw, " \r\n\r\n");
  EXPECT_EQ(m.item.body.format, model::BodyFormat::Html);
  EXPECT_EQ(m.item.received, (base::DateTime{9, 0}));

  const ImportedMessage empty = import_raw_message("", 3, base::DateTime{9, 0});
  EXPECT_TRUE(empty.parse_error);
  EXPECT_EQ(empty.item.raw, "");  // present, though empty
  EXPECT_EQ(empty.item.size, 0u);
}

TEST(ImportMessage, TooLargeMessagesAreMadeFromTheHeaderScan) {
  std::string raw = "Subject: =?utf-8?q?caf=C3=A9?=\nMessage-ID:  <<id@x>> \nSubject: two\n\n";
  raw.resize(kMaxImportMessageBytes + 1, 'b');
  const ImportedMessage m = import_raw_message(raw, 1, base::DateTime{3, 0});
  ASSERT_TRUE(m.parse_error);
  EXPECT_EQ(mime::format_mime_error(*m.parse_error), "message too large (67108865 bytes)");
  EXPECT_EQ(m.item.subject, "=?utf-8?q?caf=C3=A9?=");  // not decoded
  EXPECT_EQ(m.item.message_id, "id@x");
  EXPECT_EQ(m.item.size, raw.size());
  EXPECT_EQ(m.item.received, (base::DateTime{3, 0}));

  std::string long_subject = "Subject: " + std::string(2000, 'z') + "\n\n";
  long_subject.resize(kMaxImportMessageBytes + 1, 'b');
  EXPECT_EQ(import_message(long_subject, 1, base::DateTime{}).subject,
            std::string(kMaxScannedSubjectChars, 'z'));
}

class EmlImport : public ::testing::Test {
 protected:
  ScratchFolder dir;
  base::FixedClock clock{base::DateTime{1'800'000'000, 0}};
  store::StoreEnv env{&store::default_file_system(), &clock};

  std::filesystem::path file(const std::string& name, const std::string& bytes,
                             int64_t mtime = 1'234'567'890) {
    const std::filesystem::path p = dir / name;
    put_file(p, bytes);
    const struct timeval times[2] = {{mtime, 0}, {mtime, 0}};
    utimes(p.c_str(), times);
    return p;
  }
};

TEST_F(EmlImport, TimesComeFromTheMessageElseTheFile) {
  auto dated =
      import_eml_file(file("a.eml", "Date: Thu, 1 Jan 2015 00:00:00 +0000\n\nx\n"), 7, env);
  ASSERT_TRUE(dated);
  EXPECT_EQ(dated->item.received, (base::DateTime{1'420'070'400, 0}));
  EXPECT_EQ(dated->item.folder, 7u);

  auto undated = import_eml_file(file("b.eml", "Subject: x\n\nx\n"), 7, env);
  ASSERT_TRUE(undated);
  EXPECT_EQ(undated->item.received, (base::DateTime{1'234'567'890, 0}));

  auto empty = import_eml_file(file("c.eml", ""), 7, env);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->item.size, 0u);
  EXPECT_EQ(empty->item.raw, "");
  EXPECT_EQ(empty->item.received, (base::DateTime{1'234'567'890, 0}));

  // A file time before 1970 is not used: the clock's time is.
  auto old = import_eml_file(file("d.eml", "Subject: x\n\nx\n", -5), 7, env);
  ASSERT_TRUE(old);
  EXPECT_EQ(old->item.received, (base::DateTime{1'800'000'000, 0}));
}

TEST_F(EmlImport, MissingAndTooLargeFilesFail) {
  auto missing = import_eml_file(dir / "none.eml", 1, env);
  ASSERT_FALSE(missing);
  EXPECT_EQ(store::fmt_store_error(missing.error()), "i/o: " + (dir / "none.eml").string());
  EXPECT_EQ(missing.error().io.kind, store::IoKind::NotFound);

  const std::filesystem::path big = dir / "big.eml";
  put_file(big, "");
  std::filesystem::resize_file(big, kMaxImportMessageBytes + 1);
  auto large = import_eml_file(big, 1, env);
  ASSERT_FALSE(large);
  EXPECT_EQ(store::fmt_store_error(large.error()),
            "corrupt store: " + big.string() + " is too large (67108865 bytes)");
}

}  // namespace
}  // namespace qm::mailfiles
