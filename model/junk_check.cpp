#include "model/junk_check.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "base/ascii.h"
#include "base/saturating.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::model {
namespace {

constexpr int32_t kLowThreshold = 7;
constexpr int32_t kHighThreshold = 4;
constexpr size_t kMaxPhrases = 3;

constexpr std::string_view kSpamPhrases[] = {
    "act now",
    "you have won",
    "you've won",
    "claim your prize",
    "claim your reward",
    "congratulations, you",
    "100% free",
    "risk-free",
    "risk free",
    "no credit check",
    "lowest price",
    "miracle cure",
    "lose weight fast",
    "earn extra cash",
    "make money fast",
    "work from home and earn",
    "double your income",
    "cash bonus",
    "million dollars",
    "wire transfer fee",
    "inheritance fund",
    "next of kin",
    "dear beneficiary",
    "verify your account now",
    "your account will be suspended",
    "your account has been suspended",
    "confirm your bank details",
    "your bank details",
    "limited time offer",
    "this is not spam",
    "order now",
    "special promotion",
    "click here to claim",
    "once in a lifetime",
    "exclusive deal just for you",
    "cheap meds",
    "online pharmacy",
    "crypto investment opportunity",
    "guaranteed returns",
};

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool is_ascii_digits(std::string_view s, size_t min_len, size_t max_len) {
  if (s.size() < min_len || s.size() > max_len) return false;
  return std::all_of(s.begin(), s.end(), base::is_ascii_digit);
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

bool is_subdomain_or_same(std::string_view domain, std::string_view parent) {
  return domain == parent || (domain.size() > parent.size() && domain.ends_with(parent) &&
                              domain[domain.size() - parent.size() - 1] == '.');
}

size_t count_occurrences(std::string_view text, std::string_view part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size()))
    ++n;
  return n;
}

// The first address shown in a display name: a token holding "@" and a dotted domain.
std::optional<std::string_view> shown_address(std::string_view name) {
  const auto is_separator = [](char32_t c) {
    return base::is_white_space(c) || c == '"' || c == '\'' || c == '(' || c == ')' || c == ',' ||
           c == ';' || c == '<' || c == '>';
  };
  std::vector<std::string_view> tokens;
  size_t start = std::string_view::npos;
  for (size_t pos = 0; pos < name.size();) {
    const size_t here = pos;
    if (is_separator(base::decode_utf8(name, pos))) {
      if (start != std::string_view::npos) tokens.push_back(name.substr(start, here - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = here;
    }
  }
  if (start != std::string_view::npos) tokens.push_back(name.substr(start));
  for (std::string_view token : tokens) {
    if (!contains(token, "@")) continue;
    const std::optional<std::string> domain = domain_of_address(token);
    if (domain && contains(*domain, ".")) return token;
  }
  return std::nullopt;
}

bool all_caps(std::string_view text) {
  size_t letters = 0;
  size_t upper = 0;
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = base::decode_utf8(text, pos);
    if (!base::is_alphabetic(c)) continue;
    ++letters;
    if (base::is_uppercase(c)) ++upper;
  }
  return letters >= 8 && upper * 10 >= letters * 8;
}

std::string body_scan_text(const std::optional<std::string>& text) {
  if (!text) return {};
  return std::string(base::truncate_utf8(*text, kJunkBodyScanBytes));
}

size_t link_count(std::string_view lowered) {
  return count_occurrences(lowered, "http://") + count_occurrences(lowered, "https://");
}

bool is_host_end(char c) {
  return c == ' ' || c == '"' || c == '\'' || c == '/' || c == ':' || c == '<' || c == '>' ||
         c == '?';
}

bool is_numeric_host(std::string_view host) {
  const std::vector<std::string_view> parts = split(host, '.');
  return parts.size() == 4 && std::all_of(parts.begin(), parts.end(), [](std::string_view p) {
           return is_ascii_digits(p, 1, 3);
         });
}

}  // namespace

std::string_view junk_reason_name(JunkReason reason) {
  switch (reason) {
    case JunkReason::SafeSender:
      return "safeSender";
    case JunkReason::SafeRecipient:
      return "safeRecipient";
    case JunkReason::Contact:
      return "contact";
    case JunkReason::BlockedSender:
      return "blockedSender";
    case JunkReason::BlockedTld:
      return "blockedTld";
    case JunkReason::BlockedEncoding:
      return "blockedEncoding";
    case JunkReason::NotOnSafeLists:
      return "notOnSafeLists";
    case JunkReason::Score:
      return "score";
    case JunkReason::Clean:
      return "clean";
  }
  return "clean";
}

