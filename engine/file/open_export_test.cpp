#include "engine/file/open_export.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "base/testing/scratch_folder.h"
#include "engine/dispatcher.h"
#include "engine/session.h"
#include "engine/testing/sample_session.h"
#include "formats/msg/msg_bridge.h"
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

constexpr std::string_view kIcs =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
    "BEGIN:VEVENT\r\nUID:review@example.org\r\nDTSTAMP:20261001T080000Z\r\n"
    "DTSTART:20261020T090000Z\r\nDTEND:20261020T100000Z\r\nSUMMARY:Budget review\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:lunch@example.org\r\nDTSTAMP:20261001T080000Z\r\n"
    "DTSTART:20261019T120000Z\r\nDTEND:20261019T130000Z\r\nSUMMARY:Team lunch\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VTODO\r\nUID:slides@example.org\r\nDTSTAMP:20261001T080000Z\r\n"
    "SUMMARY:Draft the slides\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";

constexpr std::string_view kVcf =
    "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Zoe Quill\r\nN:Quill;Zoe;;;\r\n"
    "EMAIL:zoe@example.org\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Adam Ink\r\nN:Ink;Adam;;;\r\n"
    "EMAIL:adam@example.org\r\nEND:VCARD\r\n";

size_t count_lines(const std::string& text, std::string_view line) {
  size_t count = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
    ++count;
  }
  return count;
}

// Calendar and contact files go through the same command: by file type into the default
// folders, back out again, and away with one undo.
TEST(OpenExport, CalendarAndContactFilesRoundTrip) {
  ScratchFolder scratch;
  put_file(scratch / "week.ics", kIcs);
  put_file(scratch / "people.vcf", kVcf);
  put_file(scratch / "people.csv",
           "First Name,Last Name,E-mail Address,Shoe Size\r\nEve,Paper,eve@example.org,38\r\n");
  Session session = sample_session();
  const model::Mailbox before = session.data;
  const model::FolderId calendar = folder_named(session.data, "Calendar");
  const model::FolderId contacts = folder_named(session.data, "Contacts");
  const auto import = [&](std::string_view file) {
    return run(
        session, "file.openExport",
        fmt::format(R"({{"action":"import","path":{}}})", json_text((scratch / file).string())));
  };
  EXPECT_EQ(import("week.ics"),
            fmt::format(R"({{"appointments":2,"folder":{},"imported":3,"tasks":1}})", calendar));
  EXPECT_EQ(import("people.vcf"),
            fmt::format(R"({{"folder":{},"imported":2,"unmappedColumns":[]}})", contacts));
  EXPECT_EQ(
      import("people.csv"),
      fmt::format(R"({{"folder":{},"imported":1,"unmappedColumns":["Shoe Size"]}})", contacts));

  const auto export_text = [&](std::string_view action, std::string_view file,
                               std::string_view folder) {
    const std::string path = (scratch / file).string();
    const std::string out =
        run(session, "file.openExport",
            fmt::format(R"({{"action":"{}","path":{}{}}})", action, json_text(path), folder));
    EXPECT_NE(out.find(R"("exported":)"), std::string::npos) << action << ": " << out;
    return base::testing::file_text(path);
  };
  const std::string ics = export_text("exportIcs", "out.ics", "");
  EXPECT_EQ(count_lines(ics, "SUMMARY:Budget review\r\n"), 1u);
  EXPECT_LT(ics.find("SUMMARY:Team lunch"), ics.find("SUMMARY:Budget review"));
  EXPECT_EQ(count_lines(ics, "SUMMARY:Draft the slides"), 0u);
  const model::FolderId tasks = folder_named(session.data, "Tasks");
  const std::string todo =
      export_text("exportIcs", "tasks.ics", fmt::format(R"(,"folder":{})", tasks));
  EXPECT_EQ(count_lines(todo, "SUMMARY:Draft the slides\r\n"), 1u);
  EXPECT_EQ(count_lines(todo, "BEGIN:VEVENT"), 0u);
  const std::string vcf = export_text("exportVcf", "out.vcf", R"(,"folder":"Contacts")");
  EXPECT_EQ(count_lines(vcf, "VERSION:4.0\r\n"), count_lines(vcf, "BEGIN:VCARD"));
  EXPECT_LT(vcf.find("FN:Adam Ink"), vcf.find("FN:Zoe Quill"));
  EXPECT_EQ(count_lines(export_text("exportCsv", "out.csv", ""), "eve@example.org"), 1u);

  for (int step = 0; step < 3; ++step) run(session, "app.undo");
  EXPECT_EQ(session.data.appointments, before.appointments);
  EXPECT_EQ(session.data.contacts, before.contacts);
  EXPECT_EQ(session.data.tasks, before.tasks);
}

TEST(OpenExport, MsgFileIntoAFolderNamedByPath) {
  ScratchFolder scratch;
  Session session = sample_session();
  const model::MailItem& original = *session.data.mail.begin();
  put_file(scratch / "saved.msg", formats::export_msg(original).value());
  const model::FolderId projects = folder_named(session.data, "Projects");
  const std::string out =
      run(session, "file.openExport",
          fmt::format(R"({{"action":"import","path":{},"folder":"Inbox/Projects"}})",
                      json_text((scratch / "saved.msg").string())));
  ASSERT_TRUE(out.starts_with(fmt::format(R"({{"folder":{},"ids":[)", projects))) << out;
  const auto in_projects = model::mail_in_folder(session.data, projects);
  ASSERT_FALSE(in_projects.empty());
  EXPECT_EQ(in_projects.back()->subject, original.subject);
}

TEST(OpenExport, CalendarAndContactErrors) {
  ScratchFolder scratch;
  put_file(scratch / "broken.ics", "no calendar in here\r\n");
  Session session = sample_session();
  const std::string missing = (scratch / "missing.vcf").string();
  const std::string broken = (scratch / "broken.ics").string();
  const std::string out = (scratch / "out.ics").string();
  const std::pair<std::string, std::string> cases[] = {
      {fmt::format(R"({{"action":"exportIcs","path":{},"folder":"Inbox"}})", json_text(out)),
       R"(bad parameters: "Inbox" cannot hold these items)"},
      {fmt::format(R"({{"action":"importVcf","path":{},"folder":"Calendar"}})", json_text(missing)),
       R"(bad parameters: "Calendar" cannot hold these items)"},
      {fmt::format(R"({{"action":"importVcf","path":{}}})", json_text(missing)),
       missing + " not found"},
      {fmt::format(R"({{"action":"importMsg","path":{}}})", json_text(missing)),
       missing + " not found"},
      {fmt::format(R"({{"action":"exportCsv","path":{},"folder":424242}})", json_text(out)),
       "bad parameters: no such folder 424242"},
  };
  for (const auto& [args, expected] : cases) {
    EXPECT_EQ(run(session, "file.openExport", args), expected) << args;
  }
  const std::string damaged =
      run(session, "file.openExport",
          fmt::format(R"({{"action":"importIcs","path":{}}})", json_text(broken)));
  EXPECT_NE(damaged.find("VCALENDAR"), std::string::npos) << damaged;
  const std::string unwritable =
      run(session, "file.openExport",
          fmt::format(R"({{"action":"exportVcf","path":{}}})",
                      json_text((scratch / "no" / "such" / "dir.vcf").string())));
  EXPECT_NE(unwritable.find((scratch / "no" / "such").string()), std::string::npos) << unwritable;
}

}  // namespace
}  // namespace qm::engine
