#include "mailfiles/mbox_reader.h"

#include <gtest/gtest.h>

#include "base/log.h"
#include "mailfiles/import_targets.h"

namespace qm::mailfiles {
namespace {

struct Split {
  std::string bytes;
  std::optional<std::string> from;
  bool oversized = false;
  friend bool operator==(const Split&, const Split&) = default;
};

std::vector<Split> split(std::string_view input) {
  MboxReader reader = MboxReader::over_bytes(input);
  std::vector<Split> out;
  for (;;) {
    auto next = reader.next();
    EXPECT_TRUE(next);
    if (!next || !*next) break;
    out.push_back({(*next)->bytes, (*next)->from_line, (*next)->oversized});
  }
  return out;
}

std::optional<int64_t> unix_of(std::string_view line) {
  const FromLine f = parse_from_line(line);
  return f.date ? std::optional<int64_t>(f.date->unix) : std::nullopt;
}

TEST(FromLine, Dates) {
  const struct {
    const char* line;
    std::optional<int64_t> unix;
    int32_t offset;
  } cases[] = {
      {"From a@b Thu Jan  1 00:00:00 1970", 0, 0},
      {"From a@b Thu Jan  1 00:00:00 1970 +0100", -3600, 60},
      {"From a@b Thu, 1 Jan 1970 00:00:00 -0030", 1800, -30},
      {"From a@b Sat Feb 29 12:00:00 2020", 1'582'977'600, 0},
      {"From a@b Fri Feb 30 12:00:00 2020", std::nullopt, 0},
      {"From a@b Fri Feb 28 25:00:00 2020", std::nullopt, 0},
      {"From a@b Fri Feb 28 10:00 2020", 1'582'884'000, 0},
      {"From a@b Fri Feb 28 10:xx:00 2020", std::nullopt, 0},
      {"From a@b Fri Feb 28 +10:+05:+60 2020", 1'582'884'359, 0},     // second 60 reads as 59
      {"From a@b 2020 28 February 10:00:00", 1'582'884'000, 0},       // any order
      {"From a@b Fri Feb 28 10:00:00", std::nullopt, 0},              // no year
      {"From a@b Fri Feb 28 10:00:00 2020 +1801", 1'582'884'000, 0},  // zone too large: ignored
      {"From a@b Fri Feb 28 10:00:00 2020 +0160", 1'582'884'000, 0},  // minutes too large
      {"From a@b Thu Jan 1 00:00:00 0000", std::nullopt, 0},
      {"From a@b Mon Jan 1 00:00:00 0001 +1800", -62'135'596'800, 1080},  // clamped
      {"From a@b 1 2 3 4 5 6 7 8 9 10 11 12 Jan 1 00:00:00 1970", std::nullopt, 0},
      {"From  Thu Jan  1 00:00:00 1970", 0, 0},  // the weekday is taken as the sender
      {"Fro a@b Thu Jan  1 00:00:00 1970", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(unix_of(c.line), c.unix) << c.line;
    if (c.unix) {
      EXPECT_EQ(parse_from_line(c.line).date->offset_min, c.offset) << c.line;
    }
  }
}

TEST(FromLine, Sender) {
  EXPECT_EQ(parse_from_line("From   a@b.org  Thu").sender, "a@b.org");
  EXPECT_EQ(parse_from_line("From ").sender, std::nullopt);
  EXPECT_EQ(parse_from_line("From " + std::string(600, 's')).sender, std::string(512, 's'));
  EXPECT_EQ(parse_from_line("To a@b").sender, std::nullopt);
}

TEST(MboxSplit, Separators) {
  const std::string dated = "From a@b Thu Jan  1 00:00:00 1970\n";
  const struct {
    const char* name;
    std::string input;
    std::vector<Split> want;
  } cases[] = {
      {"two messages",
       "From a@b\nA: 1\n\nbody1\n\nFrom c@d\nB: 2\n\nbody2\n",
       {{"A: 1\n\nbody1\n", "From a@b"}, {"B: 2\n\nbody2\n", "From c@d"}}},
      {"undated From after text stays",
       "From a@b\nA: 1\n\nline\nFrom me, hello\n",
       {{"A: 1\n\nline\nFrom me, hello\n", "From a@b"}}},
      {"dated From splits without blank line",
       "From a@b\nA: 1\n\nline\n" + dated + "B: 2\n",
       {{"A: 1\n\nline\n", "From a@b"}, {"B: 2\n", "From a@b Thu Jan  1 00:00:00 1970"}}},
      {"unquoting",
       "From a@b\n\n>From x\n>>From y\n> From z\n>From\n",
       {{"\nFrom x\n>From y\n> From z\n>From\n", "From a@b"}}},
      {"content before the first From",
       "\n\r\nstray\n\nFrom a@b\nx\n",
       {{"stray\n", std::nullopt}, {"x\n", "From a@b"}}},
      {"no final line end", "From a@b\nlast", {{"last", "From a@b"}}},
      {"CR LF blank line",
       "From a@b\r\nA: 1\r\n\r\nx\r\n\r\nFrom c\r\ny\r\n",
       {{"A: 1\r\n\r\nx\r\n", "From a@b"}, {"y\r\n", "From c"}}},
      {"empty message", "From a@b\n\nFrom c@d\n\n", {{"", "From a@b"}, {"", "From c@d"}}},
      {"empty file", "", {}},
      {"blank lines only", "\n \n\t\r\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(split(c.input), c.want) << c.name;
}

TEST(MboxSplit, ContentBeforeTheFirstSeparatorIsWarnedOnce) {
  base::LogCapture log;
  EXPECT_EQ(split("stray\nmore\n\nFrom a\nx\n").size(), 2u);
  size_t warnings = 0;
  for (const base::LogEvent& e : log.events())
    if (e.target == kMboxTarget) ++warnings;
  EXPECT_EQ(warnings, 1u);
}

TEST(MboxSplit, LongLinesArriveInPiecesAndOversizedMessagesAreDropped) {
  // A line longer than a piece: its tail, which begins with "From ", is not a line start.
  std::string long_line =
      "From a\n" + std::string(kMaxMboxPiece - 1, 'x') + "From b Thu Jan 1 00:00:00 1970\n";
  const std::vector<Split> pieces = split(long_line);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].bytes.size(), kMaxMboxPiece - 1 + 31);

  std::string big = "From a\n";
  const std::string line(65536, 'y');
  while (big.size() < kMaxImportMessageBytes + 100) big += line + "\n";
  big += "\nFrom b\nsmall\n";
  const std::vector<Split> out = split(big);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(out[0].oversized);
  EXPECT_TRUE(out[0].bytes.empty());
  EXPECT_EQ(out[1], (Split{"small\n", "From b"}));
}

TEST(MboxSplit, ReadErrorsAreReturned) {
  int calls = 0;
  MboxReader reader([&](char* buffer, size_t size) -> store::SysResult<size_t> {
    if (calls++ > 0) return std::unexpected(5);
    const std::string_view first = "From a\nx\n";
    std::copy(first.begin(), first.end(), buffer);
    return std::min(size, first.size());
  });
  auto next = reader.next();
  ASSERT_FALSE(next);
  EXPECT_EQ(next.error().kind, store::StoreErrorKind::Io);
}

}  // namespace
}  // namespace qm::mailfiles
