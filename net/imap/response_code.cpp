#include "net/imap/response_code.h"

#include <limits>

#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::net::imap {
namespace {

std::optional<uint32_t> word_u32(const std::vector<std::string>& words, size_t i) {
  if (i >= words.size()) return std::nullopt;
  const auto n = parse_plus_number(words[i]);
  if (!n || *n > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  return static_cast<uint32_t>(*n);
}

std::optional<SeqSet> word_set(const std::vector<std::string>& words, size_t i) {
  if (i >= words.size()) return std::nullopt;
  return parse_seq_set(words[i]);
}

std::optional<ResponseCode> known_code(const std::string& name, const std::string& args) {
  const std::vector<std::string> words = split_ascii_words(args);
  if (name == "ALERT") return code::Alert{};
  if (name == "CAPABILITY") return code::Capability{words};
  if (name == "PERMANENTFLAGS") {
    ResponseCursor c{args, 0};
    auto value = parse_value(c, 0);
    if (!value) return std::nullopt;
    return code::PermanentFlags{value_as_strings(*value)};
  }
  if (name == "READ-ONLY") return code::ReadOnly{};
  if (name == "READ-WRITE") return code::ReadWrite{};
  if (name == "TRYCREATE") return code::TryCreate{};
  if (name == "UIDNEXT" || name == "UIDVALIDITY" || name == "UNSEEN") {
    const auto n = word_u32(words, 0);
    if (!n) return std::nullopt;
    if (name == "UIDNEXT") return code::UidNext{*n};
    if (name == "UIDVALIDITY") return code::UidValidity{*n};
    return code::Unseen{*n};
  }
  if (name == "APPENDUID") {
    const auto validity = word_u32(words, 0);
    auto uids = word_set(words, 1);
    if (!validity || !uids) return std::nullopt;
    return code::AppendUid{*validity, std::move(*uids)};
  }
  if (name == "COPYUID") {
    const auto validity = word_u32(words, 0);
    auto src = word_set(words, 1);
    auto dst = word_set(words, 2);
    if (!validity || !src || !dst) return std::nullopt;
    return code::CopyUid{*validity, std::move(*src), std::move(*dst)};
  }
  if (name == "UIDNOTSTICKY") return code::UidNotSticky{};
  if (name == "HIGHESTMODSEQ") {
    const auto n = words.empty() ? std::nullopt : parse_plus_number(words[0]);
    if (!n) return std::nullopt;
    return code::HighestModSeq{*n};
  }
  if (name == "NOMODSEQ") return code::NoModSeq{};
  if (name == "MODIFIED") {
    auto set = word_set(words, 0);
    if (!set) return std::nullopt;
    return code::Modified{std::move(*set)};
  }
  if (name == "CLOSED") return code::Closed{};
  return std::nullopt;
}

}  // namespace

CodeAndText parse_response_code(ResponseCursor& c) {
  c.skip_spaces();
  if (c.at_end()) return {};
  if (c.input[c.pos] != '[') return {std::nullopt, rest_of_response(c)};
  const size_t close = c.input.find(']', c.pos + 1);
  if (close == std::string_view::npos) return {std::nullopt, rest_of_response(c)};

  const std::string content = base::to_valid_utf8(c.input.substr(c.pos + 1, close - c.pos - 1));
  std::string name;
  std::string args;
  const size_t space = content.find(' ');
  if (space != std::string::npos) {
    name = base::ascii_upper(std::string_view(content).substr(0, space));
    args = std::string(base::trim_white_space(std::string_view(content).substr(space + 1)));
  } else {
    name = base::ascii_upper(base::trim_white_space(content));
  }
  std::optional<ResponseCode> code = known_code(name, args);
  if (!code) code = code::Other{std::move(name), std::move(args)};

  c.pos = close + 1;
  c.skip_spaces();
  return {std::move(code), rest_of_response(c)};
}

}  // namespace qm::net::imap
