#include "model/junk_settings.h"

#include <gtest/gtest.h>

namespace qm::model {
namespace {

using K = JunkListKind;

TEST(JunkEntries, NormalisedFormsPerKind) {
  const std::string label63(63, 'a');
  const std::string domain253 =
      label63 + "." + label63 + "." + label63 + "." + std::string(61, 'b');
  const struct {
    K kind;
    std::string text;
    std::optional<std::string> entry;
  } cases[] = {
      {K::SafeSenders, "  <\"Ann.Lee@Example.COM\">  ", "ann.lee@example.com"},
      {K::BlockedSenders, "example.com", "@example.com"},
      {K::BlockedSenders, "@Example.com", "@example.com"},
      {K::BlockedSenders, "*@example.com", "@example.com"},
      {K::BlockedSenders, "**@example.com", "@example.com"},  // stays stable when re-read
      {K::BlockedSenders, "**a@example.com", "a@example.com"},
      {K::BlockedSenders, "*\"a@example.com", "a@example.com"},
      {K::SafeRecipients, "list@lists.例え.jp", "list@lists.例え.jp"},
      {K::SafeRecipients, "Ärger@MÜNCHEN.de", "ärger@münchen.de"},
      {K::SafeSenders, "a b@x.org", std::nullopt},
      {K::SafeSenders, "a@b@x.org", std::nullopt},
      {K::SafeSenders, "a@x..org", std::nullopt},
      {K::SafeSenders, "a@.x.org", std::nullopt},
      {K::SafeSenders, "a@x.org.", std::nullopt},
      {K::SafeSenders, "*.example.com", std::nullopt},
      {K::SafeSenders, "a@" + std::string(64, 'l') + ".org", std::nullopt},
      {K::SafeSenders, "a@" + label63 + ".org", "a@" + label63 + ".org"},
      {K::SafeSenders, "@" + domain253, "@" + domain253},
      {K::SafeSenders, "@" + domain253 + "b", std::nullopt},
      {K::SafeSenders, "a@x!.org", std::nullopt},
      {K::SafeSenders, "a@x_y-z.org", "a@x_y-z.org"},
      {K::SafeSenders, "\"<>\"", std::nullopt},
      {K::SafeSenders, "@", std::nullopt},
      {K::SafeSenders, std::string(315, 'a') + "@x.org", std::nullopt},  // 321 characters
      {K::SafeSenders, std::string(314, 'a') + "@x.org", std::string(314, 'a') + "@x.org"},
      // 320 characters that lower-case to 321 would not survive the next normalisation
      {K::SafeSenders, "\u0130" + std::string(313, 'a') + "@x.org", std::nullopt},
      {K::BlockedTlds, "*.XYZ", "xyz"},
      {K::BlockedTlds, "..ru", "ru"},
      {K::BlockedTlds, "co.uk", std::nullopt},
      {K::BlockedTlds, "-bad", std::nullopt},
      {K::BlockedTlds, "good-1", "good-1"},
      {K::BlockedTlds, "рф", std::nullopt},
      {K::BlockedEncodings, "\"ISO-2022-JP\"", "iso-2022-jp"},
      {K::BlockedEncodings, std::string(40, 'k'), std::string(40, 'k')},
      {K::BlockedEncodings, std::string(41, 'k'), std::nullopt},
      {K::BlockedEncodings, "big 5", std::nullopt},
      {K::BlockedEncodings, "x-mac:roman_1.0", "x-mac:roman_1.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_junk_entry(c.kind, c.text), c.entry) << c.text;
}

TEST(JunkEntries, EncodingNamesStripQuotesAndFoldAsciiCase) {
  EXPECT_EQ(normalize_encoding_name(" \"\"KOI8-R\"  "), "koi8-r");
  EXPECT_EQ(normalize_encoding_name("\"\""), std::nullopt);
  EXPECT_EQ(normalize_encoding_name("utf\u00a08"), std::nullopt);
}

TEST(JunkLists, AddKeepsSortedUniqueAndReportsErrors) {
  JunkSettings s;
  EXPECT_EQ(add_junk_list_entry(s, K::SafeSenders, " <B@x.org> "), true);
  EXPECT_EQ(add_junk_list_entry(s, K::SafeSenders, "a@x.org"), true);
  EXPECT_EQ(add_junk_list_entry(s, K::SafeSenders, "@x.org"), true);
  EXPECT_EQ(add_junk_list_entry(s, K::SafeSenders, "b@X.ORG"), false);
  EXPECT_EQ(s.safe_senders, (std::vector<std::string>{"@x.org", "a@x.org", "b@x.org"}));

  const std::string long_text = std::string(100, 'z') + " ";
  const auto bad = add_junk_list_entry(s, K::SafeSenders, long_text);
  ASSERT_FALSE(bad);
  EXPECT_EQ(fmt_model_error(bad.error()),
            "invalid value: \"" + std::string(80, 'z') + "\" is not a valid entry");
  EXPECT_EQ(add_junk_list_entry(s, K::BlockedTlds, " a b").error().reason,
            "\" a b\" is not a valid entry");
}

TEST(JunkLists, FullListRefusesOnlyNewEntries) {
  JunkSettings s;
  for (int i = 0; i < 10000; ++i) s.blocked_tlds.push_back("t" + std::to_string(100000 + i));
  std::sort(s.blocked_tlds.begin(), s.blocked_tlds.end());
  EXPECT_EQ(add_junk_list_entry(s, K::BlockedTlds, "T100005"), false);
  const auto full = add_junk_list_entry(s, K::BlockedTlds, "new");
  ASSERT_FALSE(full);
  EXPECT_EQ(fmt_model_error(full.error()),
            "operation not allowed: the list holds at most 10000 entries");
  EXPECT_EQ(s.blocked_tlds.size(), 10000u);
  EXPECT_EQ(import_junk_list_text(s, K::BlockedTlds, "t100001\nnew\nother\n"), 0u);
}

TEST(JunkLists, RemoveUsesNormalisedFormOrLowerCasedText) {
  JunkSettings s;
  s.safe_senders = {"@x.org", "a b", "a@x.org"};
  EXPECT_TRUE(remove_junk_list_entry(s, K::SafeSenders, " A@X.org "));
  EXPECT_TRUE(remove_junk_list_entry(s, K::SafeSenders, "  A B "));  // does not normalise
  EXPECT_FALSE(remove_junk_list_entry(s, K::SafeSenders, "c@x.org"));
  EXPECT_EQ(s.safe_senders, std::vector<std::string>{"@x.org"});
}

TEST(JunkLists, TextExportAndImport) {
  JunkSettings s;
  EXPECT_EQ(junk_list_text(s, K::BlockedSenders), "");
  const size_t added = import_junk_list_text(
      s, K::BlockedSenders,
      "\xEF\xBB\xBF# comment\r\nspam@bad.example\r\n\r\nnot valid\nSPAM@BAD.EXAMPLE");
  EXPECT_EQ(added, 1u);
  EXPECT_EQ(import_junk_list_text(s, K::BlockedSenders,
                                  "\xEF\xBB\xBF"
                                  "bad.example\n"),
            1u);
  EXPECT_EQ(junk_list_text(s, K::BlockedSenders), "@bad.example\r\nspam@bad.example\r\n");
}

TEST(JunkLists, NormaliseAllCutsBeforeDeduplicating) {
  JunkSettings s;
  s.safe_senders = {"B@x.org", "bad entry", "a@x.org", "b@x.org"};
  s.blocked_encodings = {"UTF-8", "utf-8", "\"Big5\""};
  for (int i = 0; i < 10000; ++i) s.blocked_tlds.push_back("same");
  s.blocked_tlds.push_back("other");
  normalize_junk_lists(s);
  EXPECT_EQ(s.safe_senders, (std::vector<std::string>{"a@x.org", "b@x.org"}));
  EXPECT_EQ(s.blocked_encodings, (std::vector<std::string>{"big5", "utf-8"}));
  EXPECT_EQ(s.blocked_tlds, std::vector<std::string>{"same"});
}

TEST(JunkNames, ParseLevel) {
  const struct {
    const char* text;
    std::optional<JunkLevel> level;
  } cases[] = {
      {" 2 ", JunkLevel::High},
      {"+2", JunkLevel::High},
      {"0003", JunkLevel::SafeListsOnly},
      {"4", std::nullopt},
      {"-1", std::nullopt},
      {"+", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"SAFELISTSONLY", JunkLevel::SafeListsOnly},
      {"Safe Lists Only", JunkLevel::SafeListsOnly},
      {"safelists", JunkLevel::SafeListsOnly},
      {"No Automatic Filtering", JunkLevel::NoFiltering},
      {"OFF", JunkLevel::NoFiltering},
      {"nofilter", JunkLevel::NoFiltering},
      {"Low", JunkLevel::Low},
      {"medium", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_junk_level(c.text), c.level) << c.text;
}

TEST(JunkNames, ListNamesAndDomains) {
  EXPECT_EQ(junk_list_from_name(" BLOCKEDTLDS "), K::BlockedTlds);
  EXPECT_EQ(junk_list_from_name("blocked senders"), std::nullopt);
  EXPECT_EQ(junk_list_name(K::SafeRecipients), "safeRecipients");
  EXPECT_EQ(junk_level_name(JunkLevel::SafeListsOnly), "safeListsOnly");
  EXPECT_EQ(domain_of_address("Ann Lee <ann@Example.COM.>"), "Example.COM");
  EXPECT_EQ(domain_of_address("a@b@c.org "), "c.org");
  EXPECT_EQ(domain_of_address("no at sign"), std::nullopt);
  EXPECT_EQ(domain_of_address("x@ ..> "), std::nullopt);
}

}  // namespace
}  // namespace qm::model
