// The stored spellings of the enumerations without data: every spelling both ways,
// both accepted forms, and the failures of anything else.

#include "stored/enums.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace qm::stored {
namespace {

using base::read_stored_text;
using base::to_stored_text;

std::string unknown_variant(std::string_view text, const std::vector<std::string_view>& names) {
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += names.size() == 2 ? " or " : ", ";
    list += "`" + std::string(names[i]) + "`";
  }
  return "unknown variant `" + std::string(text) + "`, expected " +
         (names.size() > 2 ? "one of " : "") + list;
}

// Value i is spelled names[i]: written as that string, read from it and from the
// one-key object, and nothing else is accepted.
template <class E>
void expect_spellings(std::vector<std::string_view> names) {
  for (size_t i = 0; i < names.size(); ++i) {
    const E value = static_cast<E>(i);
    const std::string quoted = "\"" + std::string(names[i]) + "\"";
    SCOPED_TRACE(quoted);
    EXPECT_EQ(to_stored_text(value).value(), quoted);
    EXPECT_EQ(stored_name(value), names[i]);
    EXPECT_EQ(from_stored_name<E>(names[i]), value);
    const auto from_string = read_stored_text<E>(quoted);
    ASSERT_TRUE(from_string.has_value()) << from_string.error().text();
    EXPECT_EQ(*from_string, value);
    const auto from_object = read_stored_text<E>(" { " + quoted + " : null } ");
    ASSERT_TRUE(from_object.has_value()) << from_object.error().text();
    EXPECT_EQ(*from_object, value);
  }
  EXPECT_EQ(from_stored_name<E>("Nope"), std::nullopt);
  EXPECT_EQ(read_stored_text<E>("\"Nope\"").error().message, unknown_variant("Nope", names));
}

TEST(StoredEnums, EverySpellingBothWays) {
  using namespace model;
  expect_spellings<Sensitivity>({"Normal", "Personal", "Private", "Confidential"});
  expect_spellings<MailFocus>({"Focused", "Other"});
  expect_spellings<BodyFormat>({"Html", "PlainText", "RichText"});
  expect_spellings<Importance>({"Low", "Normal", "High"});
  expect_spellings<JunkLevel>({"noFiltering", "low", "high", "safeListsOnly"});
  expect_spellings<NoteColor>({"Blue", "Green", "Pink", "Yellow", "White"});
  expect_spellings<Align>({"Start", "Center", "End", "Justify"});
  expect_spellings<TaskRequestState>({"None", "Waiting", "Accepted", "Declined"});
  expect_spellings<TaskStatus>(
      {"NotStarted", "InProgress", "Completed", "WaitingOnSomeoneElse", "Deferred"});
  expect_spellings<ArrangeBy>({"Date", "From", "To", "Categories", "FlagStatus", "FlagStartDate",
                               "FlagDueDate", "Size", "Subject", "Type", "Attachments", "Account",
                               "Importance"});
  expect_spellings<SortOrder>({"Descending", "Ascending"});
  expect_spellings<ListFilter>({"All", "Unread", "Flagged", "Mentioned"});
  expect_spellings<ReadingPanePos>({"Right", "Bottom", "Off"});
  expect_spellings<ViewLayout>({"Compact", "Single", "Preview"});
  expect_spellings<FolderPaneState>({"Normal", "Minimized", "Off"});
  expect_spellings<FolderKind>(
      {"Mail", "Calendar", "Contacts", "Tasks", "Notes", "Journal", "SearchRoot", "Search"});
  expect_spellings<FolderRole>({"Inbox", "Drafts", "SentItems", "DeletedItems", "Archive",
                                "ConversationHistory", "JunkEmail", "Outbox", "RssFeeds",
                                "SearchFolders", "SyncIssues", "Calendar", "Contacts", "Journal",
                                "Notes", "Tasks"});
  expect_spellings<Security>({"None", "StartTls", "Tls"});
  expect_spellings<CredentialKind>({"Password", "OAuthToken"});
  expect_spellings<AccountKind>({"Local", "Imap", "Jmap", "Exchange"});
  expect_spellings<AttendeeRole>({"Required", "Optional", "Resource"});
  expect_spellings<AttendeeResponse>({"None", "Accepted", "Tentative", "Declined"});
  expect_spellings<ShowAs>({"Free", "WorkingElsewhere", "Tentative", "Busy", "OutOfOffice"});
  expect_spellings<CategoryColor>(
      {"None",     "Red",       "Orange",   "Peach",      "Yellow",    "Green",      "Teal",
       "Olive",    "Blue",      "Purple",   "Maroon",     "Steel",     "DarkSteel",  "Gray",
       "DarkGray", "Black",     "DarkRed",  "DarkOrange", "DarkPeach", "DarkYellow", "DarkGreen",
       "DarkTeal", "DarkOlive", "DarkBlue", "DarkPurple", "DarkMaroon"});
}

