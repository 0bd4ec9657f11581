#include "compose/surveys.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/testing/python.h"
#include "base/utf8.h"
#include "compose/recipients.h"
#include "compose/selection.h"
#include "compose/testing/doc_notation.h"

namespace qm::compose {
namespace {

using testing::dump;
using testing::window_with;

// A window of one paragraph holding the text (which may hold quotes).
ComposeWindow window_with_text(std::string text) {
  ComposeWindow w;
  w.body.blocks = BlockList{Block::Paragraph{{}, {model::TextInline{std::move(text), {}}}}};
  w.selection = collapsed_selection({{0}, 0});
  return w;
}

std::string cased(const char* text, CaseMode mode, DocPosition anchor, DocPosition focus) {
  ComposeWindow w = window_with_text(text);
  w.selection = {anchor, focus};
  change_case(w, mode);
  EXPECT_TRUE(w.dirty);
  const auto& inlines = std::get<Block::Paragraph>(w.body.blocks[0]).inlines;
  return std::get<model::TextInline>(inlines.at(0)).text;
}

TEST(Surveys, CaseChanges) {
  EXPECT_EQ(cased("the WELL-KNOWN o'neil 3RD", CaseMode::Title, {{0}, 0}, {{0}, 25}),
            "The Well-Known O'neil 3rd");
  EXPECT_EQ(cased("hello. 3 WORLD! yes", CaseMode::Sentence, {{0}, 0}, {{0}, 19}),
            "Hello. 3 World! Yes");
  EXPECT_EQ(cased("we saw the END", CaseMode::Sentence, {{0}, 7}, {{0}, 14}), "we saw the end");
  EXPECT_EQ(cased("Ab", CaseMode::Toggle, {{0}, 0}, {{0}, 2}), "aB");
  EXPECT_EQ(cased("stra\xC3\x9F"
                  "e",
                  CaseMode::Upper, {{0}, 0}, {{0}, 6}),
            "STRA\xC3\x9F"
            "E");
  // A collapsed caret takes the word around it.
  EXPECT_EQ(cased("one two", CaseMode::Upper, {{0}, 5}, {{0}, 5}), "one TWO");
}

// Each tricky character alone, in every mode, against Python's own case mappings: a
// mapping of more than one character leaves the character as it is.
TEST(Surveys, CaseChangesAgreeWithPython) {
  if (!base::testing::oracle_ready(base::testing::python_modules_available("unicodedata"),
                                   "python module unicodedata")) {
    GTEST_SKIP() << "python module unicodedata missing";
  }
  const std::vector<char32_t> tricky = {U'a',
                                        U'Z',
                                        0x00DF /* ß */,
                                        0x0130 /* İ */,
                                        0x0131 /* ı */,
                                        0x03A3 /* Σ */,
                                        0x03C2 /* ς */,
                                        0x01C4 /* Ǆ */,
                                        0x01C5 /* ǅ */,
                                        0x01C6 /* ǆ */,
                                        0x01F2 /* ǲ */,
                                        0x0149 /* ŉ */,
                                        0xFB01 /* ﬁ */,
                                        0x1E9E /* ẞ */,
                                        0x212A /* K */,
                                        0x0390 /* ΐ */,
                                        0x10400 /* 𐐀 */,
                                        0x00E9 /* é */,
                                        0x0587 /* և */,
                                        U'5',
                                        0x2160 /* Ⅰ */};
  std::string list;
  for (const char32_t c : tricky) list += std::to_string(static_cast<uint32_t>(c)) + ",";
  const auto out = base::testing::run_python(
      "import unicodedata\n"
      "def one(m, c):\n"
      "    return m if len(m) == 1 else c\n"
      "for n in [" +
      list +
      "]:\n"
      "    c = chr(n)\n"
      "    lo, up = one(c.lower(), c), one(c.upper(), c)\n"
      "    tg = lo if c.isupper() else up\n"
      "    print(n, ord(lo), ord(up), ord(tg))\n");
  ASSERT_TRUE(out.has_value());
  std::istringstream lines(*out);
  for (const char32_t c : tricky) {
    uint32_t n, lower, upper, toggle;
    ASSERT_TRUE(lines >> n >> lower >> upper >> toggle);
    ASSERT_EQ(n, static_cast<uint32_t>(c));
    std::string text;
    base::append_utf8(text, c);
    const auto one = [&](CaseMode mode) {
      std::string got = cased(text.c_str(), mode, {{0}, 0}, {{0}, 1});
      size_t pos = 0;
      return static_cast<uint32_t>(base::decode_utf8(got, pos));
    };
    EXPECT_EQ(one(CaseMode::Lower), lower) << n;
    EXPECT_EQ(one(CaseMode::Upper), upper) << n;
    EXPECT_EQ(one(CaseMode::Toggle), toggle) << n;
    EXPECT_EQ(one(CaseMode::Title), upper) << n;
  }
}

TEST(Surveys, SelectingTheWordAtTheCaret) {
  ComposeWindow w = window_with_text("say don't-stop, now  here");
  w.selection = collapsed_selection({{0}, 14});
  select_word_at_cursor(w);
  EXPECT_EQ(w.selection, (DocSelection{{{0}, 4}, {{0}, 14}}));
  w.selection = collapsed_selection({{0}, 20});
  select_word_at_cursor(w);
  EXPECT_TRUE(w.selection.collapsed());
}

TEST(Surveys, ImagesColoursAndTables) {
  const ComposeWindow w = window_with(
      "P{<u>{img(cid:1,a)} 'x'{color=#ff0000} 'y'{hl=#00ff00}} "
      "T[C[UL[[P{'in list'}]]],C[P{'c'{color=#ff0000} img(cid:2,  )}]] "
      "T[C[P{'z'{color=#0000ff}} T[C[P{'n'}]]]]");
  EXPECT_EQ(body_images(w), (std::vector<BodyImage>{{"cid:1", "a"}, {"cid:2", "  "}}));
  EXPECT_EQ(body_text_colors(w), (std::vector<model::Color>{{255, 0, 0, 255}, {0, 0, 255, 255}}));
  EXPECT_EQ(
      table_positions(w),
      (std::vector<DocPosition>{{{1, 0, 1, 0}, 0}, {{2, 0, 0, 0}, 0}, {{2, 0, 0, 1, 0, 0, 0}, 0}}));
}

TEST(Surveys, ClipboardHistory) {
  std::vector<ClipboardEntry> history;
  for (int i = 0; i < 25; ++i) push_clipboard_entry(history, {std::to_string(i), {}});
  ASSERT_EQ(history.size(), 24u);
  EXPECT_EQ(history.front().text, "1");
  const std::vector<ClipboardEntry> entries = {
      {"a\n\n  b ",
       Fragment{model::Doc{testing::parse_blocks("P{img(x,y) img(z,w)}"), {}, {}}, {}}},
      {std::string(500, 'x'), {}}};
  const auto summaries = clipboard_item_summaries(entries);
  ASSERT_EQ(summaries.size(), 2u);
  EXPECT_EQ(summaries[0], (ClipboardSummary{std::string(300, 'x'), 0}));
  EXPECT_EQ(summaries[1].text, "a b");
}

TEST(Recipients, PairsFromTheAddressBoxes) {
  ComposeWindow w;
  w.to = "Ann <ann@x.org>; bob@y.org, not an address";
  w.cc = "Team: one@z.org, Two <two@z.org>;";
  w.bcc = "ann@x.org";
  EXPECT_EQ(compose_recipients(w), (std::vector<RecipientPair>{{"Ann", "ann@x.org"},
                                                               {"", "bob@y.org"},
                                                               {"", "one@z.org"},
                                                               {"Two", "two@z.org"},
                                                               {"", "ann@x.org"}}));
  EXPECT_TRUE(compose_recipients(ComposeWindow{}).empty());
}

}  // namespace
}  // namespace qm::compose
