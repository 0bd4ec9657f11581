#include "formats/import_detection.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/testing/scratch_folder.h"
#include "formats/text/contact_fields.h"
#include "mime/address.h"

namespace qm::formats {
namespace {

TEST(ImportDetection, ByExtension) {
  struct Case {
    const char* path;
    std::optional<ImportKind> kind;
  };
  const Case cases[] = {
      {"/a/b/card.VCF", ImportKind::Vcf},
      {"x.mhtml", ImportKind::Eml},
      {"x.mbx", ImportKind::Mbox},
      {"x.ifb", ImportKind::Ics},
      {"x.msg", ImportKind::Msg},
      {"x.csv", ImportKind::Csv},
      {"notes.txt", {}},
      {"README", {}},
      {".vcf", {}},
      {"..", {}},
      {"dir/", {}},
      {"x.", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(format_from_extension(c.path), c.kind) << c.path;
}

TEST(ImportDetection, ByContent) {
  struct Case {
    std::string bytes;
    std::optional<ImportKind> kind;
  };
  const Case cases[] = {
      {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest", ImportKind::Msg},
      {"From someone@example.com Sat Jan  1", ImportKind::Mbox},
      {"From ", ImportKind::Mbox},
      {"\xEF\xBB\xBF\r\n\r\nbegin:vcard\r\n", ImportKind::Vcf},
      {"BEGIN:VCALENDARX", ImportKind::Ics},
      {"BEGIN:VEVENT\r\n", ImportKind::Eml},
      {"From: a@b\r\n", ImportKind::Eml},
      {"Name:First,Last\r\n", ImportKind::Eml},
      {"First Name,Last Name\r\n", ImportKind::Csv},
      {"a\tb\n", ImportKind::Csv},
      {":x,y\n", ImportKind::Csv},
      {"na me:x;y\n", ImportKind::Csv},
      {"  \r\n ", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(detect_item_format(c.bytes), c.kind) << c.bytes;
}

TEST(ImportDetection, ALargeMsgUnderAnUnknownExtensionIsFound) {
  base::testing::ScratchFolder folder;
  const auto path = folder.path() / "mail.dat";
  {
    std::ofstream out(path, std::ios::binary);
    out << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << std::string(200000, 'x');
  }
  EXPECT_EQ(detect_import_file(path).value(), std::optional(ImportKind::Msg));
  EXPECT_EQ(detect_import_file(folder.path()).value(), std::optional<ImportKind>());
  EXPECT_FALSE(detect_import_file(folder.path() / "missing.bin"));
  EXPECT_EQ(import_action(ImportKind::Vcf), "importVcf");
}

TEST(ContactFields, Dates) {
  for (const char* text : {"19850412", "1985-04-12", "1985/4/12", "1985.04.12",
                           "1985-04-12T10:00:00Z", "04/12/1985", "12.04.1985", " 1985-04-12 "}) {
    EXPECT_EQ(normalize_date_text(text), "1985-04-12") << text;
  }
  for (const char* text : {"12-04-1985", "--0412", "2001-02-29", "1985-13-01", "85-4-12", ""}) {
    EXPECT_FALSE(normalize_date_text(text)) << text;
  }
  EXPECT_EQ(normalize_date_text("2000-02-29"), "2000-02-29");
}

TEST(ContactFields, AddressTextsParseBackAsOneAddress) {
  struct Case {
    const char* name;
    const char* address;
    const char* text;
  };
  const Case cases[] = {
      {"Doe, John", "j@x.org", "\"Doe, John\" <j@x.org>"},
      {"Ann \"The\" Lee", "a@x.org", "\"Ann \\\"The\\\" Lee\" <a@x.org>"},
      {"Plain Name", "p@x.org", "Plain Name <p@x.org>"},
      {"", "bare@x.org", "bare@x.org"},
  };
  for (const Case& c : cases) {
    const std::string text = contact_address_text(c.name, c.address);
    EXPECT_EQ(text, c.text);
    const auto parsed = mime::parse_address_list(text);
    ASSERT_EQ(parsed.size(), 1u) << text;
    const auto& mailbox = std::get<mime::Mailbox>(parsed[0]);
    EXPECT_EQ(mailbox.addr, c.address);
    if (*c.name != '\0') {
      EXPECT_EQ(mailbox.name, c.name);
    }
  }
}

TEST(ContactFields, DefaultFileAs) {
  model::Contact c;
  EXPECT_EQ(default_file_as(c), "");
  c.emails = {"x@y"};
  EXPECT_EQ(default_file_as(c), "x@y");
  c.company = "Acme";
  EXPECT_EQ(default_file_as(c), "Acme");
  c.first_name = "John";
  EXPECT_EQ(default_file_as(c), "John");
  c.last_name = "Doe";
  EXPECT_EQ(default_file_as(c), "Doe, John");
}

}  // namespace
}  // namespace qm::formats
