// Contact files against independent readers and writers: python3-vobject reads our vCards
// and writes cards we read; Python's csv module reads our CSV and writes files we read.

#include <gtest/gtest.h>

#include "base/testing/python.h"
#include "formats/csv/csv_contacts.h"
#include "formats/testing/reference_tools.h"
#include "formats/vcard/vcard_read.h"
#include "formats/vcard/vcard_write.h"

namespace qm::formats {
namespace {

// A Python literal of UTF-8 text that survives any content.
std::string py_text(const std::string& text) {
  std::string out = "bytes([";
  for (const unsigned char c : text) out += std::to_string(c) + ",";
  return out + "]).decode('utf-8')";
}

model::Contact sample() {
  model::Contact c;
  c.first_name = "Zo\xC3\xAB";
  c.last_name = "O'Brien, Jr";
  c.company = "Acme; Inc.";
  c.department = "R&D";
  c.emails = {"z@example.com", "zoe@example.org"};
  c.phones = {{"Mobile", "+1 555 0100"}, {"Home", "+1 555 0101"}};
  c.addresses = {{"Business", "1 Main St\nSuite 2", "Springfield", "IL", "62701", "USA"}};
  c.notes = "Line one\nLine two, with \"quotes\"";
  c.categories = {"Work", "Family, close"};
  c.birthday = "1980-02-29";
  c.file_as = "O'Brien, Jr, Zo\xC3\xAB";
  return c;
}

TEST(ContactReference, VobjectReadsOurCards) {
  QM_REQUIRE_PYTHON_MODULES("vobject");
  for (const VcardVersion version : {VcardVersion::V3, VcardVersion::V4}) {
    const std::string text = export_vcards({sample(), sample()}, version);
    const std::string script =
        "import vobject\n"
        "cards = list(vobject.readComponents(" +
        py_text(text) +
        "))\n"
        "for c in cards:\n"
        "    print(repr(c.n.value.family), repr(c.n.value.given), repr(c.org.value),\n"
        "          [e.value for e in c.email_list], [t.value for t in c.tel_list],\n"
        "          repr(c.adr.value.street), repr(c.adr.value.city), repr(c.note.value),\n"
        "          c.categories.value)\n";
    const auto output = base::testing::run_python(script);
    ASSERT_TRUE(output) << text;
    const std::string line =
        "\"O'Brien, Jr\" 'Zoë' ['Acme; Inc.', 'R&D'] ['z@example.com', 'zoe@example.org'] "
        "['+1 555 0100', '+1 555 0101'] '1 Main St\\nSuite 2' 'Springfield' "
        "'Line one\\nLine two, with \"quotes\"' ['Work', 'Family, close']\n";
    EXPECT_EQ(*output, line + line);
  }
}

TEST(ContactReference, WeReadCardsVobjectWrites) {
  QM_REQUIRE_PYTHON_MODULES("vobject");
  const auto output = base::testing::run_python(
      "import vobject, sys\n"
      "c = vobject.vCard()\n"
      "c.add('n').value = vobject.vcard.Name(family='Doe, Jr', given='J\\u00f6rg')\n"
      "c.add('fn').value = 'J\\u00f6rg Doe, Jr'\n"
      "e = c.add('email'); e.value = 'j@example.com'; e.type_param = 'INTERNET'\n"
      "t = c.add('tel'); t.value = '+49 30 1234'; t.type_param = 'CELL'\n"
      "a = c.add('adr'); a.value = vobject.vcard.Address(street='Hauptstr. 1', city='Berlin',\n"
      "    code='10115', country='Germany'); a.type_param = 'WORK'\n"
      "c.add('org').value = ['Firma; GmbH', 'Einkauf']\n"
      "c.add('note').value = 'Zeile 1\\nZeile 2, mit Komma; und Semikolon'\n"
      "c.add('categories').value = ['Kunden', 'A, B']\n"
      "c.add('bday').value = '1970-01-02'\n"
      "sys.stdout.write(c.serialize())\n");
  ASSERT_TRUE(output);
  const auto contacts = parse_vcards(*output);
  ASSERT_EQ(contacts.size(), 1u) << *output;
  const model::Contact& c = contacts[0];
  EXPECT_EQ(c.last_name, "Doe, Jr");
  EXPECT_EQ(c.first_name, "J\xC3\xB6rg");
  EXPECT_EQ(c.emails, std::vector<std::string>{"j@example.com"});
  EXPECT_EQ(c.phones, (std::vector<model::PhoneEntry>{{"Mobile", "+49 30 1234"}}));
  ASSERT_EQ(c.addresses.size(), 1u);
  EXPECT_EQ(c.addresses[0],
            (model::PostalAddress{"Business", "Hauptstr. 1", "Berlin", "", "10115", "Germany"}));
  EXPECT_EQ(c.company, "Firma; GmbH");
  EXPECT_EQ(c.department, "Einkauf");
  EXPECT_EQ(c.notes, "Zeile 1\nZeile 2, mit Komma; und Semikolon");
  EXPECT_EQ(c.categories, (std::vector<std::string>{"Kunden", "A, B"}));
  EXPECT_EQ(c.birthday, "1970-01-02");
}

TEST(ContactReference, PythonCsvReadsOurExport) {
  QM_REQUIRE_PYTHON_MODULES("csv");
  const std::string text = export_contacts_csv({sample()});
  const auto output = base::testing::run_python(
      "import csv, io\n"
      "rows = list(csv.reader(io.StringIO(" +
      py_text(text) +
      ", newline='')))\n"
      "print(len(rows), len(rows[0]), len(rows[1]))\n"
      "h = rows[0]; r = rows[1]\n"
      "for name in ['First Name', 'Last Name', 'Company', 'Email 2', 'Mobile Phone',\n"
      "             'Business Street', 'Notes', 'Categories', 'File As']:\n"
      "    print(repr(r[h.index(name)]))\n");
  ASSERT_TRUE(output);
  EXPECT_EQ(*output,
            "2 44 44\n'Zoë'\n\"O'Brien, Jr\"\n'Acme; Inc.'\n'zoe@example.org'\n'+1 555 0100'\n"
            "'1 Main St\\nSuite 2'\n'Line one\\nLine two, with \"quotes\"'\n"
            "'Work ::: Family, close'\n\"O'Brien, Jr, Zoë\"\n");
}

TEST(ContactReference, WeReadCsvThatPythonWrites) {
  QM_REQUIRE_PYTHON_MODULES("csv");
  for (const char* dialect : {"excel", "excel-tab"}) {
    const auto output = base::testing::run_python(
        std::string("import csv, sys\n"
                    "w = csv.writer(sys.stdout, dialect='") +
        dialect +
        "')\n"
        "w.writerow(['Given Name', 'Family Name', 'E-mail 1 - Value', 'Phone 1 - Type',\n"
        "            'Phone 1 - Value', 'Notes', 'Group Membership'])\n"
        "w.writerow(['Ann', 'Lee \"The\" Great', 'ann@x', 'Mobile', '+1, 2', 'a\\r\\nb\\tc',\n"
        "            '* myContacts ::: Team, North'])\n");
    ASSERT_TRUE(output);
    const auto result = import_contacts_csv(*output);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->contacts.size(), 1u) << dialect;
    const model::Contact& c = result->contacts[0];
    EXPECT_EQ(c.first_name, "Ann");
    EXPECT_EQ(c.last_name, "Lee \"The\" Great");
    EXPECT_EQ(c.emails, std::vector<std::string>{"ann@x"});
    EXPECT_EQ(c.phones, (std::vector<model::PhoneEntry>{{"Mobile", "+1, 2"}}));
    EXPECT_EQ(c.notes, "a\nb\tc");
    EXPECT_EQ(c.categories, (std::vector<std::string>{"myContacts", "Team, North"}));
  }
}

}  // namespace
}  // namespace qm::formats
