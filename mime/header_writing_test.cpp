#include "mime/header_writing.h"

#include <gtest/gtest.h>

#include "mime/header_params.h"

namespace qm::mime {
namespace {

TEST(FoldHeader, Table) {
  const std::string hundred(100, 'x');
  std::string words;
  for (int i = 0; i < 20; ++i) words += "word" + std::to_string(i) + " ";
  words.pop_back();
  struct Case {
    std::string name, value, out;
  };
  const Case cases[] = {
      {"Subject", "", "Subject: "},
      {"Subject", " lead", "Subject: lead"},
      {"Subject", "  two", "Subject:  two"},
      {"Subject", hundred, "Subject: " + hundred},
      {"Subject", "a\r\nb", "Subject: a  b"},
      {"Subject", "trail  ", "Subject: trail  "},
      {"Subject", std::string(69, 'x'), "Subject: " + std::string(69, 'x')},
      {"Subject", "a " + std::string(68, 'x'), "Subject: a\r\n " + std::string(68, 'x')},
      {"Subject", "a " + std::string(67, 'x'), "Subject: a " + std::string(67, 'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(fold_header(c.name, c.value, 78), c.out) << c.value;

  const std::string folded = fold_header("Subject", words, 78);
  size_t start = 0;
  for (;;) {
    const size_t end = folded.find("\r\n", start);
    const std::string line =
        folded.substr(start, end == std::string::npos ? std::string::npos : end - start);
    EXPECT_LE(line.size(), 78u) << line;
    EXPECT_TRUE(start == 0 || line[0] == ' ') << line;
    if (end == std::string::npos) break;
    start = end + 2;
  }
  // Unfolding gives the value back.
  std::string unfolded = folded;
  for (size_t p; (p = unfolded.find("\r\n")) != std::string::npos;) unfolded.erase(p, 2);
  EXPECT_EQ(unfolded, "Subject: " + words);
  // Width counts characters, not bytes.
  const std::string umlauts = "\xC3\xBC" + std::string(30, 'u') + " " + std::string(36, 'x');
  EXPECT_EQ(fold_header("Subject", umlauts, 78).find("\r\n"), std::string::npos);
}

TEST(FormatParam, Table) {
  struct Case {
    std::string name, value, out;
  };
  const Case cases[] = {
      {"charset", "utf-8", "charset=utf-8"},
      {"type", "text/html", "type=\"text/html\""},
      {"name", "my file.txt", "name=\"my file.txt\""},
      {"name", "", "name=\"\""},
      {"name", "a=?b", "name*=utf-8''a%3D%3Fb"},
      {"other", "a=?b", "other=\"a=?b\""},
      {"filename",
       "\xC3\x9C"
       "ber.txt",
       "filename*=utf-8''%C3%9Cber.txt"},
      {"name", "q\"b\\", "name=\"q\\\"b\\\\\""},
      {"name", std::string(61, 'a'), "name*0=\"" + std::string(60, 'a') + "\"; name*1=\"a\""},
  };
  for (const Case& c : cases) EXPECT_EQ(format_param(c.name, c.value), c.out) << c.value;

  std::string euros;
  for (int i = 0; i < 30; ++i) euros += "\xE2\x82\xAC";
  const std::string ext = format_param("filename", euros);
  EXPECT_TRUE(ext.starts_with("filename*0*=utf-8''%E2%82%AC")) << ext;
  EXPECT_NE(ext.find("; filename*1*=%E2%82%AC"), std::string::npos) << ext;
  // No segment splits a character: each holds whole groups of three escapes.
  size_t pos = 0;
  while ((pos = ext.find("*=", pos)) != std::string::npos) {
    pos += 2;
    if (ext.compare(pos, 7, "utf-8''") == 0) pos += 7;
    const size_t end = std::min(ext.find(';', pos), ext.size());
    EXPECT_EQ((end - pos) % 9, 0u);
    EXPECT_LE(end - pos, 60u);
  }
}

TEST(FormatParam, ReadsBackThroughTheParameterParser) {
  const std::string values[] = {
      "utf-8",
      "text/html",
      "",
      "  spaced  ",
      "quote \" and \\ backslash",
      "semi;colon",
      "caf\xC3\xA9",
      "=?utf-8?q?x?=",
      std::string(150, 'x'),
      "tab\there",
      "line\r\nbreak",
      "\xE2\x82\xAC plain and \xC3\xA9 " + std::string(70, 'y'),
      // Longer than 256 sections of 60 characters.
      [] {
        std::string days;
        for (int i = 0; i < 2000; ++i) days += "\xE6\x97\xA5";
        return days;
      }(),
      std::string(20'000, 'z') + " z",
  };
  for (const std::string& value : values) {
    for (const char* name : {"name", "filename", "boundary"}) {
      const HeaderParams hp = parse_header_params("x; " + format_param(name, value));
      ASSERT_EQ(hp.params.size(), 1u) << value;
      EXPECT_EQ(hp.params[0].first, name);
      EXPECT_EQ(hp.params[0].second, value) << format_param(name, value);
    }
  }
}

TEST(HeaderLines, WritesEachLineWithCrLf) {
  EXPECT_EQ(headers_to_text({{"A", "1"}, {"B", ""}}), "A: 1\r\nB: \r\n");
  EXPECT_EQ(flatten_line_breaks("a\r\nb\nc\rd"), "a  b c d");
}

}  // namespace
}  // namespace qm::mime
