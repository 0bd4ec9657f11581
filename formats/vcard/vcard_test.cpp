#include <gtest/gtest.h>

#include "base/base64.h"
#include "formats/vcard/vcard_read.h"
#include "formats/vcard/vcard_write.h"

namespace qm::formats {
namespace {

// A PNG of 1 by 1 pixel.
const std::string kPng = base::base64_decode(
                             "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+"
                             "M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==")
                             .value();

model::Contact one(const std::string& body) {
  const auto contacts = parse_vcards("BEGIN:VCARD\r\n" + body + "END:VCARD\r\n");
  EXPECT_EQ(contacts.size(), 1u) << body;
  return contacts.empty() ? model::Contact{} : contacts[0];
}

TEST(VcardRead, CardsAndSize) {
  std::string exact = "BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\n";
  exact += std::string(kVcfLimit - exact.size(), '\n');
  EXPECT_EQ(import_vcards(exact)->size(), 1u);
  EXPECT_EQ(format_error_text(import_vcards(exact + "x").error()),
            "vcf input too large (33554433 bytes; the limit is 33554432)");
  const auto contacts = parse_vcards(
      "junk\r\nBEGIN:vcard\r\nFN:One\r\nBEGIN:VCARD\r\nFN:Inner\r\nEND:VCARD\r\nNOTE:still one\r\n"
      "END:vcard\r\nBEGIN:VCARD\r\nFN:Two\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Three\r\n");
  ASSERT_EQ(contacts.size(), 2u);
  EXPECT_EQ(contacts[0].first_name, "One");
  EXPECT_EQ(contacts[0].notes, "still one");
  EXPECT_EQ(contacts[1].first_name, "Two");
  EXPECT_EQ(one("").file_as, "");
}

TEST(VcardRead, QuotedPrintableAndCharsets) {
  EXPECT_EQ(one("NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:caf=E9 =\r\n2nd\r\n").notes,
            "caf\xC3\xA9 2nd");
  EXPECT_EQ(one("NOTE;QUOTED-PRINTABLE:caf=E9\r\n").notes, "caf\xEF\xBF\xBD");
}

TEST(VcardRead, NamesAndOrganisations) {
  auto c = one("N:Doe;John;;Dr.;Jr.\r\nFN:Dr. John Doe Jr.\r\n");
  EXPECT_EQ(c.last_name, "Doe");
  EXPECT_EQ(c.first_name, "John");
  EXPECT_EQ(c.title, "Dr.");
  EXPECT_EQ(c.suffix, "Jr.");
  EXPECT_EQ(c.file_as, "Doe, John");
  c = one("FN:Ann Maria Louise Smith\r\n");
  EXPECT_EQ(c.first_name, "Ann");
  EXPECT_EQ(c.middle_name, "Maria Louise");
  EXPECT_EQ(c.last_name, "Smith");
  EXPECT_EQ(one("FN:Cher\r\n").first_name, "Cher");
  c = one("FN:Acme\r\nORG:Acme\r\n");
  EXPECT_EQ(c.company, "Acme");
  EXPECT_EQ(c.first_name, "");
  c = one("FN:A@B.example\r\nEMAIL:a@b.example\r\n");
  EXPECT_EQ(c.first_name, "");
  EXPECT_EQ(one("KIND:org\r\nFN:Widgets Ltd\r\n").company, "Widgets Ltd");
  c = one("ORG:Acme;Sales;;West\r\n");
  EXPECT_EQ(c.company, "Acme");
  EXPECT_EQ(c.department, "Sales, West");
  EXPECT_EQ(one("N:Doe;John,Paul\r\n").first_name, "John Paul");
}

TEST(VcardRead, PhonesEmailsAndAddresses) {
  auto c =
      one("TEL;TYPE=HOME,FAX:1\r\nTEL;HOME;VOICE:2\r\nTEL;VALUE=uri;TYPE=cell:tel:+1-555\r\n"
          "TEL;X-QUILLMERE-KIND=Summer house;TYPE=home:4\r\nTEL;TYPE=VOICE:5\r\nTEL:\r\n");
  EXPECT_EQ(c.phones, (std::vector<model::PhoneEntry>{{"Home Fax", "1"},
                                                      {"Home", "2"},
                                                      {"Mobile", "+1-555"},
                                                      {"Summer house", "4"},
                                                      {"Other", "5"}}));
  c =
      one("EMAIL:plain@x\r\nEMAIL;TYPE=INTERNET,pref:pref@x\r\nEMAIL;PREF=1:\r\n"
          "EMAIL:MAILTO:third@x\r\nEMAIL:fourth@x\r\n");
  EXPECT_EQ(c.emails, (std::vector<std::string>{"pref@x", "plain@x", "third@x"}));
  c = one(
      "ADR;TYPE=work:;;Main St 1;Town;;;Land\r\nADR:;;;;;;\r\nADR:Box 7;Floor 2;Road 3;;;;\r\n");
  ASSERT_EQ(c.addresses.size(), 2u);
  EXPECT_EQ(c.addresses[0],
            (model::PostalAddress{"Business", "Main St 1", "Town", "", "", "Land"}));
  EXPECT_EQ(c.addresses[1].street, "Box 7\nFloor 2\nRoad 3");
  EXPECT_EQ(c.addresses[1].kind, "Other");
  std::string many;
  for (int i = 0; i < 70; ++i) many += "TEL:" + std::to_string(i) + "\r\n";
  EXPECT_EQ(one(many).phones.size(), 64u);
}

TEST(VcardRead, DatesRelationsPicturesAndCategories) {
  EXPECT_FALSE(one("BDAY:--0412\r\n").birthday);
  EXPECT_EQ(one("BDAY:19850412\r\n").birthday, "1985-04-12");
  EXPECT_FALSE(one("BDAY:1985-04-12\r\nBDAY:never\r\n").birthday);
  EXPECT_EQ(one("ANNIVERSARY:--0101\r\nX-ANNIVERSARY:2001-06-02\r\nANNIVERSARY:2002-01-01\r\n")
                .anniversary,
            "2001-06-02");
  EXPECT_EQ(one("item1.X-ABRELATEDNAMES:Sam\r\nITEM1.X-ABLABEL:_$!<Partner>!$_\r\n").spouse, "Sam");
  EXPECT_EQ(one("item1.X-ABRELATEDNAMES:Sam\r\nitem1.X-ABLABEL:Friend\r\n").spouse, "");
  EXPECT_EQ(one("RELATED;TYPE=spouse:urn:uuid:1\r\n").spouse, "");
  EXPECT_EQ(one("RELATED;TYPE=spouse;VALUE=text:urn:uuid:1\r\n").spouse, "urn:uuid:1");
  EXPECT_EQ(one("X-MS-SPOUSE:\r\nX-QUILLMERE-SPOUSE:B\r\nX-SPOUSE:C\r\n").spouse, "B");

  const std::string b64 = base::base64_encode(kPng);
  auto c = one("PHOTO;ENCODING=b;TYPE=JPEG:" + b64 + "\r\n");
  ASSERT_TRUE(c.picture);
  EXPECT_EQ(c.picture->mime, "image/png");
  EXPECT_TRUE(one("PHOTO:data:image/png;base64," + b64 + "\r\n").picture);
  EXPECT_FALSE(one("PHOTO:http://example.com/me.png\r\n").picture);
  EXPECT_FALSE(one("PHOTO;ENCODING=b:" + std::string(699056, 'A') + "\r\n").picture);
  EXPECT_TRUE(one("PHOTO:https://x/y.png\r\nPHOTO;ENCODING=b:" + b64 + "\r\n").picture);

  c = one("CATEGORIES:Work,work,Home,A\\,B\r\nNOTE:one\\ntwo\r\nNOTE:three\r\n");
  EXPECT_EQ(c.categories, (std::vector<std::string>{"Work", "Home", "A,B"}));
  EXPECT_EQ(c.notes, "one\ntwo\nthree");
  EXPECT_EQ(one("N:Doe;John\r\nX-QUILLMERE-FILE-AS:Johnny\r\n").file_as, "Johnny");
}

TEST(VcardWrite, EmptyAndCompanyCards) {
  EXPECT_EQ(export_vcards({model::Contact{}}, VcardVersion::V3),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:\r\nN:;;;;\r\nEND:VCARD\r\n");
  model::Contact company;
  company.company = "Acme";
  EXPECT_EQ(export_vcards({company}, VcardVersion::V4),
            "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:org\r\nFN:Acme\r\nN:;;;;\r\nORG:Acme\r\n"
            "END:VCARD\r\n");
  EXPECT_EQ(export_vcards({company}, VcardVersion::V3).find("KIND"), std::string::npos);
}

TEST(VcardWrite, FieldsInBothVersions) {
  model::Contact c;
  c.first_name = "John";
  c.last_name = "Doe";
  c.emails = {"a@x", "b@x"};
  c.phones = {
      {"Mobile", "1"}, {"Holiday home", "2"}, {"Shop fax", "3"}, {"Assistant", "4"}, {"Home", ""}};
  c.addresses = {{"Other", "Line 1\nLine 2", "Town", "", "", ""},
                 {"Second home", "", "", "", "", "X"}};
  c.birthday = "1985-04-12";
  c.anniversary = "2010-06-05";
  c.spouse = "Jane";
  c.categories = {"Work", "Home, Private"};
  c.picture = model::ContactPicture{"image/jpeg", "\xFF\xD8\xFF"};
  c.file_as = "Doe, John";
  const std::string v3 = export_vcards({c}, VcardVersion::V3);
  const std::string v4 = export_vcards({c}, VcardVersion::V4);
  for (const char* expected :
       {"EMAIL;TYPE=INTERNET,pref:a@x\r\n", "EMAIL;TYPE=INTERNET:b@x\r\n", "BDAY:1985-04-12\r\n",
        "X-ANNIVERSARY:2010-06-05\r\n", "X-QUILLMERE-SPOUSE:Jane\r\n",
        "PHOTO;ENCODING=b;TYPE=JPEG:/9j/\r\n"}) {
    EXPECT_NE(v3.find(expected), std::string::npos) << expected;
  }
  for (const char* expected :
       {"EMAIL;PREF=1:a@x\r\n", "EMAIL:b@x\r\n", "TEL;TYPE=cell:1\r\n",
        "TEL;TYPE=home,voice;X-QUILLMERE-KIND=Holiday home:2\r\n",
        "TEL;TYPE=fax;X-QUILLMERE-KIND=Shop fax:3\r\n",
        "TEL;TYPE=work,voice;X-QUILLMERE-KIND=Assistant:4\r\n", "ADR:;;Line 1\\nLine 2;Town;;;\r\n",
        "ADR;X-QUILLMERE-KIND=Second home:;;;;;;X\r\n", "BDAY:19850412\r\n",
        "ANNIVERSARY:20100605\r\n", "RELATED;VALUE=text;TYPE=spouse:Jane\r\n",
        "PHOTO:data:image/jpeg;base64,/9j/\r\n", "CATEGORIES:Work,Home\\, Private\r\n"}) {
    EXPECT_NE(v4.find(expected), std::string::npos) << expected;
  }
  EXPECT_EQ(v4.find("X-QUILLMERE-FILE-AS"), std::string::npos);
  EXPECT_EQ(v4.find("TEL;TYPE=home,voice:"), std::string::npos);  // the empty number
}

TEST(VcardWrite, RoundTrips) {
  model::Contact c;
  c.first_name = "Zoë";
  c.middle_name = "Q";
  c.last_name = "O'Brien; Jr";
  c.title = "Dr.";
  c.suffix = "III";
  c.file_as = "Special, order";
  c.company = "Acme, Inc.";
  c.department = "R&D";
  c.job_title = "Lead";
  c.profession = "Chemist";
  c.nickname = "Z";
  c.emails = {"z@example.com", "zoe@example.org"};
  c.phones = {{"Business", "+1 555 0100"}, {"Home Fax", "+1 555 0101"}, {"Summer cottage", "9"}};
  c.addresses = {{"Business", "1 Main St\nSuite 2", "Springfield", "IL", "62701", "USA"},
                 {"Home", "", "Shelbyville", "", "", ""}};
  c.web_page = "https://example.com/z";
  c.im_address = "xmpp:z@example.com";
  c.birthday = "1980-02-29";
  c.anniversary = "2005-05-05";
  c.notes = "Line one\nLine two; with, punctuation\\";
  c.categories = {"Work", "Family, close"};
  c.office = "B-12";
  c.manager = "M. Boss";
  c.assistant = "A. Helper";
  c.spouse = "Sam";
  c.picture = model::ContactPicture{"image/png", kPng};
  for (const VcardVersion version : {VcardVersion::V3, VcardVersion::V4}) {
    const auto back = parse_vcards(export_vcards({c}, version));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], c) << export_vcards({c}, version);
  }
}

}  // namespace
}  // namespace qm::formats
