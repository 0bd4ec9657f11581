#include <gtest/gtest.h>

#include "formats/csv/csv_contacts.h"
#include "formats/csv/csv_records.h"

namespace qm::formats {
namespace {

using Records = std::vector<CsvRecord>;

std::string header_line() {
  std::string line;
  for (const std::string_view h : contact_csv_header()) {
    if (!line.empty()) line += ',';
    line += h;
  }
  return line + "\r\n";
}

TEST(CsvSyntax, QuotingAndExport) {
  EXPECT_EQ(contact_csv_header().size(), kCsvColumns);
  EXPECT_EQ(export_contacts_csv({}), header_line());
  EXPECT_EQ(quote_csv_field("a\"b", ','), "\"a\"\"b\"");
  EXPECT_EQ(quote_csv_field(" lead", ','), "\" lead\"");
  EXPECT_EQ(quote_csv_field("trail ", ','), "\"trail \"");
  EXPECT_EQ(quote_csv_field("a\tb", ','), "a\tb");
  EXPECT_EQ(quote_csv_field("a,b", ','), "\"a,b\"");
  EXPECT_EQ(quote_csv_field("x\r\ny", ','), "\"x\r\ny\"");
  EXPECT_EQ(quote_csv_field("", ','), "");

  model::Contact c;
  c.phones = {{"Fax", "1"}, {"Other", "2"}, {"other", "3"}, {"Mobile", "4"}, {"MOBILE", "5"}};
  c.addresses = {{"home", "H1", "", "", "", ""},
                 {"Home", "H2", "", "", "", ""},
                 {"Vacation", "V", "", "", "", ""}};
  c.emails = {"1@x", "2@x", "3@x", "4@x"};
  c.categories = {"A", "B"};
  const auto records = parse_csv_records(export_contacts_csv({c}), ',');
  ASSERT_EQ(records.size(), 2u);
  const CsvRecord& r = records[1];
  ASSERT_EQ(r.size(), kCsvColumns);
  EXPECT_EQ(r[11], "3@x");
  EXPECT_EQ(r[18], "4");
  EXPECT_EQ(r[23], "2 ::: 1 ::: 3 ::: 5");
  EXPECT_EQ(r[29], "H1");
  EXPECT_EQ(r[34], "");
  EXPECT_EQ(r[43], "A;B");
}

TEST(CsvSyntax, Reading) {
  EXPECT_EQ(parse_csv_records("\"b\"\"c\",\"ab\"cd,ab\"cd\"\r\n", ','),
            (Records{{"b\"c", "abcd", "ab\"cd\""}}));
  EXPECT_EQ(parse_csv_records("\n\"\"\n  \nx\ry\r\nz", ','),
            (Records{{""}, {"  "}, {"x"}, {"y"}, {"z"}}));
  EXPECT_EQ(parse_csv_records("\"a\r\nb\",c", ','), (Records{{"a\r\nb", "c"}}));
  EXPECT_EQ(parse_csv_records("\"open", ','), (Records{{"open"}}));
  EXPECT_EQ(sniff_csv_separator("a;b,c\n"), ',');
  EXPECT_EQ(sniff_csv_separator("a\tb\tc;d\n"), '\t');
  EXPECT_EQ(sniff_csv_separator("\"a,b,c\";d\n"), ';');
  EXPECT_EQ(sniff_csv_separator(""), ',');
  std::string wide;
  for (int i = 0; i < 1500; ++i) wide += "x,";
  EXPECT_EQ(parse_csv_records(wide, ',')[0].size(), kMaxCsvFields);
  EXPECT_EQ(parse_csv_records(std::string(2000000, 'y'), ',')[0][0].size(), kMaxCsvFieldChars);
  std::string exact(kCsvLimit, '\n');
  EXPECT_TRUE(read_csv_records(exact));
  EXPECT_EQ(format_error_text(read_csv_records(exact + "x").error()),
            "csv input too large (67108865 bytes; the limit is 67108864)");
}

CsvImport import(const std::string& text) {
  auto result = import_contacts_csv(text);
  EXPECT_TRUE(result);
  return result ? std::move(*result) : CsvImport{};
}

TEST(CsvImport, ColumnsOfOtherAddressBooks) {
  auto r = import("First Name\nAnn\n");
  ASSERT_EQ(r.contacts.size(), 1u);
  EXPECT_EQ(r.contacts[0].file_as, "Ann");
  r = import("Name,Email\nAnn Marie Smith,ann@x\n");
  EXPECT_EQ(r.contacts[0].first_name, "Ann");
  EXPECT_EQ(r.contacts[0].middle_name, "Marie");
  EXPECT_EQ(r.contacts[0].last_name, "Smith");
  EXPECT_EQ(r.contacts[0].file_as, "Smith, Ann");
  EXPECT_TRUE(import("Title,Birthday\nDr,1980-01-01\n").contacts.empty());
  EXPECT_EQ(import("Notes\nhello\n").contacts.at(0).file_as, "");

  r = import("Email,Email 2,Name\n1@x ::: 2@x ::: 3@x,4@x,A\n");
  EXPECT_EQ(r.contacts[0].emails, (std::vector<std::string>{"1@x", "2@x", "3@x"}));
  r = import("Email 2,Email,Name\n4@x,1@x ::: 2@x ::: 3@x,A\n");
  EXPECT_EQ(r.contacts[0].emails, (std::vector<std::string>{"1@x", "4@x", "3@x"}));

  r = import(
      "Name,Phone 1 - Type,Phone 1 - Value,Phone 2 - Value,Phone 3 - Type,Phone 3 - Value\n"
      "A,Work Fax,1,2,Home Office,3\n");
  EXPECT_EQ(r.contacts[0].phones,
            (std::vector<model::PhoneEntry>{{"Business Fax", "1"}, {"Other", "2"}, {"Home", "3"}}));
  r = import("Name,Address 1 - Type,Address 1 - Street,Address 1 - PO Box\nA,Work,Main 1,Box 2\n");
  ASSERT_EQ(r.contacts[0].addresses.size(), 1u);
  EXPECT_EQ(r.contacts[0].addresses[0].kind, "Business");
  EXPECT_EQ(r.contacts[0].addresses[0].street, "Main 1\nBox 2");
  r = import("Name,Group Membership,Categories\nA,* myContacts ::: Friends,\nB,,A;b,a\n");
  EXPECT_EQ(r.contacts[0].categories, (std::vector<std::string>{"myContacts", "Friends"}));
  EXPECT_EQ(r.contacts[1].categories, (std::vector<std::string>{"A", "b"}));
  r = import("Name,Home Phone,Home Phone 2,Business Phone\nA,1,2,3 ::: 4\n");
  EXPECT_EQ(r.contacts[0].phones,
            (std::vector<model::PhoneEntry>{
                {"Home", "1"}, {"Home 2", "2"}, {"Business", "3"}, {"Business", "4"}}));
  r = import("\xEF\xBB\xBFName,Nickname,E-mail 1 - Type,\nA,x,y,z,extra\n");
  EXPECT_EQ(r.unmapped_columns, (std::vector<std::string>{"Nickname", "E-mail 1 - Type"}));
  EXPECT_EQ(r.contacts[0].first_name, "A");
  EXPECT_EQ(map_csv_header("phone4294967296value").kind, CsvColumn::Kind::Unmapped);
  EXPECT_EQ(map_csv_header("phone5000value").number, 1000u);
  EXPECT_EQ(map_csv_header("Business State/Region").kind, CsvColumn::Kind::Address);
}

TEST(CsvImport, ExportReadsBack) {
  model::Contact c;
  c.first_name = "Ann";
  c.middle_name = "B";
  c.last_name = "Lee";
  c.title = "Ms";
  c.suffix = "PhD";
  c.company = "Acme, Inc.";
  c.department = "R&D";
  c.job_title = "Boss";
  c.emails = {"a@x", "b@x", "c@x"};
  c.phones = {{"Business", "1"}, {"Mobile", "2"}, {"Holiday", "3"}};
  c.addresses = {{"Business", "1 Main St\nFloor 2", "Town", "ST", "12345", "Land"},
                 {"Home", "Home Rd", "", "", "", ""},
                 {"Other", "", "Elsewhere", "", "", ""}};
  c.web_page = "https://x";
  c.im_address = "im:x";
  c.birthday = "1990-01-31";
  c.notes = "Line\nbreak, \"quoted\"";
  c.categories = {"Clients; top", "Work"};
  const auto back = import(export_contacts_csv({c}));
  ASSERT_EQ(back.contacts.size(), 1u);
  model::Contact expected = c;
  expected.file_as = "Lee, Ann";
  expected.phones[2].first = "Other";
  EXPECT_EQ(back.contacts[0], expected);
  EXPECT_TRUE(back.unmapped_columns.empty());

  // A single category that holds a separator comes back whole too.
  c.categories = {"A, B"};
  EXPECT_EQ(import(export_contacts_csv({c})).contacts.at(0).categories, c.categories);
}

}  // namespace
}  // namespace qm::formats
