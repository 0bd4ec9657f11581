#include "net/imap/client.h"

#include <algorithm>
#include <array>
#include <limits>

#include <fmt/core.h>

#include "base/log.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "net/imap/mailbox_name.h"

namespace qm::net::imap {
namespace {

// How many unrequested continuation requests one command answers.
constexpr int kMaxUnrequestedContinuations = 8;
// The longest argument that may still go as a quoted string.
constexpr size_t kMaxQuoted = 1023;
// The largest literal sent without waiting when only LITERAL- is offered.
constexpr size_t kMaxLiteralMinus = 4096;

bool is_atom_char(unsigned char b) {
  if (b < 0x21 || b > 0x7E) return false;
  switch (b) {
    case '"':
    case '%':
    case '(':
    case ')':
    case '*':
    case '\\':
    case ']':
    case '{':
      return false;
    default:
      return true;
  }
}

bool has_line_break_or_nul(std::string_view bytes) {
  return bytes.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

void push_quoted(std::string& out, std::string_view bytes) {
  out += " \"";
  for (char b : bytes) {
    if (b == '"' || b == '\\') out += '\\';
    out += b;
  }
  out += '"';
}

bool is_status_word(std::string_view word) {
  for (std::string_view s : {"OK", "NO", "BAD", "BYE", "PREAUTH"}) {
    if (base::equals_ignore_ascii_case(word, s)) return true;
  }
  return false;
}

// Whether the first line of a response is a continuation or status response, whose text
// is never examined for a literal.
bool ends_without_literals(std::string_view line) {
  if (!line.empty() && line[0] == '+') return true;
  const size_t space = line.find(' ');
  if (space == std::string_view::npos) return false;
  const std::string_view rest = line.substr(space + 1);
  return is_status_word(rest.substr(0, rest.find(' ')));
}

NetError too_large(std::string text) {
  return net_error(NetErrorKind::TooLarge, std::move(text));
}

// Moves `n` bytes of literal data from the connection into `out`.
std::expected<void, NetError> read_literal_data(Connection& c, std::string& out, size_t n) {
  out.reserve(out.size() + std::min<size_t>(n, size_t{1} << 24));
  while (n > 0) {
    if (c.read_pos >= c.read_buffer.size()) {
      if (auto filled = fill_read_buffer(c); !filled) return filled;
    }
    const size_t take = std::min(n, c.read_buffer.size() - c.read_pos);
    out.append(c.read_buffer, c.read_pos, take);
    c.read_pos += take;
    n -= take;
  }
  return {};
}

// One response as parse_imap_response expects it. `started` tells whether a whole line
// of it has been read when a failure comes.
std::expected<std::string, NetError> gather_response(ImapClient& client, bool& started) {
  std::string acc;
  bool first = true;
  for (;;) {
    auto line = read_line_limited(client.connection, client.max_line);
    if (!line) return std::unexpected(std::move(line.error()));
    started = true;
    acc += *line;
    if (acc.size() > client.max_response)
      return std::unexpected(too_large(fmt::format("response over {} bytes", client.max_response)));
    if (first && ends_without_literals(*line)) return acc;
    first = false;
    const auto n = literal_length_at_line_end(*line);
    if (!n) return acc;
    if (*n > client.max_response || acc.size() + *n > client.max_response)
      return std::unexpected(too_large(fmt::format("literal of {} bytes", *n)));
    acc += "\r\n";
    if (auto data = read_literal_data(client.connection, acc, static_cast<size_t>(*n)); !data)
      return std::unexpected(std::move(data.error()));
  }
}

}  // namespace

bool offers(const ImapClient& client, std::string_view word) {
  if (list_contains_ignore_case(client.capabilities, word)) return true;
  static constexpr std::array<std::string_view, 6> kImpliedByRev2 = {
      "ENABLE", "IDLE", "LITERAL-", "MOVE", "UIDPLUS", "UNSELECT"};
  for (std::string_view implied : kImpliedByRev2) {
    if (base::equals_ignore_ascii_case(word, implied))
      return list_contains_ignore_case(client.capabilities, "IMAP4rev2");
  }
  return false;
}

bool has_enabled(const ImapClient& client, std::string_view word) {
  return list_contains_ignore_case(client.enabled, word);
}

bool utf8_quoting_enabled(std::span<const std::string> enabled) {
  return list_contains_ignore_case(enabled, "UTF8=ACCEPT") ||
         list_contains_ignore_case(enabled, "UTF8=ONLY") ||
         list_contains_ignore_case(enabled, "IMAP4rev2");
}

std::string take_tag(ImapClient& client) {
  std::string tag = fmt::format("Q{:04}", client.next_tag);
  ++client.next_tag;
  return tag;
}

void push_literal_argument(ImapCommand& command, std::string bytes, bool binary) {
  command.pending += ' ';
  command.parts.push_back({false, std::move(command.pending), false});
  command.pending.clear();
  command.parts.push_back({true, std::move(bytes), binary});
}

void push_string_argument(ImapCommand& command, std::string_view bytes, bool utf8_allowed) {
  const bool all_atom = std::all_of(bytes.begin(), bytes.end(), [](char b) {
    return is_atom_char(static_cast<unsigned char>(b));
  });
  enum class Form { Atom, Quoted, Literal } form;
  if (bytes.size() <= kMaxQuoted && !has_line_break_or_nul(bytes)) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char b) { return static_cast<unsigned char>(b) < 0x80; });
    if (ascii) {
      form = bytes.empty() || !all_atom ? Form::Quoted : Form::Atom;
    } else if (utf8_allowed && base::is_valid_utf8(bytes)) {
      form = Form::Quoted;
    } else {
      form = Form::Literal;
    }
  } else {
    form = all_atom ? Form::Atom : Form::Literal;
  }
  switch (form) {
    case Form::Atom:
      command.pending += ' ';
      command.pending += bytes;
      break;
    case Form::Quoted:
      push_quoted(command.pending, bytes);
      break;
    case Form::Literal:
      push_literal_argument(command, std::string(bytes), false);
      break;
  }
}

