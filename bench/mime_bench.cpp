// Parsing speed over a generated corpus of varied messages (plain and HTML text, quoted-
// printable and Base64 bodies, legacy charsets, encoded words, attachments, inline images,
// embedded messages, LF-only line ends). Arguments: --messages=N (default 20000).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "mime/attachments.h"
#include "mime/header_access.h"
#include "mime/message_builder.h"
#include "mime/text_part.h"
#include "mime/transfer_encoding.h"

namespace {

using namespace qm::mime;

size_t g_messages = 20'000;

const char* const kWords[] = {"meeting", "quarterly", "report", "please", "review", "the",
                              "attached", "budget", "for", "next", "week", "café", "Grüße",
                              "naïve", "deadline", "project", "update", "thanks", "regards",
                              "日本語", "schedule", "invoice", "draft", "agenda"};

std::string words(std::mt19937& rng, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) out += (i % 12 == 0) ? '\n' : ' ';
    out += kWords[rng() % std::size(kWords)];
  }
  return out;
}

std::string binary(std::mt19937& rng, size_t n) {
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

std::string crlf(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string latin1(const std::string& utf8) {
  // Turns the two-byte Latin-1 letters of the sample words into single bytes.
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == 0xC3 && i + 1 < utf8.size()) {
      out += static_cast<char>(static_cast<unsigned char>(utf8[++i]) + 0x40);
    } else if (c >= 0x80) {
      out += '?';
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string built(std::mt19937& rng, int kind) {
  OutgoingMessage m;
  m.date = DateTime{1700000000 + static_cast<int64_t>(rng() % 10'000'000), 60};
  m.from = Mailbox{"Zoë Example", "zoe@example.org"};
  m.to = {Mailbox{"Doe, John", "john@example.org"}, Mailbox{std::nullopt, "team@example.com"}};
  m.cc = {Mailbox{"Ånne", "anne@example.net"}};
  m.subject = words(rng, 3 + rng() % 8);
  m.references = {"a1@example.org", "b2@example.org"};
  m.text = words(rng, 40 + rng() % 400);
  if (kind >= 1) m.html = "<html><body><p>" + words(rng, 60 + rng() % 600) + "</p><img src=\"cid:logo\"></body></html>";
  if (kind >= 2) m.attachments.push_back({"logo.png", "image/png", binary(rng, 2000 + rng() % 20000), "logo"});
  if (kind >= 3) {
    m.attachments.push_back({"report.pdf", "application/pdf", binary(rng, 5000 + rng() % 60000), std::nullopt});
  }
  return build_message(m);
}

std::string handmade(std::mt19937& rng, int kind) {
  std::string h = "Received: from mx.example.org by mail.example.com; Fri, 5 Jan 2024 10:00:00 +0000\r\n"
                  "Received: from client by mx.example.org; Fri, 5 Jan 2024 09:59:58 +0000\r\n"
                  "From: =?utf-8?q?J=C3=B6rg_M=C3=BCller?= <jm@example.de>\r\n"
                  "To: \"Team\" <team@example.org>, a@example.org, B <b@example.org>\r\n"
                  "Subject: =?iso-8859-1?q?R=E9union_de_l'=E9quipe?= " + words(rng, 3) + "\r\n"
                  "Date: Fri, 5 Jan 2024 10:00:00 +0100 (CET)\r\n"
                  "Message-ID: <" + std::to_string(rng()) + "@example.de>\r\n"
                  "X-Mailer: Example Mailer 1.0\r\nMIME-Version: 1.0\r\n";
  switch (kind) {
    case 0:
      return h + "Content-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
             encode_quoted_printable(latin1(words(rng, 100 + rng() % 800)));
    case 1:
      return h + "Content-Type: text/plain; charset=utf-8; format=flowed\r\n\r\n" +
             crlf(words(rng, 100 + rng() % 500));
    case 2: {
      std::string body = "Content-Type: multipart/mixed; boundary=\"outer\"\r\n\r\n--outer\r\n"
                         "Content-Type: text/plain; charset=windows-1252\r\n\r\n" +
                         crlf(latin1(words(rng, 200))) +
                         "\r\n--outer\r\nContent-Type: message/rfc822\r\n\r\nSubject: inner\r\n"
                         "From: i@example.org\r\nContent-Type: text/html; charset=utf-8\r\n"
                         "Content-Transfer-Encoding: base64\r\n\r\n" +
                         encode_base64_lines("<p>" + words(rng, 300) + "</p>") +
                         "\r\n--outer\r\nContent-Type: application/octet-stream;\r\n name*0*=utf-8''%E2%82%AC;\r\n"
                         " name*1=\"data.bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                         encode_base64_lines(binary(rng, 1000 + rng() % 30000)) + "\r\n--outer--\r\n";
      return h + body;
    }
    default: {
      // LF-only line ends, as in Maildir files.
      std::string lf = "Subject: plain LF\nFrom: lf@example.org\nDate: 5 Jan 24 10:00 EST\n"
                       "Content-Type: text/plain; charset=utf-8\n\n" + words(rng, 50 + rng() % 300) + "\n";
      return lf;
    }
  }
}

const std::vector<std::string>& corpus() {
  static const std::vector<std::string> messages = [] {
    std::mt19937 rng(12345);
    std::vector<std::string> out;
    out.reserve(g_messages);
    for (size_t i = 0; i < g_messages; ++i) {
      const int kind = static_cast<int>(rng() % 8);
      out.push_back(kind < 4 ? built(rng, kind) : handmade(rng, kind - 4));
    }
    return out;
  }();
  return messages;
}

size_t corpus_bytes() {
  size_t n = 0;
  for (const std::string& m : corpus()) n += m.size();
  return n;
}

void BM_FullParse(benchmark::State& state) {
  const auto& messages = corpus();
  for (auto _ : state) {
    for (const std::string& raw : messages) {
      const auto m = parse_raw_message(raw);
      benchmark::DoNotOptimize(header_subject(*m));
      benchmark::DoNotOptimize(header_from(*m));
      benchmark::DoNotOptimize(header_date(*m));
      benchmark::DoNotOptimize(header_mailboxes(*m, "To"));
      benchmark::DoNotOptimize(header_message_id(*m));
      for (bool html : {false, true}) {
        if (const MimePart* p = find_text_part(*m, html)) benchmark::DoNotOptimize(decode_text_part(*p));
      }
      benchmark::DoNotOptimize(list_attachments(*m));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus_bytes()));
  state.counters["messages"] = static_cast<double>(messages.size());
}

void BM_HeadersOnly(benchmark::State& state) {
  const auto& messages = corpus();
  for (auto _ : state) {
    for (const std::string& raw : messages) {
      MimeMessage m;
      m.headers = parse_message_headers(raw);
      benchmark::DoNotOptimize(header_subject(m));
      benchmark::DoNotOptimize(header_from(m));
      benchmark::DoNotOptimize(header_date(m));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus_bytes()));
}

BENCHMARK(BM_FullParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadersOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--messages=", 11) == 0) g_messages = std::strtoul(argv[i] + 11, nullptr, 10);
  }
  benchmark::Initialize(&argc, argv);
  std::printf("corpus: %zu messages, %zu bytes\n", corpus().size(), corpus_bytes());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