bool has_ip_link(std::string_view text) {
  for (std::string_view scheme : {"http://", "https://"}) {
    for (size_t at = text.find(scheme); at != std::string_view::npos;
         at = text.find(scheme, at + 1)) {
      const size_t start = at + scheme.size();
      size_t end = start;
      while (end < text.size() && !is_host_end(text[end])) ++end;
      if (is_numeric_host(text.substr(start, end - start))) return true;
    }
  }
  return false;
}

std::optional<std::string> sender_domain_warning(std::string_view address) {
  const std::optional<std::string> raw_domain = domain_of_address(address);
  if (!raw_domain) return std::nullopt;
  const std::string domain = base::to_lower(*raw_domain);
  for (std::string_view label : split(domain, '.')) {
    if (label.size() >= 4 && label.starts_with("xn--"))
      return "The sender's domain uses an encoded international name that may imitate another "
             "domain.";
  }
  if (std::any_of(domain.begin(), domain.end(),
                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return "The sender's domain contains characters that may imitate a familiar domain.";
  std::string_view bare = domain;
  while (!bare.empty() && bare.front() == '[') bare.remove_prefix(1);
  while (!bare.empty() && bare.back() == ']') bare.remove_suffix(1);
  const std::vector<std::string_view> parts = split(bare, '.');
  if (parts.size() == 4 && std::all_of(parts.begin(), parts.end(), [](std::string_view p) {
        return is_ascii_digits(p, 1, std::string_view::npos);
      }))
    return "The sender's address uses a numeric IP address instead of a domain name.";
  if (std::count(domain.begin(), domain.end(), '-') >= 4)
    return "The sender's domain name is unusually long and hyphenated.";
  return std::nullopt;
}

std::optional<std::string> address_list_match(const std::vector<std::string>& list,
                                              std::string_view address) {
  std::string_view bare = base::trim_white_space(address);
  while (!bare.empty() && (bare.front() == '<' || bare.front() == '>')) bare.remove_prefix(1);
  while (!bare.empty() && (bare.back() == '<' || bare.back() == '>')) bare.remove_suffix(1);
  const std::string lowered = base::to_lower(bare);
  if (lowered.empty()) return std::nullopt;
  const std::optional<std::string> domain = domain_of_address(lowered);
  for (const std::string& entry : list) {
    if (entry.starts_with('@')) {
      if (domain && is_subdomain_or_same(*domain, std::string_view(entry).substr(1))) return entry;
    } else if (entry == lowered) {
      return entry;
    }
  }
  return std::nullopt;
}

std::optional<std::string> blocked_tld_match(const JunkSettings& settings,
                                             std::string_view address) {
  const std::optional<std::string> domain = domain_of_address(address);
  if (!domain) return std::nullopt;
  const size_t dot = domain->rfind('.');
  const std::string_view label = dot == std::string::npos
                                     ? std::string_view(*domain)
                                     : std::string_view(*domain).substr(dot + 1);
  for (const std::string& entry : settings.blocked_tlds) {
    if (base::equals_ignore_ascii_case(entry, label)) return entry;
  }
  return std::nullopt;
}

std::optional<std::string> blocked_encoding_match(const JunkSettings& settings,
                                                  const std::vector<std::string>& charsets) {
  for (const std::string& charset : charsets) {
    const std::optional<std::string> name = normalize_encoding_name(charset);
    if (!name) continue;
    for (const std::string& entry : settings.blocked_encodings) {
      if (entry == *name) return entry;
    }
  }
  return std::nullopt;
}

std::vector<JunkSignal> junk_signals(const MailItem& item, bool has_message_id) {
  std::vector<JunkSignal> signals;
  const auto fire = [&](std::string_view key, int32_t points, std::string detail) {
    signals.push_back(JunkSignal{std::string(key), points, std::move(detail)});
  };
  const std::string sender = item.from ? base::to_lower(item.from->addr) : std::string();
  const std::optional<std::string> domain = domain_of_address(base::trim_white_space(sender));
  const std::string_view subject = base::trim_white_space(item.subject);

  if (sender.empty()) fire("no-sender", 2, "The message has no sender address.");

  if (domain && !item.reply_to.empty()) {
    if (const std::optional<std::string> reply = domain_of_address(item.reply_to.front().addr)) {
      const std::string r = base::to_lower(*reply);
      if (!is_subdomain_or_same(r, *domain) && !is_subdomain_or_same(*domain, r))
        fire("reply-to-mismatch", 2,
             fmt::format("Replies go to {}, not the sender's domain {}.", r, *domain));
    }
  }

  if (item.from && item.from->name) {
    if (const std::optional<std::string_view> shown = shown_address(*item.from->name)) {
      const std::string lowered = base::to_lower(*shown);
      if (lowered != sender)
        fire("display-name-spoof", 3,
             fmt::format("The sender's name shows {} but the address is {}.", lowered, sender));
    }
  }

  if (sender_domain_warning(sender))
    fire("suspicious-domain", 2,
         fmt::format("The sender's domain looks unusual: {}.", domain.value_or("")));
  if (!has_message_id) fire("no-message-id", 1, "The message has no Message-ID header.");
  if (!item.sent) fire("no-date", 1, "The message has no Date header.");
  if (item.to.empty() && item.cc.empty())
    fire("no-recipients", 1, "You were not named in To or Cc.");
  if (subject.empty()) fire("empty-subject", 1, "The subject is empty.");
  if (all_caps(subject)) fire("all-caps-subject", 2, "The subject is in capital letters.");
  if (std::count(subject.begin(), subject.end(), '!') > 2 || contains(subject, "$$"))
    fire("shouting-subject", 1, "The subject has runs of !!! or $$.");

  std::string text = body_scan_text(item.body.text);
  const std::string html = body_scan_text(item.body.html);
  if (text.empty() && html.empty()) text = item.preview;
  const std::string l1 = base::to_lower(text);
  const std::string l2 = base::to_lower(html);
  const size_t links = std::max(link_count(l1), link_count(l2));
  if (links >= 12)
    fire("many-links", links >= 25 ? 3 : 2, fmt::format("The message has {} links.", links));
  if (has_ip_link(l1) || has_ip_link(l2))
    fire("ip-link", 3, "A link points at a numeric IP address.");

  const std::string lowered_subject = base::to_lower(subject);
  std::vector<std::string_view> phrases;
  for (std::string_view phrase : kSpamPhrases) {
    if (phrases.size() == kMaxPhrases) break;
    if (contains(lowered_subject, phrase) || contains(l1, phrase) || contains(l2, phrase))
      phrases.push_back(phrase);
  }
  if (!phrases.empty())
    fire("spam-phrases", static_cast<int32_t>(2 * phrases.size()),
         fmt::format("Typical junk phrases: {}.", fmt::join(phrases, ", ")));
  return signals;
}

JunkVerdict junk_verdict(const JunkSettings& settings, const MailItem& item,
                         const JunkCheckContext& context) {
  const auto decided = [](JunkReason reason, bool junk, std::optional<std::string> entry) {
    JunkVerdict v;
    v.reason = reason;
    v.junk = junk;
    v.entry = std::move(entry);
    return v;
  };
  const std::string sender =
      item.from ? base::to_lower(base::trim_white_space(item.from->addr)) : std::string();

  if (!sender.empty()) {
    if (auto entry = address_list_match(settings.safe_senders, sender))
      return decided(JunkReason::SafeSender, false, std::move(entry));
  }
  std::vector<std::string_view> recipients;
  for (const mime::Mailbox& a : item.to) recipients.push_back(a.addr);
  for (const mime::Mailbox& a : item.cc) recipients.push_back(a.addr);
  if (context.list_post) recipients.push_back(*context.list_post);
  for (std::string_view recipient : recipients) {
    if (auto entry = address_list_match(settings.safe_recipients, recipient))
      return decided(JunkReason::SafeRecipient, false, std::move(entry));
  }
  if (settings.trust_contacts && !sender.empty() &&
      std::find(context.contact_addresses.begin(), context.contact_addresses.end(), sender) !=
          context.contact_addresses.end())
    return decided(JunkReason::Contact, false, std::nullopt);
  if (!sender.empty()) {
    if (auto entry = address_list_match(settings.blocked_senders, sender))
      return decided(JunkReason::BlockedSender, true, std::move(entry));
    if (auto entry = blocked_tld_match(settings, sender))
      return decided(JunkReason::BlockedTld, true, std::move(entry));
  }
  if (auto entry = blocked_encoding_match(settings, context.charsets))
    return decided(JunkReason::BlockedEncoding, true, std::move(entry));

  switch (settings.level) {
    case JunkLevel::NoFiltering:
      return decided(JunkReason::Clean, false, std::nullopt);
    case JunkLevel::SafeListsOnly:
      return decided(JunkReason::NotOnSafeLists, true, std::nullopt);
    case JunkLevel::Low:
    case JunkLevel::High:
      break;
  }
  JunkVerdict v;
  v.signals = junk_signals(item, context.has_message_id);
  for (const JunkSignal& s : v.signals) v.score = base::saturating_add(v.score, s.points);
  const int32_t threshold = settings.level == JunkLevel::High ? kHighThreshold : kLowThreshold;
  v.junk = v.score >= threshold;
  v.reason = v.junk ? JunkReason::Score : JunkReason::Clean;
  return v;
}

}  // namespace qm::model
