#include "net/imap/client.h"

#include <gtest/gtest.h>

#include "base/log.h"
#include "net/imap/mailbox_commands.h"
#include "net/imap/session.h"
#include "net/testing/fake_imap.h"

namespace qm::net::imap {
namespace {

using namespace std::string_literals;
using testing::FakeImapServer;
using testing::on;
using testing::on_line;
using testing::pause_ms;
using testing::read_bytes;
using testing::send;

constexpr const char* kGreeting = "* OK [CAPABILITY IMAP4rev1] ready\r\n";

ImapClient connect_to(const FakeImapServer& server, Duration timeout = {5, 0}) {
  auto c = imap_connect("127.0.0.1", server.port(), model::Security::None, server.options(timeout));
  EXPECT_TRUE(c.has_value()) << (c ? "" : format_net_error(c.error()));
  return c ? std::move(*c) : ImapClient{};
}

NetError error_of(const std::expected<CommandOutcome, NetError>& r) {
  EXPECT_FALSE(r.has_value());
  return r ? NetError{} : r.error();
}

TEST(ImapCommandText, StringArguments) {
  const struct {
    std::string bytes;
    bool utf8;
    std::string pending;  // what follows the command word
    bool literal;
  } cases[] = {
      {"INBOX", false, " INBOX", false},
      {"", false, " \"\"", false},
      {"two words", false, " \"two words\"", false},
      {"a\"b\\c", false, " \"a\\\"b\\\\c\"", false},
      {"a]b", false, " \"a]b\"", false},
      {std::string(1024, 'a'), false, " " + std::string(1024, 'a'), false},
      {std::string(1023, 'a') + " ", false, "", true},
      {"a\nb", false, "", true},
      {"a\0b"s, false, "", true},
      {"Entw\xC3\xBC"
       "rfe",
       true,
       " \"Entw\xC3\xBC"
       "rfe\"",
       false},
      {"Entw\xC3\xBC"
       "rfe",
       false, "", true},
      {"bad\xFF", true, "", true},
  };
  for (const auto& c : cases) {
    ImapCommand command("X");
    push_string_argument(command, c.bytes, c.utf8);
    if (c.literal) {
      ASSERT_EQ(command.parts.size(), 2u) << c.bytes;
      EXPECT_EQ(command.parts[0].bytes, "X ");
      EXPECT_TRUE(command.parts[1].literal);
      EXPECT_EQ(command.parts[1].bytes, c.bytes);
      EXPECT_TRUE(command.pending.empty());
    } else {
      EXPECT_TRUE(command.parts.empty()) << c.bytes;
      EXPECT_EQ(command.pending, "X" + c.pending);
    }
  }
}

TEST(ImapCommandText, MailboxNamesAndTags) {
  ImapCommand utf7("SELECT");
  push_mailbox_argument(utf7, {},
                        "Entw\xC3\xBC"
                        "rfe");
  EXPECT_EQ(utf7.pending, "SELECT Entw&APw-rfe");
  const std::vector<std::string> enabled = {"utf8=accept"};
  ImapCommand utf8("SELECT");
  push_mailbox_argument(utf8, enabled,
                        "Entw\xC3\xBC"
                        "rfe");
  EXPECT_EQ(utf8.pending,
            "SELECT \"Entw\xC3\xBC"
            "rfe\"");
  EXPECT_TRUE(utf8_quoting_enabled(std::vector<std::string>{"IMAP4rev2"}));
  EXPECT_FALSE(utf8_quoting_enabled({}));

  ImapClient client;
  EXPECT_EQ(take_tag(client), "Q0001");
  client.next_tag = 9999;
  EXPECT_EQ(take_tag(client), "Q9999");
  EXPECT_EQ(take_tag(client), "Q10000");
}

TEST(ImapCommandText, LiteralAnnouncements) {
  const struct {
    std::string line;
    std::optional<uint64_t> length;
  } cases[] = {
      {"* 1 FETCH (BODY[] {5}", 5},
      {"* 1 FETCH (BODY[] {5+}", 5},
      {"* 1 FETCH (BODY[] ~{0}", 0},
      {"x {1234567890123456789}", 1234567890123456789ull},
      {"x {12345678901234567890}", std::nullopt},
      {"x {}", std::nullopt},
      {"x {+}", std::nullopt},
      {"x {5 }", std::nullopt},
      {"x 5}", std::nullopt},
      {"}", std::nullopt},
      {"x {5} ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(literal_length_at_line_end(c.line), c.length) << c.line;
}

TEST(ImapExchange, FirstCommandCarriesTheFirstTagAndResponsesAreCollected) {
  FakeImapServer server({{send(kGreeting), on("NOOP",
                                              "* 3 EXISTS\r\n* CAPABILITY IMAP4rev1 IDLE\r\n"
                                              "Q9 OK stale\r\n{tag} OK [ALERT] done\r\n")}});
  ImapClient client = connect_to(server);
  base::LogCapture log;
  base::set_log_filter(base::parse_log_filter("debug"));
  auto outcome = write_imap_command(client, ImapCommand("NOOP"));
  ASSERT_TRUE(outcome.has_value()) << format_net_error(outcome.error());
  EXPECT_EQ(outcome->untagged.size(), 2u);
  EXPECT_EQ(outcome->code, ResponseCode(code::Alert{}));
  EXPECT_EQ(outcome->text, "done");
  EXPECT_EQ(client.capabilities, (std::vector<std::string>{"IMAP4rev1", "IDLE"}));
  EXPECT_TRUE(log.contains(base::LogLevel::Debug, kClientLogTarget,
                           "imap: ignoring reply for stale tag Q9"));
  EXPECT_EQ(server.received().at(0), "Q0001 NOOP");
}

TEST(ImapExchange, TaggedNoAndBadLeaveTheClientUsable) {
  FakeImapServer server({{send(kGreeting), on("A", "{tag} NO [TRYCREATE] no such box\r\n"),
                          on("B", "{tag} BAD what\r\n"), on("C", "{tag} OK\r\n")}});
  ImapClient client = connect_to(server);
  EXPECT_EQ(error_of(write_imap_command(client, ImapCommand("A"))),
            net_error(NetErrorKind::Refused, "no such box"));
  EXPECT_EQ(error_of(write_imap_command(client, ImapCommand("B"))),
            net_error(NetErrorKind::Rejected, "what"));
  EXPECT_TRUE(write_imap_command(client, ImapCommand("C")).has_value());
  EXPECT_FALSE(client.broken);
}

TEST(ImapExchange, CommandTextWithLineBreaksIsRefusedBeforeSending) {
  FakeImapServer server({{send(kGreeting), on("NOOP", "{tag} OK\r\n")}});
  ImapClient client = connect_to(server);
  for (std::string bad : {"X\r\nY"s, "X\0"s, "X\n"s}) {
    ImapCommand command("UID SEARCH ");
    command.pending += bad;
    EXPECT_EQ(error_of(write_imap_command(client, std::move(command))),
              net_error(NetErrorKind::InvalidInput, "command text contains CR, LF or NUL"));
  }
  EXPECT_TRUE(write_imap_command(client, ImapCommand("NOOP")).has_value());
  EXPECT_EQ(server.received(), std::vector<std::string>{"Q0001 NOOP"});
}

TEST(ImapExchange, LiteralForms) {
  const std::string big(10485760, 'x');
  const std::string k4(4096, 'a');
  const std::string k4_1(4097, 'b');
  FakeImapServer plus(
      {{send("* OK [CAPABILITY IMAP4rev1 LITERAL+] hi\r\n"), on("X {10485760+}", ""),
        read_bytes(big.size()), on_line("", "{tag} OK\r\n"), on("Y ~{3+}", ""), read_bytes(3),
        on_line("", "{tag} OK\r\n")}});
  {
    ImapClient client = connect_to(plus);
    ImapCommand command("X");
    push_literal_argument(command, big, false);
    EXPECT_TRUE(write_imap_command(client, std::move(command)).has_value());
    ImapCommand binary("Y");
    push_literal_argument(binary, "a\0b"s, true);
    EXPECT_TRUE(write_imap_command(client, std::move(binary)).has_value());
  }
  EXPECT_EQ(plus.mismatches(), std::vector<std::string>{});

  FakeImapServer minus(
      {{send("* OK [CAPABILITY IMAP4rev1 LITERAL-] hi\r\n"), on("X {4096+}", ""),
        read_bytes(k4.size()), on_line(" Z", "{tag} OK\r\n"), on("X {4097}", "+ go on\r\n"),
        read_bytes(k4_1.size()), on_line("", "{tag} OK\r\n")}});
  {
    ImapClient client = connect_to(minus);
    ImapCommand small("X");
    push_literal_argument(small, k4, false);
    small.pending = " Z";
    EXPECT_TRUE(write_imap_command(client, std::move(small)).has_value());
    ImapCommand large("X");
    push_literal_argument(large, k4_1, false);
    EXPECT_TRUE(write_imap_command(client, std::move(large)).has_value());
  }
  EXPECT_EQ(minus.mismatches(), std::vector<std::string>{});

  FakeImapServer synchronising(
      {{send(kGreeting), on("Y ~{1}", "{tag} NO too big\r\n"), on("NOOP", "{tag} OK\r\n")}});
  {
    ImapClient client = connect_to(synchronising);
    ImapCommand refused("Y");
    push_literal_argument(refused, std::string(1, '\0'), true);
    EXPECT_EQ(error_of(write_imap_command(client, std::move(refused))),
              net_error(NetErrorKind::Refused, "too big"));
    EXPECT_TRUE(write_imap_command(client, ImapCommand("NOOP")).has_value());
  }
  EXPECT_EQ(synchronising.mismatches(), std::vector<std::string>{});
}

TEST(ImapExchange, ACompletionInsteadOfTheLiteralRequestIsAnError) {
  FakeImapServer server(
      {{send(kGreeting), on("X {1}", "{tag} OK early\r\n"), on("NOOP", "{tag} OK\r\n")}});
  ImapClient client = connect_to(server);
  ImapCommand command("X");
  push_literal_argument(command, "a", false);
  EXPECT_EQ(error_of(write_imap_command(client, std::move(command))),
            net_error(NetErrorKind::Protocol, "server completed the command before a literal"));
  EXPECT_TRUE(write_imap_command(client, ImapCommand("NOOP")).has_value());
}

TEST(ImapExchange, LiteralsInResponses) {
  FakeImapServer server(
      {{send(kGreeting), on("A",
                            "* OK [ALERT] note {5}\r\n* 1 FETCH (BODY[] {5}\r\nab\r\nc"
                            " UID 9)\r\n* 2 FETCH (BODY[] {0}\r\n UID 10)\r\n"
                            "* 3 EXISTS\r\n{tag} OK\r\n")}});
  ImapClient client = connect_to(server);
  auto outcome = write_imap_command(client, ImapCommand("A"));
  ASSERT_TRUE(outcome.has_value()) << format_net_error(outcome.error());
  ASSERT_EQ(outcome->untagged.size(), 4u);
  const auto& first = *std::get<untagged::FetchData>(outcome->untagged[1]).fetch;
  EXPECT_EQ(first.body, "ab\r\nc");
  EXPECT_EQ(first.uid, 9u);
  const auto& second = *std::get<untagged::FetchData>(outcome->untagged[2]).fetch;
  EXPECT_EQ(second.body, "");
  EXPECT_EQ(second.uid, 10u);
}

TEST(ImapExchange, ContinuationRequestsAreAnsweredEightTimes) {
  std::string eight;
  for (int i = 0; i < 8; ++i) eight += "+ more?\r\n";
  FakeImapServer server({{send(kGreeting), on("A", eight), on_line(""), on_line(""), on_line(""),
                          on_line(""), on_line(""), on_line(""), on_line(""),
                          on_line("", "{tag} OK\r\n"), on("B", eight + "+ again\r\n")}});
  ImapClient client = connect_to(server);
  EXPECT_TRUE(write_imap_command(client, ImapCommand("A")).has_value());
  EXPECT_EQ(error_of(write_imap_command(client, ImapCommand("B"))),
            net_error(NetErrorKind::Protocol, "the server keeps sending continuation requests"));
  EXPECT_TRUE(client.broken);
}

TEST(ImapExchange, UntaggedResponsesPerCommandAreBounded) {
  FakeImapServer server({{send(kGreeting), on("A", "* 1 EXISTS\r\n* 2 EXISTS\r\n{tag} OK\r\n"),
                          on("B", "* 1 EXISTS\r\n* 2 EXISTS\r\n* 3 EXISTS\r\n{tag} OK\r\n")}});
  ImapClient client = connect_to(server);
  client.max_untagged = 2;
  EXPECT_TRUE(write_imap_command(client, ImapCommand("A")).has_value());
  EXPECT_EQ(error_of(write_imap_command(client, ImapCommand("B"))),
            net_error(NetErrorKind::TooLarge, "more than 2 untagged responses to one command"));
  EXPECT_TRUE(client.broken);
}

TEST(ImapExchange, HostileServersBreakTheClient) {
  const std::string endless(kMaxLine + 2, 'x');
  const struct {
    std::string name;
    std::string reply;
    size_t max_response;
    NetError error;
  } cases[] = {
      {"literal bomb", "* 1 FETCH (BODY[] {999999999999}\r\n", kMaxResponse,
       net_error(NetErrorKind::TooLarge, "literal of 999999999999 bytes")},
      {"literal past the response limit", "* 1 FETCH (BODY[] {60}\r\n", 64,
       net_error(NetErrorKind::TooLarge, "literal of 60 bytes")},
      {"lines past the response limit", "* 1 FETCH (A {2}\r\nab" + std::string(70, 'c') + "\r\n",
       64, net_error(NetErrorKind::TooLarge, "response over 64 bytes")},
      {"endless line", endless, kMaxResponse,
       net_error(NetErrorKind::TooLarge, "line longer than 8388608 bytes")},
      {"garbage", "* 1 FETCH (BODY[] \"open\r\n", kMaxResponse,
       net_error(NetErrorKind::Protocol, "unterminated quoted string")},
      {"bye and close", "* BYE shutting down\r\n", kMaxResponse,
       net_error(NetErrorKind::Refused, "the server closed the connection: shutting down")},
      {"close", "", kMaxResponse, closed_error()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeImapServer server({{send(kGreeting), on("A", c.reply), testing::hang_up()}});
    ImapClient client = connect_to(server);
    client.max_response = c.max_response;
    EXPECT_EQ(error_of(write_imap_command(client, ImapCommand("A"))), c.error);
    EXPECT_TRUE(client.broken);
    EXPECT_EQ(error_of(write_imap_command(client, ImapCommand("NOOP"))), closed_error());
  }
}

TEST(ImapExchange, ATimeOutWithACommandInFlightBreaksTheClient) {
  // Silence after the command, and silence in the middle of a response.
  for (const std::string reply : {"", "* 1 FETCH (BODY[] {10}\r\nabc"}) {
    FakeImapServer server(
        {{send(kGreeting), on("A", reply), pause_ms(900), send("{tag} OK late\r\n")}});
    ImapClient client = connect_to(server, Duration::from_millis(300));
    const auto error = error_of(write_imap_command(client, ImapCommand("A")));
    EXPECT_EQ(error.kind, NetErrorKind::Timeout) << reply;
    EXPECT_TRUE(client.broken);
    // The late completion of A must never be taken for the answer to another command.
    EXPECT_EQ(error_of(write_imap_command(client, ImapCommand("NOOP"))), closed_error());
  }
}

TEST(ImapExchange, AReadTimeOutBeforeALineLeavesTheClientUsable) {
  FakeImapServer server({{send(kGreeting), send("* 2 EXI"), pause_ms(700), send("STS\r\n")}});
  ImapClient client = connect_to(server, Duration::from_millis(200));
  auto first = read_imap_response(client);
  ASSERT_FALSE(first.has_value());
  EXPECT_EQ(first.error().kind, NetErrorKind::Timeout);
  EXPECT_FALSE(client.broken);
  ASSERT_TRUE(reset_read_timeout(client.connection).has_value());
  client.connection.options.io_timeout = {5, 0};
  ASSERT_TRUE(set_read_timeout(client.connection, Duration{5, 0}).has_value());
  auto second = read_imap_response(client);
  ASSERT_TRUE(second.has_value()) << format_net_error(second.error());
  EXPECT_EQ(*second, Response(UntaggedResponse{untagged::Exists{2}}));
}

TEST(ImapState, UntaggedResponsesKeepTheSelectedMailboxCurrent) {
  ImapClient client;
  apply_untagged(client, untagged::Exists{5});
  EXPECT_FALSE(client.selected.has_value());
  apply_untagged(client, untagged::Capability{{"IMAP4rev2"}});
  EXPECT_TRUE(offers(client, "move"));
  EXPECT_TRUE(offers(client, "IDLE"));
  EXPECT_FALSE(offers(client, "QRESYNC"));

  client.selected = SelectedMailbox{};
  SelectedMailbox& box = *client.selected;
  apply_untagged(client, untagged::Expunge{1});
  EXPECT_EQ(box.exists, 0u);
  apply_untagged(client, untagged::Exists{10});
  apply_untagged(client, untagged::Expunge{1});
  apply_untagged(client, Vanished{false, {{{3, 5}}}});
  apply_untagged(client, Vanished{true, {{{7, 7}}}});
  EXPECT_EQ(box.exists, 6u);
  apply_untagged(client, Vanished{false, {{{1, kSeqStar}}}});
  EXPECT_EQ(box.exists, 0u);

  Fetch f;
  f.modseq = 50;
  apply_untagged(client, untagged::FetchData{f});
  EXPECT_EQ(box.highest_modseq, std::nullopt);
  apply_response_code(client, code::HighestModSeq{40});
  apply_untagged(client, untagged::FetchData{f});
  EXPECT_EQ(box.highest_modseq, 50u);
  apply_untagged(client, untagged::Status{ResponseStatus::Ok, code::NoModSeq{}, ""});
  EXPECT_EQ(box.highest_modseq, std::nullopt);
  apply_untagged(client, untagged::Enabled{{"QRESYNC"}});
  apply_untagged(client, untagged::Enabled{{"qresync", "UTF8=ACCEPT"}});
  EXPECT_EQ(client.enabled, (std::vector<std::string>{"QRESYNC", "UTF8=ACCEPT"}));
  apply_untagged(client, untagged::Status{ResponseStatus::Bye, code::ReadOnly{}, "later"});
  EXPECT_EQ(client.bye_text, "later");
  EXPECT_FALSE(box.read_only);
}

}  // namespace
}  // namespace qm::net::imap