void push_mailbox_argument(ImapCommand& command, std::span<const std::string> enabled,
                           std::string_view name) {
  const bool utf8 = utf8_quoting_enabled(enabled);
  if (utf8) {
    push_string_argument(command, name, true);
  } else {
    push_string_argument(command, encode_mailbox_utf7(name), false);
  }
}

std::optional<uint64_t> literal_length_at_line_end(std::string_view line) {
  if (line.size() < 2 || line.back() != '}') return std::nullopt;
  const size_t open = line.rfind('{', line.size() - 2);
  if (open == std::string_view::npos) return std::nullopt;
  std::string_view digits = line.substr(open + 1, line.size() - open - 2);
  if (!digits.empty() && digits.back() == '+') digits.remove_suffix(1);
  if (digits.empty() || digits.size() > 19) return std::nullopt;
  uint64_t n = 0;
  for (char d : digits) {
    if (d < '0' || d > '9') return std::nullopt;
    n = n * 10 + static_cast<uint64_t>(d - '0');
  }
  return n;
}

std::expected<void, NetError> send_protocol_bytes(ImapClient& client, std::string_view bytes) {
  auto sent = send_bytes(client.connection, bytes);
  if (!sent) client.broken = true;
  return sent;
}

std::expected<Response, NetError> read_imap_response(ImapClient& client) {
  if (client.broken) return std::unexpected(closed_error());
  bool started = false;
  auto gathered = gather_response(client, started);
  std::expected<Response, NetError> parsed =
      gathered ? parse_imap_response(*gathered) : std::unexpected(std::move(gathered.error()));
  if (parsed) return parsed;

  NetError error = std::move(parsed.error());
  if (error.kind == NetErrorKind::Timeout && !started) return std::unexpected(std::move(error));
  client.broken = true;
  if (error.kind == NetErrorKind::Closed && client.bye_text) {
    return std::unexpected(
        net_error(NetErrorKind::Refused, "the server closed the connection: " + *client.bye_text));
  }
  return std::unexpected(std::move(error));
}

std::expected<Response, NetError> read_in_flight(ImapClient& client) {
  auto response = read_imap_response(client);
  if (!response && response.error().kind == NetErrorKind::Timeout) client.broken = true;
  return response;
}

