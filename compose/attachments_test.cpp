#include "compose/attachments.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "base/testing/python.h"
#include "base/unicode.h"
#include "compose/testing/doc_notation.h"

namespace qm::compose {
namespace {

TEST(Attachments, Adding) {
  ComposeWindow w;
  for (int i = 0; i < 499; ++i) w.attachments.push_back({"f", "text/plain", ""});
  EXPECT_EQ(add_attachment(w, "C:\\Users\\me\\Report.PDF", std::nullopt, "x"), 499u);
  EXPECT_EQ(w.attachments.back().filename, "Report.PDF");
  EXPECT_EQ(w.attachments.back().mime_type, "application/pdf");
  EXPECT_TRUE(w.dirty);
  EXPECT_EQ(add_attachment(w, "more.txt", std::nullopt, "x").error().message,
            "too many attachments");
  EXPECT_EQ(w.attachments.size(), 500u);
}

TEST(Attachments, GivenTypesAreUsedWhenValid) {
  struct Case {
    const char* given;
    const char* expected;
  };
  const Case cases[] = {
      {"  Image/PNG ", "image/png"},
      {"text", "text/plain"},  // no slash: from the name
      {"text/plain/x", "text/plain"},
      {"application/vnd.ms-excel.sheet.macroEnabled.12",
       "application/vnd.ms-excel.sheet.macroenabled.12"},
      {"te xt/plain", "text/plain"},
  };
  for (const auto& c : cases) {
    ComposeWindow w;
    ASSERT_TRUE(add_attachment(w, "notes.txt", std::string_view(c.given), "").has_value());
    EXPECT_EQ(w.attachments[0].mime_type, c.expected) << c.given;
  }
}

TEST(Attachments, FileNamesFromPaths) {
  const std::string long_pdf = std::string(296, 'a') + ".pdf";
  const std::string long_plain(300, 'b');
  const std::string long_extension = std::string(280, 'c') + "." + std::string(17, 'e');
  struct Case {
    std::string path;
    std::string expected;
  };
  const Case cases[] = {
      {"/home/me/notes.txt", "notes.txt"},
      {"dir\\sub/what:is?this.txt", "what_is_this.txt"},
      {" . . ", "attachment"},
      {"name. . ", "name"},
      {"a\x01"
       "b|c*d\"e<f>g",
       "a_b_c_d_e_f_g"},
      {long_pdf, std::string(251, 'a') + ".pdf"},
      {long_plain, std::string(254, 'b')},
      {long_extension, long_extension.substr(0, 254)},
      {std::string(255, 'd'), std::string(255, 'd')},
  };
  for (const auto& c : cases) EXPECT_EQ(file_name_from_path(c.path, "attachment"), c.expected);
}

TEST(Attachments, Renaming) {
  ComposeWindow w;
  ASSERT_TRUE(add_attachment(w, "a.txt", std::nullopt, "").has_value());
  ASSERT_TRUE(add_attachment(w, "b.bin", "application/x-thing", "").has_value());
  ASSERT_TRUE(add_attachment(w, "c", std::nullopt, "").has_value());
  EXPECT_EQ(rename_attachment(w, 0, "a.png"), "a.png");
  EXPECT_EQ(w.attachments[0].mime_type, "image/png");
  EXPECT_EQ(rename_attachment(w, 1, "b.unknownext"), "b.unknownext");
  EXPECT_EQ(w.attachments[1].mime_type, "application/x-thing");
  EXPECT_EQ(rename_attachment(w, 3, "x.txt").error().message, "no such attachment");
  EXPECT_EQ(rename_attachment(w, 9, "  ").error().message, "the new name is empty");
}

TEST(Attachments, ContentIds) {
  ComposeWindow w;
  w.id = 7;
  EXPECT_EQ(unique_image_cid(w), "image001.c7@quillmere.invalid");
  w.inline_images = {{"image002.c7@quillmere.invalid", "", "", ""},
                     {"image003.c7@quillmere.invalid", "", "", ""}};
  EXPECT_EQ(unique_image_cid(w), "image004.c7@quillmere.invalid");
}

// The extension table against the system's list of media types (package media-types).
// The entries below differ from it on purpose.
TEST(Attachments, ExtensionTableAgreesWithTheSystemList) {
  std::ifstream in("/etc/mime.types");
  if (!in) {
    if (base::testing::in_ci()) FAIL() << "/etc/mime.types is missing (package media-types)";
    GTEST_SKIP() << "/etc/mime.types is missing";
  }
  std::map<std::string, std::set<std::string>> system;
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string type, extension;
    if (!(words >> type)) continue;
    while (words >> extension) system[extension].insert(base::ascii_lower(type));
  }
  const std::set<std::string> differ_on_purpose = {
      "bz2", "ical", "log", "mht",  "mhtml", "midi", "msg", "toml", "yaml", "yml",  // not listed
      "c",   "cpp",  "h",   "java", "rs",    "ts",   // source code is sent as plain text
      "dot",                                         // a Word template, not a Graphviz file
      "3mf", "ico",  "mid", "opus", "tgz",   "wav",  // the registered or common type
  };
  const char* const extensions[] = {
      "txt",  "text", "log", "ts",   "rs",   "c",    "h",    "cpp",  "java",  "md",    "markdown",
      "htm",  "html", "css", "csv",  "tsv",  "ics",  "ical", "vcf",  "vcard", "js",    "mjs",
      "py",   "rtf",  "xml", "json", "yaml", "yml",  "toml", "sh",   "sql",   "png",   "jpg",
      "jpeg", "jpe",  "gif", "bmp",  "webp", "svg",  "ico",  "tif",  "tiff",  "heic",  "heif",
      "avif", "emf",  "wmf", "pdf",  "doc",  "dot",  "docx", "dotx", "xls",   "xlsx",  "xlsm",
      "ppt",  "pptx", "odt", "ods",  "odp",  "epub", "msg",  "eml",  "mht",   "mhtml", "zip",
      "gz",   "tgz",  "tar", "bz2",  "xz",   "zst",  "7z",   "rar",  "mp3",   "m4a",   "aac",
      "wav",  "ogg",  "oga", "opus", "flac", "mid",  "midi", "mp4",  "m4v",   "mov",   "avi",
      "mkv",  "webm", "ogv", "mpeg", "mpg",  "ttf",  "otf",  "woff", "woff2", "obj",   "stl",
      "glb",  "gltf", "3mf", "asc",  "pgp",  "p7s",  "p7m",  "cer",  "crt",
  };
  EXPECT_EQ(std::size(extensions), 108u);
  for (const char* e : extensions) {
    const std::string ours = mime_type_for_extension(std::string("file.") + e);
    EXPECT_NE(ours, "application/octet-stream") << e;
    const auto it = system.find(e);
    const bool agrees = it != system.end() && it->second.contains(ours);
    EXPECT_NE(agrees, differ_on_purpose.contains(e)) << e << " " << ours;
  }
  EXPECT_EQ(mime_type_for_extension("Report.PDF"), "application/pdf");
  EXPECT_EQ(mime_type_for_extension("archive."), "application/octet-stream");
  EXPECT_EQ(mime_type_for_extension("noextension"), "application/octet-stream");
}

}  // namespace
}  // namespace qm::compose
