// Contacts: required and defaulted keys, phone pairs and the Base64 picture.

#include "stored/contact.h"

#include <gtest/gtest.h>

#include <string>

#include "stored/testing/record_checks.h"

namespace qm::stored {
namespace {

using model::Contact;
using namespace testing;

// The 18 required keys, in field order.
constexpr std::string_view kRequired =
    R"("id":1,"folder":2,"first_name":"","middle_name":"","last_name":"","title":"",)"
    R"("suffix":"","file_as":"","company":"","job_title":"","department":"","emails":[],)"
    R"("phones":[],"addresses":[],"web_page":"","im_address":"","notes":"","categories":[])";

std::string object(std::string_view extra = "") {
  return "{" + std::string(kRequired) + std::string(extra) + "}";
}

// The first 19 elements of the array form, `birthday` null.
constexpr std::string_view kArray19 =
    R"([1,2,"","","","","","","","","",[],[],[],"","",null,"",[]])";

TEST(StoredContact, RequiredKeysAndDefaults) {
  Contact expected;
  expected.id = 1;
  expected.folder = 2;
  EXPECT_EQ(read_ok<Contact>(object()), expected);
  EXPECT_EQ(read_ok<Contact>(kArray19), expected);
  EXPECT_EQ(read_ok<Contact>(object(R"(,"birthday":null,"picture":null,"ID":5)")), expected);
  EXPECT_EQ(read_ok<Contact>(object(R"(,"birthday":"not a date")")).birthday, "not a date");

  std::string without_emails = object();
  without_emails.replace(without_emails.find(R"("emails":[],)"), 12, "");
  std::string without_folder_and_notes = object();
  without_folder_and_notes.replace(without_folder_and_notes.find(R"("folder":2,)"), 11, "");
  without_folder_and_notes.replace(without_folder_and_notes.find(R"("notes":"",)"), 11, "");
  std::string short_array(kArray19);
  short_array.replace(short_array.rfind(",[]"), 3, "");  // 18 elements
  const std::string long_array =
      std::string(kArray19.substr(0, kArray19.size() - 1)) +  // 30 elements
      R"(,"None",false,"","","","","","",null,null,0])";
  expect_read_cases<Contact>({
      {without_emails, "missing field `emails`"},
      {without_folder_and_notes, "missing field `folder`"},
      {object(R"(,"office":null)"), "invalid type: null, expected a string"},
      {object(R"(,"birthday":null,"birthday":"x")"), "duplicate field `birthday`"},
      {object(R"(,"flag":null)"), "expected value"},
      {object(R"(,"id":1)"), "duplicate field `id`"},
      {short_array, "invalid length 18, expected struct Contact with 29 elements"},
      {long_array, "trailing characters"},
      {R"([1,2,"","","","","","","","","",[],[],[],"",""])",
       "invalid length 16, expected struct Contact with 29 elements"},
  });
}

TEST(StoredContact, PhonesArePairsOfTexts) {
  const auto with_phones = [](std::string_view phones) {
    std::string text = object();
    text.replace(text.find(R"("phones":[])"), 11, R"("phones":)" + std::string(phones));
    return text;
  };
  const Contact c = read_ok<Contact>(with_phones(R"([["Business","+1 555"],["Business","2"]])"));
  EXPECT_EQ(c.phones, (std::vector<model::PhoneEntry>{{"Business", "+1 555"}, {"Business", "2"}}));
  EXPECT_NE(written(c).find(R"("phones":[["Business","+1 555"],["Business","2"]])"),
            std::string::npos);
  expect_read_cases<Contact>({
      {with_phones(R"([["Home"]])"), "invalid length 1, expected a tuple of size 2"},
      {with_phones(R"([["Home","1","2"]])"), "trailing characters"},
      {with_phones(R"([{"a":"b"}])"), "invalid type: map, expected a tuple of size 2"},
      {with_phones(R"(null)"), "invalid type: null, expected a sequence"},
  });
}

TEST(StoredContact, PictureIsLenientBase64OnReadAndPaddedOnWrite) {
  struct Case {
    std::string_view data;
    std::string bytes;
  };
  const Case cases[] = {
      {"AQID", std::string("\x01\x02\x03", 3)},
      {"AQ==", std::string("\x01", 1)},
      {"AQ", std::string("\x01", 1)},
      {"A Q\\r\\nI=D", std::string("\x01\x02\x03", 3)},
      {"A", ""},
      {"", ""},
      {"\\u0041QID", std::string("\x01\x02\x03", 3)},
  };
  for (const Case& c : cases) {
    const Contact read = read_ok<Contact>(
        object(R"(,"picture":{"mime":"image/png","data":")" + std::string(c.data) + R"("})"));
    ASSERT_TRUE(read.picture.has_value()) << c.data;
    EXPECT_EQ(read.picture->data, c.bytes) << c.data;
  }
  for (std::string_view bad : {"AQ\\tID", "AQ-D", "AQ_D", "AQ\xC3\xA9"}) {
    EXPECT_EQ(read_error<Contact>(object(R"(,"picture":{"mime":"image/png","data":")" +
                                         std::string(bad) + R"("})")),
              "invalid base64 picture")
        << bad;
  }
  expect_read_cases<Contact>({
      {object(R"(,"picture":{"mime":"image/png"})"), "missing field `data`"},
      {object(R"(,"picture":{"mime":"image/png","data":7})"),
       "invalid type: integer `7`, expected a string"},
      {object(R"(,"picture":["image/png"])"),
       "invalid length 1, expected struct ContactPicture with 2 elements"},
  });

  Contact c;
  c.picture = model::ContactPicture{"image/gif", std::string("\x01", 1)};
  EXPECT_NE(written(c).find(R"("picture":{"mime":"image/gif","data":"AQ=="}})"), std::string::npos);
  c.picture->data = "abc";
  EXPECT_NE(written(c).find(R"("data":"YWJj")"), std::string::npos);
  c.picture->data = "";
  EXPECT_NE(written(c).find(R"("data":"")"), std::string::npos);
}

TEST(StoredContact, WritesAllKeysInOrder) {
  Contact c;
  c.id = 1;
  c.folder = 2;
  EXPECT_EQ(written(c), object(R"(,"flag":"None","private":false,"office":"","profession":"",)"
                               R"("manager":"","assistant":"","nickname":"","spouse":"",)"
                               R"("anniversary":null,"picture":null)")
                            .replace(object().find(R"("notes")"), 0, R"("birthday":null,)"));
}

}  // namespace
}  // namespace qm::stored
