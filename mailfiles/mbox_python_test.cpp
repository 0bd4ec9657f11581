// Import, export and import again, with Python's mailbox module writing the inputs and
// reading the exports: messages and their flags must come through byte for byte.

#include <gtest/gtest.h>

#include <map>

#include "base/testing/python.h"
#include "base/testing/scratch_folder.h"
#include "mailfiles/import_maildir.h"
#include "mailfiles/mbox_export.h"
#include "mailfiles/mbox_import.h"

namespace qm::mailfiles {
namespace {

using base::testing::ScratchFolder;

using base::testing::python_ready;
using base::testing::run_python;

// Messages as Python is asked to store them, with the flags it is to set.
constexpr const char* kWriteInputs = R"PY(
import mailbox
root = ROOT
messages = [
    (b"From: Ann <ann@x.org>\nSubject: plain\nDate: Mon, 1 Jan 2024 10:00:00 +0000\n\nhello\n", "RA"),
    (b"Subject: quoted\n\nFrom the start\nline\n\nFrom after a blank line\n>>>From deep\n", "F"),
    (b"Subject: crlf\r\n\r\nbody\r\n", "R"),
    (b"Subject: no final line end\n\nlast words", ""),
    (b"Subject: trailing blanks\n\nx\n\n\n", "RF"),
    ("Subject: =?utf-8?q?caf=C3=A9?=\n\nGr\u00fc\u00dfe\n".encode(), "O"),
]
box = mailbox.mbox(root + "/in.mbox")
for i, (raw, flags) in enumerate(messages):
    m = mailbox.mboxMessage(raw)
    m.set_flags(flags)
    m.set_from("sender%d@x.org" % i, (2001 + i, 2, 3, 4, 5, 6, 0, 0, 0))
    box.add(m)
box.flush()
box.close()
md = mailbox.Maildir(root + "/md", create=True)
for i, (raw, flags) in enumerate(messages):
    if not raw.endswith(b"\n"):
        continue  # an mbox cannot keep a message without its last line end
    m = mailbox.MaildirMessage(raw.replace(b">>>From", b"From"))
    m.set_subdir("new" if i == 0 else "cur")
    m.set_flags(flags.replace("R", "S").replace("A", "R").replace("O", ""))
    m.set_date(1600000000 + i)
    md.add(m)
# What Python itself keeps of each mbox message, mboxrd quoting undone.
import re
for m in mailbox.mbox(root + "/in.mbox"):
    raw = re.sub(rb"(?m)^>(>*From )", rb"\1", m.as_bytes())
    print(raw.hex())
)PY";

// Each message of an mbox as Python reads it, mboxrd quoting undone, with its sender.
constexpr const char* kReadExport = R"PY(
import mailbox, re
for m in mailbox.mbox(PATH):
    raw = re.sub(rb"(?m)^>(>*From )", rb"\1", m.as_bytes())
    print(m.get_from().split(" ")[0], raw.hex())
)PY";

std::string unhex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  for (size_t lf; (lf = text.find('\n', pos)) != std::string::npos; pos = lf + 1)
    out.push_back(text.substr(pos, lf - pos));
  return out;
}

std::string python_string(const std::filesystem::path& p) {
  return "'" + p.string() + "'";
}

std::vector<const model::MailItem*> refs(const std::vector<model::MailItem>& items) {
  std::vector<const model::MailItem*> out;
  for (const model::MailItem& m : items) out.push_back(&m);
  return out;
}

// The message text of an item read back from an mbox import.
const std::string& text_of(const model::MailItem& item) {
  return *item.raw;
}

class PythonRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!python_ready()) GTEST_SKIP() << "/usr/bin/python3 is missing";
    std::string script = kWriteInputs;
    script.replace(script.find("ROOT"), 4, python_string(dir.path()));
    auto out = run_python(script);
    ASSERT_TRUE(out) << "python could not write the inputs";
    for (const std::string& hex : lines(*out)) python_view.push_back(unhex(hex));
  }

  // Exports the items, lets Python read the file, and imports it again.
  void round_trip(const std::vector<model::MailItem>& first) {
    const std::filesystem::path out = dir / ("out" + std::to_string(++exports) + ".mbox");
    auto exported = export_mbox(out, refs(first), nullptr);
    ASSERT_TRUE(exported);
    EXPECT_TRUE(exported->rebuilt.empty());

    std::string script = kReadExport;
    script.replace(script.find("PATH"), 4, python_string(out));
    auto seen = run_python(script);
    ASSERT_TRUE(seen);
    const std::vector<std::string> rows = lines(*seen);
    ASSERT_EQ(rows.size(), first.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      const size_t blank = rows[i].find(' ');
      EXPECT_EQ(unhex(rows[i].substr(blank + 1)), text_of(first[i]))
          << "python reads message " << i;
      EXPECT_EQ(rows[i].substr(0, blank), first[i].from ? first[i].from->addr : "MAILER-DAEMON");
    }

    auto again = read_mbox_file(out, 1, UINT64_MAX);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->items.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
      EXPECT_EQ(text_of(again->items[i]), text_of(first[i])) << "message " << i;
      EXPECT_EQ(again->items[i].received.unix, first[i].received.unix) << "message " << i;
    }
  }

  ScratchFolder dir;
  std::vector<std::string> python_view;
  int exports = 0;
};

TEST_F(PythonRoundTrip, Mbox) {
  auto first = read_mbox_file(dir / "in.mbox", 1, UINT64_MAX);
  ASSERT_TRUE(first);
  const std::vector<model::MailItem>& items = first->items;
  ASSERT_EQ(items.size(), python_view.size());
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(text_of(items[i]), python_view[i]) << i;
  // Flags from the Status and X-Status headers Python wrote.
  const struct {
    bool read, replied, flagged;
  } flags[] = {{true, true, false},   {false, false, true}, {true, false, false},
               {false, false, false}, {true, false, true},  {false, false, false}};
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].read, flags[i].read) << i;
    EXPECT_EQ(std::holds_alternative<model::Replied>(items[i].response), flags[i].replied) << i;
    EXPECT_EQ(std::holds_alternative<model::FlagState::Flagged>(items[i].flag), flags[i].flagged)
        << i;
  }
  // The separator dates Python wrote, 2001-02-03 04:05:06 and on.
  EXPECT_EQ(items[0].received.unix, 981'173'106);
  EXPECT_EQ(items[2].subject, "crlf");
  EXPECT_EQ(items[5].subject, "caf\u00e9");
  round_trip(items);
}

TEST_F(PythonRoundTrip, Maildir) {
  auto first = read_maildir(dir / "md", 1, UINT64_MAX);
  ASSERT_TRUE(first);
  const std::vector<model::MailItem>& items = first->items;
  ASSERT_EQ(items.size(), 5u);  // the message without its last line end was not stored
  // Python names the files by the time of writing, so their order is that of the names.
  std::map<std::string, const model::MailItem*> by_subject;
  for (const model::MailItem& item : items) by_subject[item.subject] = &item;
  const struct {
    const char* subject;
    bool read, replied, flagged;
  } flags[] = {{"plain", false, false, false},  // in new: flags are ignored there
               {"quoted", false, false, true},
               {"crlf", true, false, false},
               {"trailing blanks", true, false, true},
               {"caf\u00e9", false, false, false}};
  for (const auto& f : flags) {
    ASSERT_TRUE(by_subject.contains(f.subject)) << f.subject;
    const model::MailItem& item = *by_subject[f.subject];
    EXPECT_EQ(item.read, f.read) << f.subject;
    EXPECT_EQ(std::holds_alternative<model::Replied>(item.response), f.replied) << f.subject;
    EXPECT_EQ(std::holds_alternative<model::FlagState::Flagged>(item.flag), f.flagged) << f.subject;
  }
  EXPECT_EQ(*by_subject["quoted"]->raw,
            "Subject: quoted\n\nFrom the start\nline\n\nFrom after a blank line\nFrom deep\n");
  round_trip(items);
}

}  // namespace
}  // namespace qm::mailfiles