NetError completion_error(ResponseStatus status, std::string text) {
  return net_error(status == ResponseStatus::No ? NetErrorKind::Refused : NetErrorKind::Rejected,
                   std::move(text));
}

std::expected<void, NetError> complete_command(ImapClient& client, TaggedResponse& tagged,
                                               CommandOutcome& outcome) {
  if (tagged.code) apply_response_code(client, *tagged.code);
  outcome.code = std::move(tagged.code);
  outcome.text = tagged.text;
  if (tagged.status == ResponseStatus::Ok) return {};
  return std::unexpected(completion_error(tagged.status, std::move(tagged.text)));
}

std::expected<void, NetError> collect_untagged(ImapClient& client, CommandOutcome& outcome,
                                               UntaggedData data) {
  apply_untagged(client, data);
  if (outcome.untagged.size() >= client.max_untagged) {
    client.broken = true;
    return std::unexpected(too_large(
        fmt::format("more than {} untagged responses to one command", client.max_untagged)));
  }
  outcome.untagged.push_back(std::move(data));
  return {};
}

std::expected<Response, NetError> read_for_command(ImapClient& client, CommandOutcome& outcome) {
  for (;;) {
    auto response = read_in_flight(client);
    if (!response) return response;
    auto* u = std::get_if<UntaggedResponse>(&*response);
    if (u == nullptr) return response;
    if (auto kept = collect_untagged(client, outcome, std::move(u->data)); !kept)
      return std::unexpected(std::move(kept.error()));
  }
}

std::expected<CommandOutcome, NetError> await_tagged_completion(ImapClient& client,
                                                                std::string_view tag,
                                                                CommandOutcome outcome) {
  int continuations = 0;
  for (;;) {
    auto response = read_for_command(client, outcome);
    if (!response) return std::unexpected(std::move(response.error()));
    if (std::holds_alternative<ContinueRequest>(*response)) {
      if (++continuations > kMaxUnrequestedContinuations) {
        client.broken = true;
        return std::unexpected(
            imap_protocol_error("the server keeps sending continuation requests"));
      }
      if (auto sent = send_protocol_bytes(client, "\r\n"); !sent)
        return std::unexpected(std::move(sent.error()));
      continue;
    }
    auto& tagged = std::get<TaggedResponse>(*response);
    if (tagged.tag != tag) {
      base::log_debug(kClientLogTarget, "imap: ignoring reply for stale tag {}", tagged.tag);
      continue;
    }
    if (auto done = complete_command(client, tagged, outcome); !done)
      return std::unexpected(std::move(done.error()));
    return outcome;
  }
}

std::expected<std::optional<std::string>, NetError> await_continuation(ImapClient& client,
                                                                       std::string_view tag,
                                                                       CommandOutcome& outcome) {
  for (;;) {
    auto response = read_for_command(client, outcome);
    if (!response) return std::unexpected(std::move(response.error()));
    if (auto* cont = std::get_if<ContinueRequest>(&*response))
      return std::optional<std::string>(std::move(cont->text));
    auto& tagged = std::get<TaggedResponse>(*response);
    if (tagged.tag != tag) continue;
    if (auto done = complete_command(client, tagged, outcome); !done)
      return std::unexpected(std::move(done.error()));
    return std::optional<std::string>();
  }
}

std::expected<CommandOutcome, NetError> write_imap_command(ImapClient& client,
                                                           ImapCommand command) {
  if (client.broken) return std::unexpected(closed_error());
  if (!command.pending.empty()) command.parts.push_back({false, std::move(command.pending), false});
  for (const CommandPart& part : command.parts) {
    if (!part.literal && has_line_break_or_nul(part.bytes)) {
      return std::unexpected(
          net_error(NetErrorKind::InvalidInput, "command text contains CR, LF or NUL"));
    }
  }

  const std::string tag = take_tag(client);
  std::string out = tag + " ";
  CommandOutcome outcome;
  for (CommandPart& part : command.parts) {
    if (!part.literal) {
      out += part.bytes;
      continue;
    }
    const size_t n = part.bytes.size();
    if (part.binary) out += '~';
    const bool non_sync =
        offers(client, "LITERAL+") || (offers(client, "LITERAL-") && n <= kMaxLiteralMinus);
    if (non_sync) {
      out += fmt::format("{{{}+}}\r\n", n);
    } else {
      out += fmt::format("{{{}}}\r\n", n);
      if (auto sent = send_protocol_bytes(client, out); !sent)
        return std::unexpected(std::move(sent.error()));
      out.clear();
      auto go_on = await_continuation(client, tag, outcome);
      if (!go_on) return std::unexpected(std::move(go_on.error()));
      if (!*go_on)
        return std::unexpected(
            imap_protocol_error("server completed the command before a literal"));
    }
    out += part.bytes;
  }
  out += "\r\n";
  if (auto sent = send_protocol_bytes(client, out); !sent)
    return std::unexpected(std::move(sent.error()));
  return await_tagged_completion(client, tag, std::move(outcome));
}

