#include "engine/file/open_export.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "base/testing/scratch_folder.h"
#include "engine/dispatcher.h"
#include "engine/session.h"
#include "engine/testing/sample_session.h"
#include "model/mailbox.h"

namespace qm::engine {
namespace {

using base::testing::put_file;
using base::testing::ScratchFolder;
using testing::folder_named;
using testing::run;
using testing::sample_session;

constexpr std::string_view kEml =
    "From: Ann <ann@example.org>\r\nTo: bob@example.org\r\nSubject: Quarterly figures\r\n"
    "Date: Mon, 5 Oct 2026 09:00:00 +0000\r\nMessage-ID: <q3@example.org>\r\n\r\nNumbers.\r\n";

std::string json_text(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

TEST(OpenExport, WizardAndArgumentErrors) {
  Session session = sample_session();
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"{}", R"({"dialog":"importExport","params":{}})"},
      {"null", R"({"dialog":"importExport","params":{}})"},
      {R"({"action":3,"path":"x"})", R"({"dialog":"importExport","params":{}})"},
      {R"({"action":"importEml"})", "bad parameters: `path` (string) required"},
      {R"({"action":"Import","path":"x"})", "bad parameters: unknown action `Import`"},
      {R"({"action":"importEml","path":"x","folder":999999})",
       "bad parameters: no such folder 999999"},
      {R"({"action":"importEml","path":"x","folder":"Nowhere/Else"})",
       R"(bad parameters: no such folder: "Nowhere/Else")"},
      {R"({"action":"importEml","path":"x","folder":"Calendar"})",
       R"(bad parameters: "Calendar" is not a mail folder)"},
  };
  for (const auto& [args, expected] : cases)
    EXPECT_EQ(run(session, "file.openExport", args), expected) << args;
}

TEST(OpenExport, FolderTextIsResolvedByPath) {
  ScratchFolder scratch;
  put_file(scratch / "q3.eml", kEml);
  const std::string path = json_text((scratch / "q3.eml").string());
  for (std::string_view folder : {"Inbox/Projects", "Inbox\\\\Projects", "projects"}) {
    Session session = sample_session();
    const model::FolderId projects = folder_named(session.data, "Projects");
    ASSERT_NE(session.current_folder, projects);
    const std::string out =
        run(session, "file.openExport",
            fmt::format(R"({{"action":"import","path":{},"folder":"{}"}})", path, folder));
    ASSERT_NE(out.find(R"("imported":1)"), std::string::npos) << out;
    const auto in_projects = model::mail_in_folder(session.data, projects);
    ASSERT_FALSE(in_projects.empty());
    EXPECT_EQ(in_projects.back()->subject, "Quarterly figures") << folder;
  }
}

TEST(OpenExport, MboxRoundTripUndoneInOneStep) {
  ScratchFolder scratch;
  put_file(scratch / "in.mbox",
           "From a@x Mon Jan  1 00:00:00 2024\nSubject: one\n\nfirst\n\n"
           "From b@x Mon Jan  1 00:00:00 2024\nSubject: two\n\n>From the quoted line\n");
  Session session = sample_session();
  const model::FolderId receipts = folder_named(session.data, "Receipts");
  const size_t before = model::mail_in_folder(session.data, receipts).size();
  const std::string import = run(session, "file.openExport",
                                 fmt::format(R"({{"action":"importMbox","path":{},"folder":{}}})",
                                             json_text((scratch / "in.mbox").string()), receipts));
  EXPECT_EQ(import, fmt::format(R"({{"folder":{},"imported":2}})", receipts));
  const std::string out_path = (scratch / "out.mbox").string();
  const std::string exported = run(session, "file.openExport",
                                   fmt::format(R"({{"action":"exportMbox","path":{},"folder":{}}})",
                                               json_text(out_path), receipts));
  EXPECT_EQ(exported,
            fmt::format(R"({{"exported":{},"path":{}}})", before + 2, json_text(out_path)));
  const std::string written = base::testing::file_text(out_path);
  EXPECT_NE(written.find("Subject: one\n"), std::string::npos);
  EXPECT_NE(written.find("\n>From the quoted line\n"), std::string::npos);
  EXPECT_EQ(run(session, "app.undo"), R"({"undone":"Import/Export"})");
  EXPECT_EQ(model::mail_in_folder(session.data, receipts).size(), before);
}

TEST(OpenExport, FileErrorsNameThePath) {
  ScratchFolder scratch;
  Session session = sample_session();
  const std::string missing = (scratch / "missing.eml").string();
  const std::string out =
      run(session, "file.openExport",
          fmt::format(R"({{"action":"importEml","path":{}}})", json_text(missing)));
  EXPECT_TRUE(out.starts_with("i/o: ")) << out;
  EXPECT_NE(out.find(missing), std::string::npos) << out;
  put_file(scratch / "notes.xyz", "nothing anyone can read");
  EXPECT_EQ(run(session, "file.openExport",
                fmt::format(R"({{"action":"import","path":{}}})",
                            json_text((scratch / "notes.xyz").string()))),
            fmt::format("bad parameters: {}: unknown file type", (scratch / "notes.xyz").string()));
}

}  // namespace
}  // namespace qm::engine
