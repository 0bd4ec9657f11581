// The JMAP client against Cyrus on loopback http (credentials in the clear are allowed for
// this server alone): discovery, mailboxes and identities, e-mails after deliveries and
// their changes, keywords, import, blobs byte for byte, and submission relayed by Cyrus to
// the aiosmtpd peer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/json_value_writer.h"
#include "net/jmap/blob.h"
#include "net/jmap/mail_methods.h"
#include "net/jmap/submission.h"
#include "net/testing/cyrus.h"
#include "net/testing/fake_http.h"
#include "net/testing/peer_process.h"

namespace qm::net::jmap {
namespace {

using testing::Cyrus;
using testing::PeerProcess;
using testing::ScratchDir;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class CyrusJmapTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    relay_dir_ = new ScratchDir();
    relay_ = new std::optional<PeerProcess>(
        PeerProcess::start({testing::kPython, "-B", testing::peer_script("smtp_peer.py"), "--out",
                            relay_dir_->path()}));
    uint16_t relay_port = 0;
    if (*relay_) {
      using namespace std::chrono_literals;
      if (auto line = (*relay_)->wait_for_line("PORT ", 20s))
        relay_port = testing::port_from_line(*line);
    }
    cyrus_ = new Cyrus(relay_port);
  }
  static void TearDownTestSuite() {
    delete cyrus_;
    delete relay_;
    delete relay_dir_;
  }
  void SetUp() override {
    QM_REQUIRE_PEER(testing::kCyrusMaster);
    QM_REQUIRE_PEER(testing::kPython);
    ASSERT_TRUE(cyrus_->started());
    // The INBOX exists once something was delivered.
    static const bool delivered = cyrus_->deliver("Subject: first\r\n\r\nfirst\r\n");
    ASSERT_TRUE(delivered);
    const HttpSettings settings = testing::loopback_http_settings(Duration{20, 0});
    auto fetched = jmap_fetch_session(cyrus_->base_url(),
                                      JmapPassword{Cyrus::kUser, Cyrus::kPassword}, settings);
    ASSERT_TRUE(fetched.has_value()) << format_net_error(fetched.error());
    session_.emplace(std::move(*fetched));
  }

  std::string mailbox_with_role(std::string_view role) {
    auto boxes = jmap_mailbox_get(*session_);
    EXPECT_TRUE(boxes.has_value());
    if (!boxes) return {};
    for (const JmapMailbox& box : boxes->mailboxes) {
      if (box.role == role) return box.id;
    }
    return {};
  }
  std::vector<std::string> ids_in(const std::string& mailbox) {
    auto q = jmap_email_query(*session_, base::JsonObject{{"inMailbox", mailbox}},
                              base::JsonArray{}, 0, 500);
    EXPECT_TRUE(q.has_value());
    return q ? q->ids : std::vector<std::string>{};
  }

  static inline ScratchDir* relay_dir_ = nullptr;
  static inline std::optional<PeerProcess>* relay_ = nullptr;
  static inline Cyrus* cyrus_ = nullptr;
  std::optional<JmapSession> session_;
};

TEST_F(CyrusJmapTest, DiscoveryMailboxesAndIdentities) {
  EXPECT_EQ(session_->account_id, Cyrus::kUser);
  EXPECT_EQ(session_->api_url, cyrus_->base_url() + "/jmap/");
  auto boxes = jmap_mailbox_get(*session_);
  ASSERT_TRUE(boxes.has_value()) << format_net_error(boxes.error());
  std::map<std::string, std::optional<std::string>> roles;
  for (const JmapMailbox& box : boxes->mailboxes) roles[box.name] = box.role;
  EXPECT_EQ(roles["Inbox"], "inbox");
  EXPECT_EQ(roles["Drafts"], "drafts");
  EXPECT_EQ(roles["Sent"], "sent");
  EXPECT_EQ(jmap_role_to_folder_role(roles["Sent"].value_or("")), model::FolderRole::SentItems);
  auto identities = jmap_identity_get(*session_);
  ASSERT_TRUE(identities.has_value()) << format_net_error(identities.error());
  ASSERT_FALSE(identities->empty());
  EXPECT_FALSE(identities->front().id.empty());
}

