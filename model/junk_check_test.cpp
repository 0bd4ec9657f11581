#include "model/junk_check.h"

#include <gtest/gtest.h>

#include "model/mail_from_mime.h"

namespace qm::model {
namespace {

using Keys = std::vector<std::string>;

// A hand-written message as the junk filter sees it after download.
MailItem message(const std::string& headers, const std::string& body = "Hello there.\n") {
  const std::string raw = headers + "\n" + body;
  return mail_item_from_mime(mime::parse_message(raw), raw, base::DateTime{1'700'000'000, 0});
}

const std::string kClean =
    "From: Ann <ann@example.com>\nTo: me@example.org\nDate: Mon, 1 Jan 2024 10:00:00 +0000\n"
    "Message-ID: <1@example.com>\nSubject: Lunch on Friday\n";

Keys keys_of(const std::vector<JunkSignal>& signals) {
  Keys keys;
  for (const JunkSignal& s : signals) keys.push_back(s.key);
  return keys;
}

std::string links(size_t n, std::string_view host = "example.com") {
  std::string out;
  for (size_t i = 0; i < n; ++i)
    out += "see https://" + std::string(host) + "/" + std::to_string(i) + "\n";
  return out;
}

TEST(JunkSignals, EachSignalOnAHandWrittenMessage) {
  const struct {
    const char* name;
    std::string headers;
    std::string body;
    bool has_message_id;
    Keys keys;
    int32_t score;
  } cases[] = {
      {"clean", kClean, "Hello there.\n", true, {}, 0},
      {"nothing at all",
       "X-Empty: 1\n",
       "",
       false,
       {"no-sender", "no-message-id", "no-date", "no-recipients", "empty-subject"},
       6},
      {"reply to another domain",
       kClean + "Reply-To: pay@other.net\n",
       "hi\n",
       true,
       {"reply-to-mismatch"},
       2},
      {"reply to a subdomain", kClean + "Reply-To: x@mail.example.com\n", "hi\n", true, {}, 0},
      {"sender in a subdomain of the reply domain",
       "From: a@eu.example.com\nTo: me@x.org\nDate: Mon, 1 Jan 2024 10:00:00 +0000\n"
       "Subject: s\nReply-To: b@example.com\n",
       "hi\n",
       true,
       {},
       0},
      {"name shows another address",
       "From: \"service@bank.com\" <x@evil.net>\nTo: me@x.org\n"
       "Date: Mon, 1 Jan 2024 10:00:00 +0000\nSubject: s\n",
       "hi\n",
       true,
       {"display-name-spoof"},
       3},
      {"name shows the sender itself",
       "From: \"ANN@example.com\" <ann@example.com>\nTo: me@x.org\n"
       "Date: Mon, 1 Jan 2024 10:00:00 +0000\nSubject: s\n",
       "hi\n",
       true,
       {},
       0},
      {"name holds an at sign without dotted domain",
       "From: \"ann@home\" <ann@example.com>\nTo: me@x.org\n"
       "Date: Mon, 1 Jan 2024 10:00:00 +0000\nSubject: s\n",
       "hi\n",
       true,
       {},
       0},
      {"numeric sender domain",
       "From: a@[10.0.0.1]\nTo: me@x.org\nDate: Mon, 1 Jan 2024 10:00:00 +0000\nSubject: s\n",
       "hi\n",
       true,
       {"suspicious-domain"},
       2},
      {"shouting",
       "From: a@x.org\nTo: me@x.org\nDate: Mon, 1 Jan 2024 10:00:00 +0000\n"
       "Subject: WIN BIG NOW!! REALLY! $$\n",
       "hi\n",
       true,
       {"all-caps-subject", "shouting-subject"},
       3},
      {"eleven links", kClean, links(11), true, {}, 0},
      {"twelve links", kClean, links(12), true, {"many-links"}, 2},
      {"twenty-five links", kClean, links(25), true, {"many-links"}, 3},
      {"numeric link", kClean, "go to http://999.1.22.3/login\n", true, {"ip-link"}, 3},
      {"four-digit group", kClean, "go to http://1000.1.2.3/\n", true, {}, 0},
      {"four phrases",
       kClean,
       "Act now! You have won. Claim your prize. Cash bonus.\n",
       true,
       {"spam-phrases"},
       6},
  };
  for (const auto& c : cases) {
    const std::vector<JunkSignal> signals =
        junk_signals(message(c.headers, c.body), c.has_message_id);
    EXPECT_EQ(keys_of(signals), c.keys) << c.name;
    int32_t score = 0;
    for (const JunkSignal& s : signals) score += s.points;
    EXPECT_EQ(score, c.score) << c.name;
  }
}

TEST(JunkSignals, Details) {
  const MailItem spoof = message(
      "From: \"Service <Help@Bank.com>\" <x@evil.net>\nReply-To: r@Other.NET\nTo: me@x.org\n"
      "Date: Mon, 1 Jan 2024 10:00:00 +0000\nSubject: s\n");
  const std::vector<JunkSignal> signals = junk_signals(spoof, true);
  ASSERT_EQ(signals.size(), 2u);
  EXPECT_EQ(signals[0].detail, "Replies go to other.net, not the sender's domain evil.net.");
  EXPECT_EQ(signals[1].detail,
            "The sender's name shows help@bank.com but the address is x@evil.net.");

  const MailItem phrases = message(kClean, "once in a lifetime, ORDER NOW, act now, cheap meds\n");
  const std::vector<JunkSignal> p = junk_signals(phrases, true);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].detail, "Typical junk phrases: act now, order now, once in a lifetime.");
  EXPECT_EQ(junk_signals(message(kClean, links(12)), true)[0].detail, "The message has 12 links.");
}

TEST(JunkSignals, CapitalLetterShare) {
  const struct {
    const char* subject;
    bool fires;
  } cases[] = {
      {"ABCDEFGHIJKL", true}, {"ABCDEFG", false},  // seven letters are too few
      {"ABCDEFGh", true},                          // 70 >= 64
      {"ABCDEFgh", false},                         // 60 < 64
      {"ÄÖÜ ÉÈ ÇÑ Ø!", true}, {"A1B2C3D4 E5F6G7", false},
  };
  for (const auto& c : cases) {
    MailItem item = message(kClean);
    item.subject = c.subject;
    const Keys keys = keys_of(junk_signals(item, true));
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "all-caps-subject") != keys.end(), c.fires)
        << c.subject;
  }
}

