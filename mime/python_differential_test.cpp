// Parses a corpus with Python's email package (policy default) and with this module and
// compares the part tree, media types, file names, decoded text, subjects, addresses and
// dates; then checks that messages built here parse in Python without defects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "base/testing/python.h"
#include "mime/header_access.h"
#include "mime/message_builder.h"
#include "mime/text_part.h"

namespace qm::mime {
namespace {

namespace fs = std::filesystem;

std::string esc(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::vector<std::string> describe(const MimeMessage& m) {
  std::vector<std::string> out;
  const auto parts = walk_parts(m.root);
  for (size_t i = 0; i < parts.size(); ++i) {
    const MimePart& p = *parts[i];
    out.push_back("part\t" + std::to_string(i) + "\t" + p.content_type.media_type + "\t" +
                  (p.filename ? esc(*p.filename) : "-"));
    if (p.content_type.media_type.starts_with("text/")) {
      if (const auto text = decode_text_part(p)) {
        out.push_back("text\t" + std::to_string(i) + "\t" + esc(*text));
      }
    }
  }
  if (find_header(m.headers, "Subject") != nullptr)
    out.push_back("subject\t" + esc(header_subject(m)));
  for (const char* name : {"From", "To", "Cc"}) {
    for (const Address& a : header_mailboxes(m, name)) {
      for (const Mailbox& mb : address_to_mailboxes(a)) {
        out.push_back(std::string("addr\t") + name + "\t" + (mb.name ? esc(*mb.name) : "-") + "\t" +
                      esc(mb.addr));
      }
    }
  }
  if (const Header* d = find_header(m.headers, "Date")) {
    if (const auto date = parse_mail_date(d->value)) {
      out.push_back("date\t" + std::to_string(date->unix) + "\t" +
                    std::to_string(date->offset_min));
    }
  }
  return out;
}

// Message name to its description lines, from the oracle's output.
std::map<std::string, std::vector<std::string>> split_descriptions(const std::string& text) {
  std::map<std::string, std::vector<std::string>> out;
  std::istringstream in(text);
  std::string line, current;
  while (std::getline(in, line)) {
    if (line.starts_with("== ")) {
      current = line.substr(3);
      out[current];
    } else if (!current.empty()) {
      out[current].push_back(line);
    }
  }
  return out;
}

// The key of a line for the expected-difference table: "part 3", "text 3", "date", ...
std::string line_key(const std::string& line) {
  const size_t tab = line.find('\t');
  const std::string kind = line.substr(0, tab);
  if (kind == "part" || kind == "text") {
    const size_t tab2 = line.find('\t', tab + 1);
    return kind + " " + line.substr(tab + 1, tab2 - tab - 1);
  }
  return kind;
}

struct Expected {
  const char* message;
  const char* key;  // a line key, or "*" for every line of the message
  const char* reason;
};

// Where Python's email package and our rules legitimately differ; our rules hold. Every
// entry must still differ, so the table cannot go stale.
constexpr Expected kExpectedDifferences[] = {
    {"hand-broken-boundary-none", "*",
     "Python keeps a multipart without boundary as one undecoded body; we give it one "
     "text/plain child holding the body"},
    {"hand-broken-boundary-wrong", "*",
     "Python keeps a multipart whose delimiter never occurs as one undecoded body; we give "
     "it one text/plain child"},
    {"hand-broken-boundary-missing-close", "text 2",
     "without a closing delimiter our last part runs to the very end, its final line break "
     "included; Python drops that line break"},
    {"hand-embedded-base64", "*",
     "Python does not undo a transfer encoding on message/rfc822; we decode it and parse the "
     "embedded message"},
    {"hand-encoded-words", "addr",
     "a comment after a bare address gives the display name with us, not with Python"},
    {"hand-addresses-odd", "addr",
     "a comment beside an address gives the display name with us, not with Python"},
    {"hand-latin1-header", "subject",
     "Python shows undecodable header bytes as U+FFFD; we read a header that is not UTF-8 as "
     "windows-1252"},
    {"hand-quoted-printable", "text 0",
     "RFC 2045 transport padding: we drop blanks before a line end and accept blanks between "
     "a soft-break '=' and the line end; Python keeps both"},
    {"hand-flowed", "text 0", "Python does not undo format=flowed"},
    {"hand-missing-charset-8bit", "text 0",
     "without a charset Python decodes as ASCII with U+FFFD; we read valid UTF-8 as UTF-8 "
     "and anything else as windows-1252"},
    {"hand-html-meta-charset", "text 0",
     "Python ignores the charset declared in HTML markup; we sniff the first 2,048 bytes"},
    {"hand-date-two-digit-year-60", "date",
     "Python puts two-digit years 50-68 in 2050-2068; we put every year from 50 in the 1900s"},
};

const Expected* expected(const std::string& message, const std::string& key) {
  for (const Expected& e : kExpectedDifferences) {
    if (message == e.message && (std::string_view(e.key) == "*" || key == e.key)) return &e;
  }
  return nullptr;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PythonDifferential : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!base::testing::python_ready()) GTEST_SKIP() << "no /usr/bin/python3";
    dir_ = fs::temp_directory_path() / ("qm_mime_corpus_" + std::to_string(getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::optional<std::string> oracle(const std::string& calls) {
    return base::testing::run_python("import sys\nsys.path.insert(0, '" +
                                     std::string(QM_TESTDATA_DIR) +
                                     "/mime')\nimport mime_oracle\n" + calls);
  }

  fs::path dir_;
};

TEST_F(PythonDifferential, CorpusParsesAlike) {
  const auto output = oracle("mime_oracle.make('" + dir_.string() + "')\nmime_oracle.describe('" +
                             dir_.string() + "')\n");
  ASSERT_TRUE(output) << "the oracle failed";
  const auto theirs = split_descriptions(*output);
  ASSERT_GE(theirs.size(), 70u);
  std::set<std::pair<std::string, std::string>> seen_expected;
  for (const auto& [name, lines] : theirs) {
    const MimeMessage ours_parsed = parse_message(read_file(dir_ / (name + ".eml")));
    const auto mine = describe(ours_parsed);
    std::multiset<std::string> ours(mine.begin(), mine.end()), python;
    for (const std::string& l : lines) {
      if (!l.starts_with("defect")) python.insert(l);
    }
    std::vector<std::string> only_ours, only_python;
    std::set_difference(ours.begin(), ours.end(), python.begin(), python.end(),
                        std::back_inserter(only_ours));
    std::set_difference(python.begin(), python.end(), ours.begin(), ours.end(),
                        std::back_inserter(only_python));
    for (const auto* side : {&only_ours, &only_python}) {
      for (const std::string& l : *side) {
        const Expected* e = expected(name, line_key(l));
        if (e != nullptr) {
          seen_expected.emplace(e->message, e->key);
        } else {
          ADD_FAILURE() << name << (side == &only_ours ? " ours:   " : " python: ") << l;
        }
      }
    }
  }
  for (const Expected& e : kExpectedDifferences) {
    EXPECT_TRUE(seen_expected.contains({e.message, e.key}))
        << e.message << " " << e.key << " no longer differs: " << e.reason;
  }
}

std::vector<std::pair<std::string, OutgoingMessage>> built_messages() {
  std::vector<std::pair<std::string, OutgoingMessage>> out;
  OutgoingMessage base;
  base.date = DateTime{1700000000, 60};
  base.from = Mailbox{"Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m", "zoe@example.org"};
  base.to = {Mailbox{"Doe, John", "john@example.org"}, Mailbox{std::nullopt, "amy@example.org"},
             Group{"Team \xE2\x9C\x93", {Mailbox{"T", "t@example.org"}}}};
  base.cc = {Mailbox{"Quote \"me\"", "q@example.org"}};
  base.subject =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x80\x94 a fairly long subject line that will need folding "
      "because it goes past the seventy-eight column limit =?";
  base.references = {"a@x", "b@y"};
  base.in_reply_to = {"b@y"};
  base.importance = "high";
  base.extra_headers = {{"X-Quillmere-Submit-DSN", "SUCCESS,FAILURE"}};

  OutgoingMessage plain = base;
  plain.text = "Hello\nThis line is plain.\n";
  out.emplace_back("built-plain", plain);

  OutgoingMessage qp = base;
  qp.text = "Caf\xC3\xA9 \xE2\x82\xAC\nFrom the start\n. dot\ntrailing space \n" +
            std::string(200, 'x') + "\n";
  out.emplace_back("built-quoted-printable", qp);

  OutgoingMessage html = base;
  html.html = "<html><body><p>Hi \xE2\x9C\x93</p></body></html>";
  out.emplace_back("built-html", html);

  OutgoingMessage full = base;
  full.text = "text body\n";
  full.html = "<p>see <img src=\"cid:logo@example\"></p>";
  std::string binary;
  for (int i = 0; i < 5000; ++i) binary += static_cast<char>(i * 31);
  full.attachments = {
      {"logo.png", "image/png", binary, "<logo@example>"},
      {"R\xC3\xA9sum\xC3\xA9 \xE2\x80\x94 final version with a long name.pdf", "application/pdf",
       binary, std::nullopt},
      {"notes.txt", "text/plain; charset=utf-8", "a\nb\n", std::nullopt},
      {"fwd.eml", "message/rfc822", "Subject: inner\r\nFrom: i@example.org\r\n\r\ninner body\r\n",
       std::nullopt},
      {"name with \"quotes\" and =?.bin", "application/octet-stream", "x", std::nullopt},
  };
  out.emplace_back("built-full", full);

  OutgoingMessage empty;
  empty.date = DateTime{0, 0};
  out.emplace_back("built-empty", empty);
  return out;
}

// A non-ASCII attachment name is also written as RFC 2047 words in a quoted "name"
// parameter, as widely read mail programs expect; Python reports that form (the RFC 2231
// "filename" parameter beside it is clean).
bool allowed_defect(const std::string& line) {
  return line == "defect\tInvalidHeaderDefect in Content-Type: encoded word inside quoted string" ||
         line ==
             "defect\tInvalidHeaderDefect in Content-Type: missing trailing whitespace after "
             "encoded-word";
}

TEST_F(PythonDifferential, BuiltMessagesParseWithoutDefects) {
  fs::create_directories(dir_);
  std::map<std::string, std::string> raws;
  for (const auto& [name, message] : built_messages()) {
    const std::string raw = build_message(message);
    raws[name] = raw;
    std::ofstream(dir_ / (name + ".eml"), std::ios::binary) << raw;
  }
  const auto output = oracle("mime_oracle.describe('" + dir_.string() + "')\n");
  ASSERT_TRUE(output) << "the oracle failed";
  const auto theirs = split_descriptions(*output);
  ASSERT_EQ(theirs.size(), raws.size());
  for (const auto& [name, lines] : theirs) {
    std::multiset<std::string> python;
    for (const std::string& l : lines) {
      if (!l.starts_with("defect")) {
        python.insert(l);
      } else if (l.starts_with("defect\t") && !allowed_defect(l)) {
        ADD_FAILURE() << name << ": " << l;
      }
    }
    const auto mine = describe(parse_message(raws[name]));
    EXPECT_EQ(python, std::multiset<std::string>(mine.begin(), mine.end())) << name;
  }
}

}  // namespace
}  // namespace qm::mime