std::expected<void, NetError> require_selected(const ImapClient& client) {
  if (client.selected) return {};
  return std::unexpected(net_error(NetErrorKind::InvalidInput, "no mailbox is selected"));
}

void apply_response_code(ImapClient& client, const ResponseCode& code) {
  if (const auto* caps = std::get_if<code::Capability>(&code)) {
    client.capabilities = caps->words;
    return;
  }
  if (!client.selected) return;
  SelectedMailbox& box = *client.selected;
  if (const auto* flags = std::get_if<code::PermanentFlags>(&code)) {
    box.permanent_flags = flags->flags;
  } else if (std::holds_alternative<code::ReadOnly>(code)) {
    box.read_only = true;
  } else if (std::holds_alternative<code::ReadWrite>(code)) {
    box.read_only = false;
  } else if (const auto* next = std::get_if<code::UidNext>(&code)) {
    box.uid_next = next->value;
  } else if (const auto* validity = std::get_if<code::UidValidity>(&code)) {
    box.uid_validity = validity->value;
  } else if (const auto* unseen = std::get_if<code::Unseen>(&code)) {
    box.unseen = unseen->value;
  } else if (const auto* modseq = std::get_if<code::HighestModSeq>(&code)) {
    box.highest_modseq = modseq->value;
  } else if (std::holds_alternative<code::NoModSeq>(code)) {
    box.highest_modseq.reset();
  }
}

void apply_untagged(ImapClient& client, const UntaggedData& data) {
  if (const auto* status = std::get_if<untagged::Status>(&data)) {
    if (status->status == ResponseStatus::Bye) {
      client.bye_text = status->text;
    } else if (status->code) {
      apply_response_code(client, *status->code);
    }
    return;
  }
  if (const auto* caps = std::get_if<untagged::Capability>(&data)) {
    client.capabilities = caps->words;
    return;
  }
  if (const auto* enabled = std::get_if<untagged::Enabled>(&data)) {
    for (const std::string& word : enabled->words) {
      if (!list_contains_ignore_case(client.enabled, word)) client.enabled.push_back(word);
    }
    return;
  }
  if (!client.selected) return;
  SelectedMailbox& box = *client.selected;
  if (const auto* flags = std::get_if<untagged::Flags>(&data)) {
    box.flags = flags->flags;
  } else if (const auto* exists = std::get_if<untagged::Exists>(&data)) {
    box.exists = exists->count;
  } else if (const auto* recent = std::get_if<untagged::Recent>(&data)) {
    box.recent = recent->count;
  } else if (std::holds_alternative<untagged::Expunge>(data)) {
    if (box.exists > 0) --box.exists;
  } else if (const auto* vanished = std::get_if<Vanished>(&data)) {
    if (!vanished->earlier) {
      const uint64_t gone =
          std::min<uint64_t>(seq_set_count(vanished->uids), std::numeric_limits<uint32_t>::max());
      box.exists = gone >= box.exists ? 0 : box.exists - static_cast<uint32_t>(gone);
    }
  } else if (const auto* fetch = std::get_if<untagged::FetchData>(&data)) {
    const auto& modseq = fetch->fetch->modseq;
    if (modseq && box.highest_modseq && *box.highest_modseq < *modseq) box.highest_modseq = *modseq;
  }
}

}  // namespace qm::net::imap