TEST(JunkSignals, LinksCountTheLargerBodyAndFallBackOnThePreview) {
  MailItem item = message(kClean);
  item.body.text = links(12);
  item.body.html = links(12);
  EXPECT_EQ(junk_signals(item, true)[0].points, 2);  // the same links in both count 12
  item.body.text.reset();
  item.body.html.reset();
  item.preview = "http://1.2.3.4 http://x.org";
  EXPECT_EQ(keys_of(junk_signals(item, true)), Keys{"ip-link"});
}

TEST(HasIpLink, HostForms) {
  const struct {
    const char* text;
    bool want;
  } cases[] = {
      {"http://1.2.3.4", true},        {"https://999.999.999.999/x", true},
      {"http://1.2.3.4:8080/", true},  {"http://1.2.3.4?q", true},
      {"http://1.2.3", false},         {"http://1.2.3.4.5", false},
      {"http://1..3.4", false},        {"http://1234.2.3.4", false},
      {"http://1.2.3.4\tmore", false},  // a tab does not end the host
      {"ftp://1.2.3.4", false},        {"http://x.org then https://10.0.0.1/", true},
  };
  for (const auto& c : cases) EXPECT_EQ(has_ip_link(c.text), c.want) << c.text;
}

TEST(SenderDomainWarning, Kinds) {
  const struct {
    const char* address;
    std::optional<std::string> want;
  } cases[] = {
      {"a@xn--pple-43d.com",
       "The sender's domain uses an encoded international name that may imitate another domain."},
      {"a@xn--a-b-c-d-e.com",
       "The sender's domain uses an encoded international name that may imitate another domain."},
      {"a@\u0430pple.com",
       "The sender's domain contains characters that may imitate a familiar domain."},
      {"a@[192.168.0.1]",
       "The sender's address uses a numeric IP address instead of a domain name."},
      {"a@1.2.3.4444", "The sender's address uses a numeric IP address instead of a domain name."},
      {"a@my-very-long-bank-name.com",
       "The sender's domain name is unusually long and hyphenated."},
      {"a@my-bank-name.com", std::nullopt},
      {"a@1.2.3", std::nullopt},
      {"no at sign", std::nullopt},
      {"a@example.com.", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(sender_domain_warning(c.address), c.want) << c.address;
}

TEST(JunkListMatch, EntriesCoverDomainsSubdomainsOrWholeAddresses) {
  const std::vector<std::string> list = {"@example.com", "boss@corp.org"};
  const struct {
    const char* address;
    std::optional<std::string> want;
  } cases[] = {
      {"a@example.com", "@example.com"},  {"a@mail.EXAMPLE.com", "@example.com"},
      {"a@badexample.com", std::nullopt}, {"<Boss@Corp.org>", "boss@corp.org"},
      {"boss2@corp.org", std::nullopt},   {"  ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(address_list_match(list, c.address), c.want) << c.address;
}

TEST(JunkVerdict, ListsDecideInOrder) {
  JunkSettings settings;
  settings.safe_senders = {"ann@example.com"};
  settings.blocked_senders = {"@example.com", "spam@x.org"};
  settings.safe_recipients = {"@lists.example.org"};
  settings.blocked_tlds = {"zip"};
  settings.blocked_encodings = {"koi8-r"};
  JunkCheckContext ctx;
  ctx.has_message_id = true;

  const struct {
    const char* name;
    std::string headers;
    JunkLevel level;
    std::vector<std::string> charsets;
    std::optional<std::string> list_post;
    std::vector<std::string> contacts;
    JunkReason reason;
    std::optional<std::string> entry;
    bool junk;
  } cases[] = {
      {"safe beats blocked",
       kClean,
       JunkLevel::High,
       {},
       {},
       {},
       JunkReason::SafeSender,
       "ann@example.com",
       false},
      {"blocked even without filtering",
       "From: bob@example.com\n",
       JunkLevel::NoFiltering,
       {},
       {},
       {},
       JunkReason::BlockedSender,
       "@example.com",
       true},
      {"safe recipient",
       "From: spam@x.org\nCc: team@lists.example.org\n",
       JunkLevel::High,
       {},
       {},
       {},
       JunkReason::SafeRecipient,
       "@lists.example.org",
       false},
      {"list posting address",
       "From: spam@x.org\n",
       JunkLevel::SafeListsOnly,
       {},
       "team@lists.example.org",
       {},
       JunkReason::SafeRecipient,
       "@lists.example.org",
       false},
      {"contact",
       "From: Spam@X.org\n",
       JunkLevel::High,
       {},
       {},
       {"spam@x.org"},
       JunkReason::Contact,
       std::nullopt,
       false},
      {"blocked tld",
       "From: a@shop.ZIP\n",
       JunkLevel::Low,
       {},
       {},
       {},
       JunkReason::BlockedTld,
       "zip",
       true},
      {"blocked encoding without sender",
       "To: me@x.org\n",
       JunkLevel::Low,
       {"\"KOI8-R\""},
       {},
       {},
       JunkReason::BlockedEncoding,
       "koi8-r",
       true},
      {"safe lists only",
       "From: a@b.org\n",
       JunkLevel::SafeListsOnly,
       {},
       {},
       {},
       JunkReason::NotOnSafeLists,
       std::nullopt,
       true},
      {"no filtering",
       "From: a@b.org\n",
       JunkLevel::NoFiltering,
       {},
       {},
       {},
       JunkReason::Clean,
       std::nullopt,
       false},
  };
  for (const auto& c : cases) {
    settings.level = c.level;
    JunkCheckContext context = ctx;
    context.charsets = c.charsets;
    context.list_post = c.list_post;
    context.contact_addresses = c.contacts;
    const JunkVerdict v = junk_verdict(settings, message(c.headers), context);
    EXPECT_EQ(v.reason, c.reason) << c.name;
    EXPECT_EQ(v.entry, c.entry) << c.name;
    EXPECT_EQ(v.junk, c.junk) << c.name;
    EXPECT_EQ(v.score, 0) << c.name;
    EXPECT_TRUE(v.signals.empty()) << c.name;
  }
}

TEST(JunkVerdict, ScoreAgainstTheLevelThreshold) {
  JunkSettings settings;
  settings.trust_contacts = false;
  const MailItem bare = message("X-Empty: 1\n", "");
  for (const auto& [level, junk] : {std::pair{JunkLevel::Low, false}, {JunkLevel::High, true}}) {
    settings.level = level;
    const JunkVerdict v = junk_verdict(settings, bare, JunkCheckContext{});
    EXPECT_EQ(v.score, 6);
    EXPECT_EQ(v.junk, junk);
    EXPECT_EQ(v.reason, junk ? JunkReason::Score : JunkReason::Clean);
    EXPECT_EQ(v.signals.size(), 5u);
  }
  EXPECT_EQ(junk_reason_name(JunkReason::NotOnSafeLists), "notOnSafeLists");
}

}  // namespace
}  // namespace qm::model