TEST_F(CyrusJmapTest, ChangesAfterDeliveriesAndKeywords) {
  auto before = jmap_email_get(*session_, {}, {"id"});
  ASSERT_TRUE(before.has_value()) << format_net_error(before.error());
  ASSERT_TRUE(cyrus_->deliver("Subject: two\r\n\r\ntwo\r\n"));
  ASSERT_TRUE(cyrus_->deliver("Subject: three\r\n\r\nthree\r\n"));
  auto changes = jmap_changes(*session_, "Email", before->state, 500);
  ASSERT_TRUE(changes.has_value()) << format_net_error(changes.error());
  ASSERT_EQ(changes->created.size(), 2u);
  EXPECT_EQ(changes->old_state, before->state);

  const std::string inbox = mailbox_with_role("inbox");
  const auto ids = ids_in(inbox);
  for (const std::string& id : changes->created)
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end());
  auto emails = jmap_email_get(*session_, changes->created,
                               {"id", "blobId", "mailboxIds", "keywords", "size", "receivedAt"});
  ASSERT_TRUE(emails.has_value());
  ASSERT_EQ(emails->emails.size(), 2u);
  EXPECT_NE(emails->emails[0].find("blobId"), nullptr);

  const std::string id = changes->created.front();
  auto set =
      jmap_email_set(*session_, {}, {{id, base::JsonObject{{"keywords/$flagged", true}}}}, {});
  ASSERT_TRUE(set.has_value()) << format_net_error(set.error());
  EXPECT_EQ(set->updated, std::vector<std::string>{id});
  auto later = jmap_changes(*session_, "Email", changes->new_state, std::nullopt);
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ(later->updated, std::vector<std::string>{id});
  auto flagged = jmap_email_get(*session_, {id}, {"keywords"});
  ASSERT_TRUE(flagged.has_value());
  EXPECT_EQ(base::to_json(*flagged->emails.at(0).find("keywords")).value_or(""),
            R"({"$flagged":true})");
}

TEST_F(CyrusJmapTest, ImportAndBlobsByteForByte) {
  std::string message = "From: a@x.test\r\nSubject: imported\r\nMessage-ID: <imp1@x.test>\r\n\r\n";
  for (int i = 0; i < 2000; ++i) message += "line " + std::to_string(i) + " caf\xC3\xA9\r\n";
  auto blob = jmap_upload(*session_, message, "message/rfc822");
  ASSERT_TRUE(blob.has_value()) << format_net_error(blob.error());
  EXPECT_EQ(jmap_download(*session_, *blob, "message.eml", "message/rfc822"), message);

  const std::string inbox = mailbox_with_role("inbox");
  auto id = jmap_email_import(*session_, *blob, {inbox}, {"$seen"});
  ASSERT_TRUE(id.has_value()) << format_net_error(id.error());
  auto email = jmap_email_get(*session_, {*id}, {"blobId", "keywords"});
  ASSERT_TRUE(email.has_value());
  const std::string* stored_blob = email->emails.at(0).find("blobId")->as_string();
  ASSERT_NE(stored_blob, nullptr);
  EXPECT_EQ(jmap_download(*session_, *stored_blob, "message.eml", "message/rfc822"), message);
  EXPECT_EQ(jmap_email_import(*session_, "no-such-blob", {inbox}, {}).error().kind,
            NetErrorKind::Jmap);
}

TEST_F(CyrusJmapTest, SubmissionRelayedToTheSmtpPeer) {
  auto identities = jmap_identity_get(*session_);
  ASSERT_TRUE(identities.has_value() && !identities->empty());
  const std::string drafts = mailbox_with_role("drafts");
  const std::string sent = mailbox_with_role("sent");
  ASSERT_FALSE(drafts.empty());
  ASSERT_FALSE(sent.empty());
  const std::string body =
      "From: alice@localhost\r\nTo: bob@x.test\r\nSubject: relayed\r\n"
      "Message-ID: <sub1@localhost>\r\n\r\nhello over JMAP\r\n";
  auto result = jmap_submit_message(*session_, identities->front().id,
                                    "X-Quillmere-Submit-Save-Sent: Sent\r\n" + body, drafts, sent,
                                    JmapEnvelope{"alice@localhost", {"bob@x.test"}});
  ASSERT_TRUE(result.has_value()) << format_net_error(result.error());
  const std::string relayed = relay_dir_->path() + "/1.eml";
  for (int i = 0; i < 100 && !std::filesystem::exists(relayed); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_NE(read_file(relayed).find("hello over JMAP"), std::string::npos);
  const auto in_sent = ids_in(sent);
  EXPECT_NE(std::find(in_sent.begin(), in_sent.end(), result->email_id), in_sent.end());
  EXPECT_TRUE(ids_in(drafts).empty());

  // The relay refuses the recipient: the submission fails and takes its draft away.
  auto refused = jmap_submit_message(*session_, identities->front().id, body, drafts, sent,
                                     JmapEnvelope{"alice@localhost", {"eve@reject.test"}});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind, NetErrorKind::Jmap) << format_net_error(refused.error());
  EXPECT_TRUE(ids_in(drafts).empty());
}

}  // namespace
}  // namespace qm::net::jmap
