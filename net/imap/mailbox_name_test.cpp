#include "net/imap/mailbox_name.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <random>
#include <string>

#include "base/utf8.h"

namespace qm::net::imap {
namespace {

using namespace std::string_literals;

// ICU's own modified UTF-7 converter, the reference for both directions.
class IcuImapNames {
 public:
  IcuImapNames() {
    UErrorCode status = U_ZERO_ERROR;
    converter_ = ucnv_open("IMAP-mailbox-name", &status);
    if (U_FAILURE(status)) converter_ = nullptr;
  }
  ~IcuImapNames() {
    if (converter_ != nullptr) ucnv_close(converter_);
  }
  bool ok() const { return converter_ != nullptr; }

  std::string encode(const std::string& utf8) {
    UErrorCode status = U_ZERO_ERROR;
    std::u16string units(utf8.size() * 2 + 1, u'\0');
    int32_t length = 0;
    u_strFromUTF8(units.data(), static_cast<int32_t>(units.size()), &length, utf8.data(),
                  static_cast<int32_t>(utf8.size()), &status);
    std::string out(utf8.size() * 8 + 16, '\0');
    const int32_t n = ucnv_fromUChars(converter_, out.data(), static_cast<int32_t>(out.size()),
                                      units.data(), length, &status);
    EXPECT_FALSE(U_FAILURE(status)) << utf8;
    out.resize(static_cast<size_t>(n));
    return out;
  }

  std::string decode(const std::string& wire) {
    UErrorCode status = U_ZERO_ERROR;
    std::u16string units(wire.size() + 1, u'\0');
    const int32_t n = ucnv_toUChars(converter_, units.data(), static_cast<int32_t>(units.size()),
                                    wire.data(), static_cast<int32_t>(wire.size()), &status);
    EXPECT_FALSE(U_FAILURE(status)) << wire;
    std::string out(static_cast<size_t>(n) * 3 + 1, '\0');
    int32_t length = 0;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, units.data(), n, &status);
    out.resize(static_cast<size_t>(length));
    return out;
  }

 private:
  UConverter* converter_ = nullptr;
};

TEST(MailboxNames, Encoding) {
  const struct {
    std::string name;
    std::string wire;
  } cases[] = {
      {"", ""},
      {"INBOX", "INBOX"},
      {"Entw\xC3\xBC"
       "rfe",
       "Entw&APw-rfe"},
      {"a&b", "a&-b"},
      {"&", "&-"},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "&ZeVnLIqe-"},
      {"\xF0\x9F\x98\x80", "&2D3eAA-"},
      {"x\ty", "x&AAk-y"},
      {"\xC3\xBC \xC3\xBC", "&APw- &APw-"},
      {"\x7F", "&AH8-"},
      {"bad\xFF", "bad&,,0-"},
  };
  for (const auto& c : cases) EXPECT_EQ(encode_mailbox_utf7(c.name), c.wire) << c.name;
}

TEST(MailboxNames, LenientDecoding) {
  const struct {
    std::string wire;
    std::string name;
  } cases[] = {
      {"&-", "&"},
      {"Gel&APY-schte", "Gel\xC3\xB6schte"},
      {"a&b", "a&b"},
      {"&A-", "&A-"},
      {"&AP-", "&AP-"},
      {"&AGE-", "a"},
      {"&AP8=-", "\xC3\xBF"},
      {"&2D0-", "\xEF\xBF\xBD"},
      {"&3gA-", "\xEF\xBF\xBD"},
      {"&2D3YPQ-", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"&A?A-", "&A?A-"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"&APw-&-&APw", "\xC3\xBC&&APw"},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_mailbox_utf7(c.wire), c.name) << c.wire;
}

TEST(MailboxNames, AgreeWithIcuAndRoundTrip) {
  IcuImapNames icu;
  ASSERT_TRUE(icu.ok()) << "ICU has no IMAP-mailbox-name converter";
  std::mt19937 random(20240305);
  const char32_t pool[] = {'a',  'Z',  '0',  ' ',   '&',    '-',    '/',     '.',      '~',   '\t',
                           0x7F, 0xE9, 0xFC, 0x3B1, 0x65E5, 0xFFFD, 0x1F600, 0x10FFFF, 0xE000};
  std::uniform_int_distribution<size_t> pick(0, std::size(pool) - 1);
  std::uniform_int_distribution<int> length(0, 12);
  for (int i = 0; i < 2000; ++i) {
    std::string name;
    for (int n = length(random); n > 0; --n) base::append_utf8(name, pool[pick(random)]);
    const std::string wire = encode_mailbox_utf7(name);
    EXPECT_EQ(wire, icu.encode(name)) << name;
    EXPECT_EQ(decode_mailbox_utf7(wire), name) << wire;
    EXPECT_EQ(icu.decode(wire), name) << wire;
  }
}

}  // namespace
}  // namespace qm::net::imap
