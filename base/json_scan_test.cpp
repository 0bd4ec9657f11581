#include "base/json_scan.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"

namespace qm::base {
namespace {

// Each form of the loops, and the entry points that pick one (the escaping one takes
// short texts itself).
std::vector<JsonScanKernels> all_forms() {
  std::vector<JsonScanKernels> forms = json_scan_kernels_for_testing();
  forms.push_back({"entry points", &json_plain_run, &json_decode_plain, &json_escape_plain});
  return forms;
}

// The plain run by the definition, one character at a time with the UTF-8 decoder.
size_t reference_run(std::string_view s) {
  size_t pos = 0;
  while (pos < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c < 0x20 || c == '"' || c == '\\') return pos;
    if (c < 0x80) {
      ++pos;
      continue;
    }
    size_t next = pos;
    if (decode_utf8(s, next) == kReplacementChar && s.substr(pos, 3) != "\xEF\xBF\xBD") return pos;
    pos = next;
  }
  return pos;
}

// Texts made of the pieces below: long plain stretches, escapes, characters of each
// length at the edges of their ranges, and ill-formed sequences, in random order.
std::string random_text(std::mt19937& rng) {
  static const std::string pieces[] = {
      "a", "Z", " ", "~", "\x7F", "\"", "\\", "\n", std::string(1, '\0'), "\x1F",
      // Well-formed characters at the edges of each length and range.
      "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xE1\x80\x80", "\xEC\xBF\xBF", "\xED\x9F\xBF",
      "\xEE\x80\x80", "\xEF\xBF\xBD", "\xEF\xBF\xBF", "\xF0\x90\x80\x80", "\xF3\xBF\xBF\xBF",
      "\xF4\x8F\xBF\xBF", "\xC3\xA9", "\xE2\x82\xAC",
      // Ill-formed: stray continuations, overlongs, surrogates, too large, cut short.
      "\x80", "\xBF", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xED\xA0\x80",
      "\xF0\x80\x80\x80", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF",
      "\xC3", "\xE2\x82", "\xF0\x9F\x98",
      // Escapes as a JSON text holds them.
      "\\n", "\\\"", "\\\\", "\\/", "\\t", "\\u00e9", "\\x"};
  constexpr size_t kFirstIllFormed = 24;
  constexpr size_t kFirstEscape = 39;
  std::string s;
  const int n = static_cast<int>(rng() % 40);
  const bool mostly_valid = rng() % 4 != 0;
  for (int i = 0; i < n; ++i) {
    size_t k = rng() % std::size(pieces);
    // Most inputs hold long plain stretches, as texts do.
    if (mostly_valid && k < 10 && rng() % 8 != 0) k = rng() % 4 == 0 ? 20 + rng() % 4 : 0;
    if (mostly_valid && k >= kFirstIllFormed && k < kFirstEscape && rng() % 16 != 0) k = 22;
    s += pieces[k];
    if (rng() % 3 == 0) s += std::string(rng() % 70, 'x');
  }
  return s;
}

TEST(JsonPlainRun, AgreesWithTheUtf8DecoderAcrossBlockBoundaries) {
  for (const JsonScanKernels& k : json_scan_kernels_for_testing()) {
    std::mt19937 rng(11);
    for (int round = 0; round < 20000; ++round) {
      const std::string s = random_text(rng);
      ASSERT_EQ(k.plain_run(s.data(), s.data() + s.size()), reference_run(s))
          << k.name << " round " << round;
    }
    ASSERT_EQ(k.plain_run(nullptr, nullptr), 0u);
  }
}

// Every pair of bytes, and longer sequences of every lead from E0 with continuation
// bytes at the edges of their ranges, at the edges of 16- and 32-byte blocks.
TEST(JsonPlainRun, AgreesWithTheUtf8DecoderOnEveryShortSequence) {
  std::vector<std::string> sequences;
  for (int a = 0x80; a < 0x100; ++a) {
    for (int b = 0; b < 0x100; ++b)
      sequences.push_back({static_cast<char>(a), static_cast<char>(b)});
  }
  const int edges[] = {0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC3};
  for (int a = 0xE0; a < 0x100; ++a) {
    for (int b : edges) {
      for (int c : {0x41, 0x80, 0x9F, 0xA0, 0xBF, 0xC3}) {
        sequences.push_back({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
        for (int d : {0x41, 0x80, 0xBF, 0xC3}) {
          sequences.push_back({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                               static_cast<char>(d)});
        }
      }
    }
  }
  // The plain run of each sequence followed by plain text, and at the end of the text.
  std::vector<size_t> followed;
  std::vector<size_t> at_end;
  for (const std::string& seq : sequences) {
    followed.push_back(reference_run(seq + std::string(40, 'y')));
    at_end.push_back(reference_run(seq));
  }
  std::string s;
  for (const JsonScanKernels& k : json_scan_kernels_for_testing()) {
    for (const size_t at : {0, 15, 29, 30, 31}) {
      for (size_t i = 0; i < sequences.size(); ++i) {
        s.assign(at, 'x');
        s += sequences[i];
        ASSERT_EQ(k.plain_run(s.data(), s.data() + s.size()), at + at_end[i])
            << k.name << " at the end after " << at;
        s.append(40, 'y');
        ASSERT_EQ(k.plain_run(s.data(), s.data() + s.size()), at + followed[i])
            << k.name << " at " << at;
      }
    }
  }
}

// What the decoder must give: plain runs and one-letter escapes, up to the first stop.
std::string reference_decode(std::string_view s, size_t& consumed) {
  std::string out;
  size_t pos = 0;
  for (;;) {
    const size_t run = reference_run(s.substr(pos));
    out.append(s.substr(pos, run));
    pos += run;
    if (pos + 1 < s.size() && s[pos] == '\\' &&
        std::string_view("\"\\/bfnrt").find(s[pos + 1]) != std::string_view::npos) {
      const char c = s[pos + 1];
      out += c == 'b'   ? '\b'
             : c == 'f' ? '\f'
             : c == 'n' ? '\n'
             : c == 'r' ? '\r'
             : c == 't' ? '\t'
                        : c;
      pos += 2;
      continue;
    }
    consumed = pos;
    return out;
  }
}

TEST(JsonDecodePlain, DecodesUpToTheFirstStopWhateverTheRoom) {
  for (const JsonScanKernels& k : json_scan_kernels_for_testing()) {
    std::mt19937 rng(5);
    for (int round = 0; round < 20000; ++round) {
      const std::string s = random_text(rng);
      size_t consumed = 0;
      const std::string expected = reference_decode(s, consumed);
      // A buffer that starts small and grows, as the reader's does.
      std::string buffer(kJsonDecodeRoom + rng() % 40, '\0');
      size_t used = 0;
      const char* src = s.data();
      for (;;) {
        char* dst = buffer.data() + used;
        const bool stopped =
            k.decode_plain(src, s.data() + s.size(), dst, buffer.data() + buffer.size());
        used = static_cast<size_t>(dst - buffer.data());
        if (stopped) break;
        ASSERT_LT(buffer.size() - used, kJsonDecodeRoom) << k.name;
        buffer.resize(buffer.size() + 1 + rng() % 64);
      }
      ASSERT_EQ(static_cast<size_t>(src - s.data()), consumed) << k.name << " round " << round;
      ASSERT_EQ(buffer.substr(0, used), expected) << k.name << " round " << round;
    }
  }
}

// What the escaper must write: the JSON string content, up to the first ill-formed byte.
std::string reference_escape(std::string_view s, size_t& consumed) {
  std::string out;
  size_t pos = 0;
  for (;;) {
    const size_t run = reference_run(s.substr(pos));
    out.append(s.substr(pos, run));
    pos += run;
    if (pos == s.size() || static_cast<unsigned char>(s[pos]) >= 0x80) break;
    const unsigned char c = static_cast<unsigned char>(s[pos++]);
    static constexpr char kHex[] = "0123456789abcdef";
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  consumed = pos;
  return out;
}

TEST(JsonEscapePlain, EscapesUpToTheFirstIllFormedByte) {
  for (const JsonScanKernels& k : all_forms()) {
    std::mt19937 rng(7);
    for (int round = 0; round < 20000; ++round) {
      const std::string s = random_text(rng);
      size_t consumed = 0;
      const std::string expected = reference_escape(s, consumed);
      std::string buffer(6 * s.size() + kJsonEscapeSlack, '\0');
      const char* p = s.data();
      const char* const end = k.escape_plain(buffer.data(), p, s.data() + s.size());
      ASSERT_EQ(static_cast<size_t>(p - s.data()), consumed) << k.name << " round " << round;
      ASSERT_EQ(std::string_view(buffer.data(), static_cast<size_t>(end - buffer.data())), expected)
          << k.name << " round " << round;
    }
  }
}

// A page of memory followed by one that cannot be read: a load that crossed into it
// would end the test with a fault.
class GuardedPage {
 public:
  GuardedPage() : size_(static_cast<size_t>(::sysconf(_SC_PAGESIZE))) {
    void* mapped =
        ::mmap(nullptr, 2 * size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::runtime_error("mmap failed");
    page_ = static_cast<char*>(mapped);
    if (::mprotect(page_ + size_, size_, PROT_NONE) != 0) throw std::runtime_error("mprotect");
  }
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;
  ~GuardedPage() { ::munmap(page_, 2 * size_); }

  char* begin() const { return page_; }
  char* end() const { return page_ + size_; }

 private:
  size_t size_;
  char* page_ = nullptr;
};

// The last bytes of a text, where the loops may look at a whole block: whatever follows
// the text in memory (here bytes that would stop or end a run, or continue a character)
// must not change the result, at every distance from the end of a page, and nothing past
// the page that holds the text's end is read.
TEST(JsonScanKernels, IgnoreTheBytesAfterTheText) {
  const std::string_view texts[] = {"",
                                    "a",
                                    "plain text",
                                    "caf\xC3\xA9",
                                    "tail \xE2\x82",
                                    "line\nbreak",
                                    "thirty-one bytes of plain text.",
                                    "a text longer than one block of thirty-two bytes"};
  const std::string_view after[] = {"\"\\\x01", "\x82\xAC", "\xBF\xBF\xBF", "nn"};
  const GuardedPage page;
  for (const JsonScanKernels& k : all_forms()) {
    for (const std::string_view text : texts) {
      for (const std::string_view tail : after) {
        for (size_t gap = 0; gap <= 40; ++gap) {
          char* const start = page.end() - gap - text.size();
          std::fill(page.begin(), page.end(), 'x');
          std::copy(text.begin(), text.end(), start);
          for (size_t i = 0; i < gap; ++i) start[text.size() + i] = tail[i % tail.size()];
          const char* const end = start + text.size();
          SCOPED_TRACE(testing::Message() << k.name << " '" << text << "' gap " << gap);

          ASSERT_EQ(k.plain_run(start, end), reference_run(text));

          size_t consumed = 0;
          const std::string decoded = reference_decode(text, consumed);
          std::string buffer(kJsonDecodeRoom + 6 * text.size() + kJsonEscapeSlack, '\0');
          const char* src = start;
          char* dst = buffer.data();
          ASSERT_TRUE(k.decode_plain(src, end, dst, buffer.data() + buffer.size()));
          ASSERT_EQ(static_cast<size_t>(src - start), consumed);
          ASSERT_EQ(std::string_view(buffer.data(), static_cast<size_t>(dst - buffer.data())),
                    decoded);

          const std::string escaped = reference_escape(text, consumed);
          src = start;
          const char* const written = k.escape_plain(buffer.data(), src, end);
          ASSERT_EQ(static_cast<size_t>(src - start), consumed);
          ASSERT_EQ(std::string_view(buffer.data(), static_cast<size_t>(written - buffer.data())),
                    escaped);
        }
      }
    }
  }
}

}  // namespace
}  // namespace qm::base
