#include "proof/address.h"

#include <gtest/gtest.h>

namespace qm::proof {
namespace {

TEST(Address, RecognisesAddressesPathsAndFileNames) {
  struct Case {
    std::string_view text;
    bool expected;
  };
  const Case cases[] = {
      // Web addresses.
      {"https://example.org/a?b", true},
      {"x://", true},
      {"://", true},
      {"WWW.Example", true},
      {"www.", true},
      {"www", false},
      {"MailTo:bob", true},
      {"mailto", false},
      // E-mail addresses: only the part after the last at sign counts.
      {"bob@example.com", true},
      {"bob@example.zz", false},
      {"bob@localhost", false},
      {"@example.com", false},
      {"a@b@mail.co", true},
      {"a@mail.co@b", false},
      {"bob@report.pdf", false},  // no further rule for a text with an at sign
      // Host names.
      {"bbc.co.uk", true},
      {"crates.io", true},
      {"my-host.test", true},
      {"example.com.", false},
      {"caf\xC3\xA9.com", false},
      {"a..com", false},
      {"Example.COM", true},
      {"example.com:8080/path", true},
      {"go.it", true},  // "it", "in", "me" and "no" are top-level domains
      {"e.g", false},
      {"i.e", false},
      {"a.m", false},
      {"p.m", false},
      // File names.
      {"report.pdf", true},
      {"main.rs", true},
      {"backup.tar", true},
      {"REPORT.PDF", true},
      {".txt", false},
      {"a..txt", false},
      {"report.pdfx", false},
      {"x.c", true},
      // Paths.
      {"/usr/bin", true},
      {"/usr", false},
      {"/", false},
      {"~/notes", true},
      {"./run", true},
      {"../up", true},
      {"\\\\server\\share", true},
      {"C:\\Windows", true},
      {"C:", false},
      {"C:/x", false},
      // Never with white space.
      {"", false},
      {"www.example .com", false},
      {"www.example\xC2\xA0.com", false},
      {"hello", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(looks_like_address(c.text), c.expected) << c.text;
  }
}

TEST(Address, HostNameStopsAtPathAndNeedsKnownDomain) {
  EXPECT_TRUE(is_host_name("example.org/a.b.zz"));
  EXPECT_TRUE(is_host_name("example.org?q"));
  EXPECT_TRUE(is_host_name("example.org#top"));
  EXPECT_FALSE(is_host_name("com"));
  EXPECT_FALSE(is_host_name(".com"));
  EXPECT_FALSE(is_host_name("example.org_"));
  EXPECT_FALSE(is_host_name("example.ORG"));  // callers pass lower case
  EXPECT_TRUE(is_host_name("a-1.b-2.localhost"));
}

}  // namespace
}  // namespace qm::proof