TEST(StoredEnums, SpellingsMatchExactlyAfterEscapes) {
  using model::BodyFormat;
  EXPECT_EQ(read_stored_text<BodyFormat>(R"("\u0048tml")").value(), BodyFormat::Html);
  EXPECT_EQ(read_stored_text<BodyFormat>(R"({"\u0048tml":null})").value(), BodyFormat::Html);
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  for (const Case& c : {
           Case{R"("private")", "unknown variant `private`"},
           Case{R"(" Private")", "unknown variant ` Private`"},
           Case{R"("")", "unknown variant ``"},
           Case{R"("1")", "unknown variant `1`"},
       }) {
    SCOPED_TRACE(c.text);
    const auto r = read_stored_text<model::Sensitivity>(c.text);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message,
              std::string(c.message) +
                  ", expected one of `Normal`, `Personal`, `Private`, `Confidential`");
  }
  // Case matters in both directions; the same text names different values in
  // different enumerations.
  EXPECT_TRUE(read_stored_text<model::JunkLevel>(R"("low")").has_value());
  EXPECT_FALSE(read_stored_text<model::JunkLevel>(R"("Low")").has_value());
  EXPECT_FALSE(read_stored_text<model::Importance>(R"("low")").has_value());
  EXPECT_FALSE(read_stored_text<model::CategoryColor>(R"("Dark Steel")").has_value());
  EXPECT_FALSE(read_stored_text<model::FolderKind>(R"("Archive")").has_value());
  EXPECT_EQ(read_stored_text<model::TaskRequestState>(R"("Declined")").value(),
            model::TaskRequestState::Declined);
  EXPECT_EQ(read_stored_text<model::AttendeeResponse>(R"("Declined")").value(),
            model::AttendeeResponse::Declined);
}

TEST(StoredEnums, ViewNamesAreExact) {
  using namespace model;
  EXPECT_EQ(read_stored_text<ViewLayout>(R"("Preview")").value(), ViewLayout::Preview);
  EXPECT_FALSE(read_stored_text<ViewLayout>(R"("preview")").has_value());
  EXPECT_EQ(read_stored_text<ListFilter>(R"({"Unread": null})").value(), ListFilter::Unread);
  EXPECT_FALSE(read_stored_text<ListFilter>(R"({"Unread": true})").has_value());
  EXPECT_EQ(read_stored_text<ArrangeBy>(R"("FlagDueDate")").value(), ArrangeBy::FlagDueDate);
  EXPECT_FALSE(read_stored_text<ArrangeBy>(R"("Importance ")").has_value());
  EXPECT_EQ(read_stored_text<SortOrder>(R"("Descending")").value(), static_cast<SortOrder>(0));
  EXPECT_FALSE(read_stored_text<FolderPaneState>("1").has_value());
}

TEST(StoredEnums, MalformedValuesFailWithTheirPlace) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  for (const Case& c : {
           Case{R"({"Private": 0})",
                "invalid type: integer `0`, expected unit at line 1 column 13"},
           Case{R"({"Private": {}})", "invalid type: map, expected unit at line 1 column 12"},
           Case{R"({"Private": null, "Normal": null})", "expected value at line 1 column 17"},
           Case{R"({})", "expected value at line 1 column 2"},
           Case{R"({"Private": null)", "EOF while parsing an object at line 1 column 16"},
           Case{R"({"Private")", "EOF while parsing an object at line 1 column 10"},
           Case{R"({"Private" null})", "expected `:` at line 1 column 12"},
           Case{R"({1: null})", "key must be a string at line 1 column 2"},
           Case{R"({"private")",
                "unknown variant `private`, expected one of `Normal`, `Personal`, "
                "`Private`, `Confidential` at line 1 column 10"},
           Case{"2", "expected value at line 1 column 1"},
           Case{"true", "expected value at line 1 column 1"},
           Case{"null", "expected value at line 1 column 1"},
           Case{"[\"Private\"]", "expected value at line 1 column 1"},
           Case{"", "EOF while parsing a value at line 1 column 0"},
           Case{"\"Private\" x", "trailing characters at line 1 column 11"},
       }) {
    SCOPED_TRACE(c.text);
    const auto r = read_stored_text<model::Sensitivity>(c.text);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().text(), c.error);
  }
}

}  // namespace
}  // namespace qm::stored
