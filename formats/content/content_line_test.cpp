#include <gtest/gtest.h>

#include "formats/content/component.h"
#include "formats/content/content_line.h"

namespace qm::formats {
namespace {

using Values = std::vector<std::string>;

TEST(ContentLine, Parsing) {
  struct Case {
    std::string line;
    std::string name;
    std::vector<std::pair<std::string, Values>> params;
    std::string value;
    std::optional<std::string> group;
  };
  const Case cases[] = {
      {"DTSTART;TZID=Europe/Berlin:20240101T090000",
       "DTSTART",
       {{"TZID", {"Europe/Berlin"}}},
       "20240101T090000",
       {}},
      {"dtstart;tzid=x:Value", "DTSTART", {{"TZID", {"x"}}}, "Value", {}},
      {"item1.EMAIL;type=INTERNET:a", "EMAIL", {{"TYPE", {"INTERNET"}}}, "a", "item1"},
      {"TEL;HOME;VOICE:123", "TEL", {{"TYPE", {"HOME"}}, {"TYPE", {"VOICE"}}}, "123", {}},
      {"NOTE;quoted-printable:x", "NOTE", {{"ENCODING", {"QUOTED-PRINTABLE"}}}, "x", {}},
      {"PHOTO;b:x", "PHOTO", {{"ENCODING", {"B"}}}, "x", {}},
      {"ATTENDEE;CN=\"Doe, J: x\";ROLE=CHAIR:mailto:x",
       "ATTENDEE",
       {{"CN", {"Doe, J: x"}}, {"ROLE", {"CHAIR"}}},
       "mailto:x",
       {}},
      {"ATTENDEE;CN=\"A\"xyz;ROLE=CHAIR:v",
       "ATTENDEE",
       {{"CN", {"A"}}, {"ROLE", {"CHAIR"}}},
       "v",
       {}},
      {"X;P=a, b ,c:v", "X", {{"P", {"a", "b", "c"}}}, "v", {}},
      {"X;P=\" a \":v", "X", {{"P", {" a "}}}, "v", {}},
      {"X;P=a^nb^'c^^:v", "X", {{"P", {"a\nb\"c^"}}}, "v", {}},
      {"X;;:v", "X", {}, "v", {}},
      {"X; ;:v", "X", {}, "v", {}},
      {"X;=a:v", "X", {{"", {"a"}}}, "v", {}},
      {"DESCRIPTION:a:b;c", "DESCRIPTION", {}, "a:b;c", {}},
  };
  for (const Case& c : cases) {
    const auto line = parse_content_line(c.line);
    ASSERT_TRUE(line) << c.line;
    EXPECT_EQ(line->name, c.name) << c.line;
    EXPECT_EQ(line->value, c.value) << c.line;
    EXPECT_EQ(line->group, c.group) << c.line;
    ASSERT_EQ(line->params.size(), c.params.size()) << c.line;
    for (size_t i = 0; i < c.params.size(); ++i) {
      EXPECT_EQ(line->params[i].name, c.params[i].first) << c.line;
      EXPECT_EQ(line->params[i].values, c.params[i].second) << c.line;
    }
  }
  for (const char* refused : {"NAME", ":value", "X;CN=\"open:v", "X;Y=a", "X;Y=\"a\""}) {
    EXPECT_FALSE(parse_content_line(refused)) << refused;
  }
}

TEST(ContentLine, ParameterAndValueLimits) {
  std::string line = "X";
  for (int i = 0; i < 70; ++i) line += ";P" + std::to_string(i) + "=v";
  line += ";Q=";
  for (int i = 0; i < 70; ++i) line += (i ? "," : "") + std::to_string(i);
  line += ":v";
  const auto parsed = parse_content_line(line);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->params.size(), kMaxParamsPerLine);
  const auto many = parse_content_line("X;Q=" + line.substr(line.find(";Q=") + 3));
  ASSERT_TRUE(many);
  EXPECT_EQ(many->params[0].values.size(), kMaxValuesPerParam);
}

TEST(ContentLine, FoldsAt75OctetsWithoutSplittingCharacters) {
  std::string out;
  write_content_line({"X", {}, std::string(198, 'a'), {}}, out);  // 200 octets unfolded
  EXPECT_EQ(out.substr(0, 77), "X:" + std::string(73, 'a') + "\r\n");
  size_t pos = 0;
  std::vector<size_t> lengths;
  while (pos < out.size()) {
    const size_t end = out.find("\r\n", pos);
    lengths.push_back(end - pos);
    pos = end + 2;
  }
  EXPECT_EQ(lengths, (std::vector<size_t>{75, 75, 52}));

  out.clear();
  write_content_line({"X", {}, std::string(73, 'a'), {}}, out);
  EXPECT_EQ(out, "X:" + std::string(73, 'a') + "\r\n");  // exactly 75: not folded

  out.clear();
  write_content_line({"X", {}, std::string(72, 'a') + "\xE2\x82\xAC", {}}, out);
  EXPECT_EQ(out, "X:" + std::string(72, 'a') + "\r\n \xE2\x82\xAC\r\n");
}

TEST(ContentLine, WritesGroupsAndEscapedParametersThatReadBack) {
  ContentLine line{"ATTENDEE", {{"CN", {"Doe, \"J\""}}, {"X", {"a", "b"}}}, "mailto:x", "g1"};
  std::string out;
  write_content_line(line, out);
  EXPECT_EQ(out, "g1.ATTENDEE;CN=\"Doe, ^'J^'\";X=a,b:mailto:x\r\n");
  const auto back = parse_content_line(out.substr(0, out.size() - 2));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->params[0].values[0], "Doe, \"J\"");
  EXPECT_EQ(back->group, "g1");
}

