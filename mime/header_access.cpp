#include "mime/header_access.h"

#include "base/unicode.h"
#include "mime/encoded_words.h"

namespace qm::mime {
namespace {

constexpr size_t kMaxIds = 10'000;

std::optional<std::string_view> first_value(const MimeMessage& m, std::string_view name) {
  const Header* h = find_header(m.headers, name);
  if (h == nullptr) return std::nullopt;
  return base::trim_white_space(h->value);
}

enum class Verdict { High, Low, Normal, Undecided };

Verdict priority_word(std::string_view v) {
  const std::string l = base::ascii_lower(v);
  if (l == "high" || l == "urgent") return Verdict::High;
  if (l == "low" || l == "non-urgent") return Verdict::Low;
  return Verdict::Undecided;
}

std::optional<std::string> verdict_text(Verdict v) {
  if (v == Verdict::High) return "high";
  if (v == Verdict::Low) return "low";
  return std::nullopt;
}

std::optional<Mailbox> first_mailbox(const MimeMessage& m, std::string_view name) {
  for (const Address& a : header_mailboxes(m, name)) {
    for (Mailbox& mb : address_to_mailboxes(a)) return std::move(mb);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> header_importance(const MimeMessage& message) {
  if (const auto v = first_value(message, "Importance")) {
    const std::string l = base::ascii_lower(*v);
    if (l == "high") return "high";
    if (l == "low") return "low";
    if (l == "normal") return std::nullopt;
  }
  if (const auto v = first_value(message, "X-Priority"); v && !v->empty()) {
    const char c = v->front();
    if (c == '1' || c == '2') return "high";
    if (c == '3') return std::nullopt;
    if (c == '4' || c == '5') return "low";
  }
  if (const auto v = first_value(message, "Priority")) {
    const Verdict verdict = priority_word(*v);
    if (verdict != Verdict::Undecided) return verdict_text(verdict);
  }
  if (const auto v = first_value(message, "X-MSMail-Priority")) {
    return verdict_text(priority_word(*v));
  }
  return std::nullopt;
}

std::vector<std::string> parse_message_ids(std::string_view value) {
  std::vector<std::string> ids;
  size_t pos = 0;
  bool found = false;
  for (;;) {
    const size_t lt = value.find('<', pos);
    if (lt == std::string_view::npos) break;
    const size_t gt = value.find('>', lt + 1);
    if (gt == std::string_view::npos) break;
    std::string id = base::remove_white_space(value.substr(lt + 1, gt - lt - 1));
    if (!id.empty()) {
      found = true;
      if (ids.size() < kMaxIds) ids.push_back(std::move(id));
    }
    pos = gt + 1;
  }
  if (found) return ids;
  for (size_t i = 0; i < value.size();) {
    if (base::white_space_at(value, i) != 0 || value[i] == ',') {
      i += std::max<size_t>(1, base::white_space_at(value, i));
      continue;
    }
    size_t j = i;
    while (j < value.size() && value[j] != ',' && base::white_space_at(value, j) == 0) ++j;
    std::string_view piece = value.substr(i, j - i);
    while (!piece.empty() && (piece.front() == '<' || piece.front() == '>')) piece.remove_prefix(1);
    while (!piece.empty() && (piece.back() == '<' || piece.back() == '>')) piece.remove_suffix(1);
    if (!piece.empty() && piece.front() != '(' && ids.size() < kMaxIds) ids.emplace_back(piece);
    i = j;
  }
  return ids;
}

std::optional<std::string> header_message_id(const MimeMessage& message) {
  const Header* h = find_header(message.headers, "Message-ID");
  if (h == nullptr) return std::nullopt;
  std::vector<std::string> ids = parse_message_ids(h->value);
  if (ids.empty()) return std::nullopt;
  return std::move(ids.front());
}

std::vector<std::string> header_message_ids(const MimeMessage& message, std::string_view name) {
  std::vector<std::string> out;
  for (const Header& h : message.headers) {
    if (!base::equals_ignore_ascii_case(h.name, name)) continue;
    for (std::string& id : parse_message_ids(h.value)) out.push_back(std::move(id));
  }
  return out;
}

std::optional<DateTime> header_date(const MimeMessage& message) {
  for (const Header& h : message.headers) {
    if (!base::equals_ignore_ascii_case(h.name, "Date")) continue;
    if (auto d = parse_mail_date(h.value)) return *d;
  }
  return std::nullopt;
}

std::vector<Address> header_mailboxes(const std::vector<Header>& headers, std::string_view name) {
  std::vector<Address> out;
  for (const Header& h : headers) {
    if (!base::equals_ignore_ascii_case(h.name, name)) continue;
    for (Address& a : parse_address_list(h.value)) out.push_back(std::move(a));
  }
  return out;
}

std::vector<Address> header_mailboxes(const MimeMessage& message, std::string_view name) {
  return header_mailboxes(message.headers, name);
}

std::optional<Mailbox> header_from(const MimeMessage& message) {
  return first_mailbox(message, "From");
}

std::optional<Mailbox> header_sender(const MimeMessage& message) {
  return first_mailbox(message, "Sender");
}

std::string header_subject(const MimeMessage& message) {
  const Header* h = find_header(message.headers, "Subject");
  if (h == nullptr) return {};
  return decode_header_text(base::trim_white_space(h->value));
}

}  // namespace qm::mime
