// An mbox written by Python's mailbox module goes into a new profile, is listed, comes
// out again, and Python reads back the same messages.

#include <gtest/gtest.h>

#include "apps/quillmere-cli/testing/cli_run.h"
#include "base/testing/python.h"
#include "base/testing/scratch_folder.h"

namespace qm::cli {
namespace {

using base::testing::ScratchFolder;
using testing::run_cli;

// Writes in.mbox in the folder given as argv[1].
constexpr std::string_view kWrite = R"PY(
import mailbox, sys
box = mailbox.mbox(sys.argv[1] + "/in.mbox")
messages = [
    b"From: Ann <ann@example.org>\nTo: you@example.org\nSubject: Budget draft\n"
    b"Date: Mon, 05 Oct 2026 09:00:00 +0000\nMessage-ID: <b1@example.org>\n\nFigures attached.\n",
    b"From: Bo <bo@example.org>\nSubject: Minutes\nDate: Tue, 06 Oct 2026 10:00:00 +0000\n"
    b"Message-ID: <m2@example.org>\n\nFrom the meeting:\n>From earlier\nend\n",
    "From: Cé <ce@example.org>\nSubject: =?utf-8?q?Caf=C3=A9?=\nDate: Wed, 07 Oct 2026 11:00:00 +0000\n"
    "Message-ID: <c3@example.org>\nContent-Type: text/plain; charset=utf-8\n\nGrüße\n".encode(),
]
for raw in messages:
    box.add(mailbox.mboxMessage(raw))
box.flush()
box.close()
)PY";

// Prints each message of the mbox at argv[1] as its Message-ID and the hex of its bytes.
constexpr std::string_view kRead = R"PY(
import mailbox, sys
for m in mailbox.mbox(sys.argv[1]):
    print(m["Message-ID"], m.as_bytes().hex())
)PY";

std::optional<std::string> python(std::string_view script, const std::filesystem::path& arg) {
  return base::testing::run_python("import sys\nsys.argv = ['x', " + std::string("'") +
                                   arg.string() + "']\n" + std::string(script));
}

TEST(CliMboxPython, ImportShowExportRoundTrip) {
  if (!base::testing::python_ready()) GTEST_SKIP() << "/usr/bin/python3 missing";
  ScratchFolder scratch;
  ASSERT_TRUE(python(kWrite, scratch.path()).has_value());
  const auto imported = run_cli({"import-mbox", "--profile", "prof", "in.mbox"}, scratch.path());
  ASSERT_EQ(imported.exit_code, 0) << imported.err;
  EXPECT_EQ(imported.out, "Imported 3 message(s) into Inbox.\n");

  const auto shown = run_cli({"show", "--profile", "prof"}, scratch.path());
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  EXPECT_TRUE(shown.out.starts_with("Inbox: 3 item(s), 3 unread\n")) << shown.out;
  for (std::string_view subject : {"Budget draft", "Minutes", "Café"}) {
    EXPECT_NE(shown.out.find(subject), std::string::npos) << shown.out;
  }

  const auto exported = run_cli(
      {"export-mbox", "--profile", "prof", "--folder", "inbox", "out.mbox"}, scratch.path());
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  EXPECT_EQ(exported.out, "Exported 3 message(s) from Inbox to out.mbox.\n");

  const auto before = python(kRead, scratch / "in.mbox");
  const auto after = python(kRead, scratch / "out.mbox");
  ASSERT_TRUE(before && after);
  EXPECT_EQ(*after, *before);
}

}  // namespace
}  // namespace qm::cli