TEST(Components, NestingAndRecovery) {
  const auto top = parse_components(
      "X-BEFORE:dropped\r\nBEGIN:vcalendar\r\nBEGIN:VEVENT\r\nSUMMARY:a\r\nEND:VTODO\r\n"
      "END:VCALENDAR\r\nBEGIN:VCARD\r\nFN:x\r\n");
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].name, "VCALENDAR");
  ASSERT_EQ(top[0].components.size(), 1u);
  EXPECT_EQ(top[0].components[0].name, "VEVENT");
  EXPECT_EQ(top[0].components[0].properties[0].value, "a");
  EXPECT_EQ(top[1].name, "VCARD");  // unterminated, kept
  EXPECT_EQ(property_text(top[1], "fn"), "x");
}

TEST(Components, DepthAndPropertyLimits) {
  std::string text;
  for (int i = 0; i < 17; ++i) text += "BEGIN:L" + std::to_string(i) + "\n";
  text += "X:deep\n";
  for (int i = 16; i >= 0; --i) text += "END:L" + std::to_string(i) + "\n";
  text += "BEGIN:AFTER\nEND:AFTER\n";
  const auto top = parse_components(text);
  ASSERT_EQ(top.size(), 2u);
  const Component* c = &top[0];
  int depth = 1;
  while (!c->components.empty()) {
    c = &c->components[0];
    ++depth;
  }
  EXPECT_EQ(depth, 16);
  EXPECT_TRUE(c->properties.empty());
  EXPECT_EQ(top[1].name, "AFTER");

  std::string many = "BEGIN:X\n";
  for (int i = 0; i < 10005; ++i) many += "P:" + std::to_string(i) + "\n";
  EXPECT_EQ(parse_components(many)[0].properties.size(), kMaxPropertiesPerComponent);
}

TEST(Components, WritesSeventeenLevelsOfADeeperTree) {
  Component root{"L0", {}, {}};
  Component* c = &root;
  for (int i = 1; i < 20; ++i) {
    c->components.push_back({"L" + std::to_string(i), {}, {}});
    c = &c->components.back();
  }
  std::string out;
  write_component(root, out);
  EXPECT_NE(out.find("BEGIN:L16\r\n"), std::string::npos);
  EXPECT_EQ(out.find("BEGIN:L17"), std::string::npos);
  const auto back = parse_components(out);
  ASSERT_EQ(back.size(), 1u);
}

}  // namespace
}  // namespace qm::formats
