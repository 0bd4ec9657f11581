#include "net/imap/response.h"

#include <limits>

#include <fmt/core.h>
#include <fmt/ranges.h>

#include "base/unicode.h"
#include "base/utf8.h"
#include "net/number_text.h"

namespace qm::net::imap {
namespace {

std::optional<ResponseStatus> status_word(std::string_view upper) {
  if (upper == "OK") return ResponseStatus::Ok;
  if (upper == "NO") return ResponseStatus::No;
  if (upper == "BAD") return ResponseStatus::Bad;
  if (upper == "PREAUTH") return ResponseStatus::PreAuth;
  if (upper == "BYE") return ResponseStatus::Bye;
  return std::nullopt;
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::expected<Response, NetError> untagged(UntaggedData data) {
  return UntaggedResponse{std::move(data)};
}

std::expected<Response, NetError> parse_numbered(ResponseCursor& c, std::string_view digits,
                                                 std::string_view whole) {
  const auto n = parse_decimal(digits);
  if (!n || *n > std::numeric_limits<uint32_t>::max())
    return std::unexpected(imap_protocol_error("message number out of range"));
  const auto number = static_cast<uint32_t>(*n);
  if (c.at_end() || c.input[c.pos] != ' ') return std::unexpected(expected_byte_error(' ', c.pos));
  ++c.pos;
  const std::string keyword = base::ascii_upper(read_atom(c));
  if (keyword == "FETCH") {
    c.skip_spaces();
    auto value = parse_value(c, 0);
    if (!value) return std::unexpected(std::move(value.error()));
    if (value->kind != ValueKind::List)
      return std::unexpected(imap_protocol_error("FETCH data is not a list"));
    return untagged(
        untagged::FetchData{model::Shared<Fetch>(parse_fetch(number, std::move(value->list)))});
  }
  if (keyword == "EXISTS") return untagged(untagged::Exists{number});
  if (keyword == "RECENT") return untagged(untagged::Recent{number});
  if (keyword == "EXPUNGE") return untagged(untagged::Expunge{number});
  return untagged(untagged::Other{base::to_valid_utf8(whole)});
}

std::expected<Response, NetError> parse_untagged(std::string_view bytes) {
  if (bytes.size() < 2 || bytes[1] != ' ') return std::unexpected(expected_byte_error(' ', 1));
  ResponseCursor c{bytes, 2};
  const std::string_view first = scan_atom(c);
  if (all_digits(first)) return parse_numbered(c, first, bytes);

  const std::string word = base::ascii_upper(base::to_valid_utf8(first));
  if (const auto status = status_word(word)) {
    CodeAndText rest = parse_response_code(c);
    return untagged(untagged::Status{*status, std::move(rest.code), std::move(rest.text)});
  }
  if (word == "CAPABILITY")
    return untagged(untagged::Capability{split_ascii_words(rest_of_response(c))});
  if (word == "ENABLED") return untagged(untagged::Enabled{split_ascii_words(rest_of_response(c))});
  if (word == "FLAGS") {
    c.skip_spaces();
    auto value = parse_value(c, 0);
    if (!value) return std::unexpected(std::move(value.error()));
    return untagged(untagged::Flags{value_as_strings(*value)});
  }
  if (word == "LIST" || word == "XLIST" || word == "LSUB") {
    auto entry = parse_list_entry(c);
    if (!entry) return std::unexpected(std::move(entry.error()));
    if (word == "LSUB") return untagged(untagged::Lsub{std::move(*entry)});
    return untagged(untagged::List{std::move(*entry)});
  }
  if (word == "SEARCH" || word == "SORT") {
    auto result = parse_search_data(c);
    if (!result) return std::unexpected(std::move(result.error()));
    return untagged(std::move(*result));
  }
  if (word == "STATUS") {
    auto status = parse_status_data(c);
    if (!status) return std::unexpected(std::move(status.error()));
    return untagged(std::move(*status));
  }
  if (word == "VANISHED") {
    auto vanished = parse_vanished_data(c);
    if (!vanished) return std::unexpected(std::move(vanished.error()));
    return untagged(std::move(*vanished));
  }
  return untagged(untagged::Other{base::to_valid_utf8(bytes)});
}

std::expected<Response, NetError> parse_tagged(std::string_view bytes) {
  ResponseCursor c{bytes, 0};
  std::string tag = read_atom(c);
  if (tag.empty()) return std::unexpected(imap_protocol_error("missing tag"));
  if (c.at_end() || c.input[c.pos] != ' ') return std::unexpected(expected_byte_error(' ', c.pos));
  ++c.pos;
  const std::string word = base::ascii_upper(read_atom(c));
  const auto status = status_word(word);
  if (!status) {
    return std::unexpected(
        imap_protocol_error(fmt::format("unknown status `{}` in tagged response", word)));
  }
  CodeAndText rest = parse_response_code(c);
  return TaggedResponse{std::move(tag), *status, std::move(rest.code), std::move(rest.text)};
}

std::string_view status_name(ResponseStatus s) {
  switch (s) {
    case ResponseStatus::Ok:
      return "Ok";
    case ResponseStatus::No:
      return "No";
    case ResponseStatus::Bad:
      return "Bad";
    case ResponseStatus::PreAuth:
      return "PreAuth";
    case ResponseStatus::Bye:
      return "Bye";
  }
  return "Ok";
}

std::string code_string(const std::optional<ResponseCode>& code) {
  if (!code) return "None";
  if (const auto* other = std::get_if<code::Other>(&*code))
    return fmt::format("Other {{ name: {:?}, args: {:?} }}", other->name, other->args);
  static constexpr std::string_view kNames[] = {
      "Alert",         "Capability",  "PermanentFlags", "ReadOnly",  "ReadWrite", "TryCreate",
      "UidNext",       "UidValidity", "Unseen",         "AppendUid", "CopyUid",   "UidNotSticky",
      "HighestModSeq", "NoModSeq",    "Modified",       "Closed",    "Other"};
  return std::string(kNames[code->index()]);
}

}  // namespace

std::expected<Response, NetError> parse_imap_response(std::string_view bytes) {
  if (!bytes.empty() && bytes[0] == '+') {
    ResponseCursor c{bytes, 1};
    if (!c.at_end() && c.input[c.pos] == ' ') ++c.pos;
    return ContinueRequest{rest_of_response(c)};
  }
  if (!bytes.empty() && bytes[0] == '*') return parse_untagged(bytes);
  return parse_tagged(bytes);
}

std::string debug_string(const UntaggedData& data) {
  struct Render {
    std::string operator()(const untagged::Status& s) const {
      return fmt::format("Status {{ status: {}, code: {}, text: {:?} }}", status_name(s.status),
                         code_string(s.code), s.text);
    }
    std::string operator()(const untagged::Capability& c) const {
      return fmt::format("Capability({})", c.words);
    }
    std::string operator()(const untagged::List& l) const {
      return fmt::format("List {{ attributes: {}, name: {:?} }}", l.entry.attributes, l.entry.name);
    }
    std::string operator()(const untagged::Lsub& l) const {
      return fmt::format("Lsub {{ attributes: {}, name: {:?} }}", l.entry.attributes, l.entry.name);
    }
    std::string operator()(const untagged::Flags& f) const {
      return fmt::format("Flags({})", f.flags);
    }
    std::string operator()(const untagged::Exists& e) const {
      return fmt::format("Exists({})", e.count);
    }
    std::string operator()(const untagged::Recent& r) const {
      return fmt::format("Recent({})", r.count);
    }
    std::string operator()(const untagged::Expunge& e) const {
      return fmt::format("Expunge({})", e.seq);
    }
    std::string operator()(const untagged::FetchData& f) const {
      return fmt::format("Fetch {{ seq: {}, uid: {} }}", f.fetch->seq,
                         f.fetch->uid ? std::to_string(*f.fetch->uid) : "None");
    }
    std::string operator()(const SearchResult& s) const {
      return fmt::format("Search {{ ids: {} }}", s.ids);
    }
    std::string operator()(const MailboxStatus& s) const {
      return fmt::format("MailboxStatus {{ mailbox: {:?} }}", s.mailbox);
    }
    std::string operator()(const untagged::Enabled& e) const {
      return fmt::format("Enabled({})", e.words);
    }
    std::string operator()(const Vanished& v) const {
      return fmt::format("Vanished {{ earlier: {}, uids: {:?} }}", v.earlier,
                         format_seq_set(v.uids));
    }
    std::string operator()(const untagged::Other& o) const {
      return fmt::format("Other({:?})", o.text);
    }
  };
  return std::visit(Render{}, data);
}

std::string debug_string(const Response& response) {
  if (const auto* t = std::get_if<TaggedResponse>(&response)) {
    return fmt::format("Tagged {{ tag: {:?}, status: {}, code: {}, text: {:?} }}", t->tag,
                       status_name(t->status), code_string(t->code), t->text);
  }
  if (const auto* u = std::get_if<UntaggedResponse>(&response))
    return "Untagged(" + debug_string(u->data) + ")";
  return fmt::format("Continue({:?})", std::get<ContinueRequest>(response).text);
}

}  // namespace qm::net::imap
