#include "model/junk_settings.h"

#include <algorithm>
#include <array>

#include "base/ascii.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::model {
namespace {

constexpr size_t kMaxDomainBytes = 253;
constexpr size_t kMaxLabelChars = 63;
constexpr size_t kMaxEncodingNameBytes = 40;

constexpr std::array<std::string_view, 4> kLevelNames = {"noFiltering", "low", "high",
                                                         "safeListsOnly"};
constexpr std::array<std::string_view, kJunkListKindCount> kListNames = {
    "safeSenders", "safeRecipients", "blockedSenders", "blockedTlds", "blockedEncodings"};

std::string_view strip_chars(std::string_view text, std::string_view chars) {
  const size_t first = text.find_first_not_of(chars);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(chars) - first + 1);
}

bool has_space_or_control(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = base::decode_utf8(text, pos);
    if (base::is_white_space(c) || base::is_control(c)) return true;
  }
  return false;
}

bool is_domain_label(std::string_view label) {
  if (label.empty() || base::count_scalars(label) > kMaxLabelChars) return false;
  for (size_t pos = 0; pos < label.size();) {
    const char32_t c = base::decode_utf8(label, pos);
    if (c != '-' && c != '_' && !base::is_alphanumeric(c)) return false;
  }
  return true;
}

std::optional<std::string> normalize_address_entry(std::string_view text) {
  if (text.starts_with('*')) text.remove_prefix(1);
  const size_t at = text.rfind('@');
  const std::string_view local =
      at == std::string_view::npos ? std::string_view{} : text.substr(0, at);
  const std::string_view domain = at == std::string_view::npos ? text : text.substr(at + 1);
  if (domain.empty() || domain.size() > kMaxDomainBytes) return std::nullopt;
  for (size_t start = 0;;) {
    const size_t dot = domain.find('.', start);
    if (!is_domain_label(domain.substr(start, dot == std::string_view::npos ? dot : dot - start)))
      return std::nullopt;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (local.find('@') != std::string_view::npos) return std::nullopt;
  return std::string(local) + "@" + std::string(domain);
}

std::optional<std::string> normalize_tld_entry(std::string_view text) {
  text = text.substr(std::min(text.find_first_not_of('*'), text.size()));
  text = text.substr(std::min(text.find_first_not_of('.'), text.size()));
  if (text.empty() || text.size() > kMaxLabelChars || text.front() == '-') return std::nullopt;
  for (char c : text)
    if (c != '-' && !base::is_ascii_alnum(c)) return std::nullopt;
  return std::string(text);
}

bool is_address_kind(JunkListKind kind) {
  return kind == JunkListKind::SafeSenders || kind == JunkListKind::SafeRecipients ||
         kind == JunkListKind::BlockedSenders;
}

}  // namespace

std::string_view junk_level_name(JunkLevel level) {
  return kLevelNames[static_cast<size_t>(level)];
}

std::string_view junk_list_name(JunkListKind kind) {
  return kListNames[static_cast<size_t>(kind)];
}

std::vector<std::string>& junk_list(JunkSettings& settings, JunkListKind kind) {
  switch (kind) {
    case JunkListKind::SafeSenders:
      return settings.safe_senders;
    case JunkListKind::SafeRecipients:
      return settings.safe_recipients;
    case JunkListKind::BlockedSenders:
      return settings.blocked_senders;
    case JunkListKind::BlockedTlds:
      return settings.blocked_tlds;
    case JunkListKind::BlockedEncodings:
      break;
  }
  return settings.blocked_encodings;
}

const std::vector<std::string>& junk_list(const JunkSettings& settings, JunkListKind kind) {
  return junk_list(const_cast<JunkSettings&>(settings), kind);
}

std::optional<std::string> normalize_encoding_name(std::string_view text) {
  const std::string name = base::ascii_lower(strip_chars(base::trim_white_space(text), "\""));
  if (name.empty() || name.size() > kMaxEncodingNameBytes) return std::nullopt;
  for (char c : name)
    if (!base::is_ascii_alnum(c) && c != '-' && c != '.' && c != ':' && c != '_')
      return std::nullopt;
  return name;
}

namespace {

std::optional<std::string> normalize_once(JunkListKind kind, std::string_view text) {
  const std::string_view bare =
      base::trim_white_space(strip_chars(base::trim_white_space(text), "\"<>"));
  if (bare.empty() || base::count_scalars(bare) > kMaxJunkEntryChars) return std::nullopt;
  if (has_space_or_control(bare)) return std::nullopt;
  const std::string lower = base::to_lower(bare);
  if (is_address_kind(kind)) return normalize_address_entry(lower);
  if (kind == JunkListKind::BlockedTlds) return normalize_tld_entry(lower);
  return normalize_encoding_name(lower);
}

}  // namespace

// One pass can leave an entry that a second pass changes ("**a@x" loses one star per
// pass, "*\"a@x" its quote only on the second, an "İ" lengthens past the limit). A stored
// entry must read back as itself, or the entry shown could not be removed and would change
// or vanish when the lists are normalised at the next open; so passes repeat until stable.
std::optional<std::string> normalize_junk_entry(JunkListKind kind, std::string_view text) {
  constexpr int kMaxPasses = 8;
  std::optional<std::string> entry = normalize_once(kind, text);
  for (int pass = 0; entry && pass < kMaxPasses; ++pass) {
    std::optional<std::string> again = normalize_once(kind, *entry);
    if (again == entry) return entry;
    entry = std::move(again);
  }
  return std::nullopt;
}

std::expected<bool, ModelError> add_junk_list_entry(JunkSettings& settings, JunkListKind kind,
                                                    std::string_view text) {
  const std::optional<std::string> entry = normalize_junk_entry(kind, text);
  if (!entry)
    return std::unexpected(
        invalid_value("\"" + std::string(base::truncate_scalars(text, kJunkErrorQuoteChars)) +
                      "\" is not a valid entry"));
  std::vector<std::string>& list = junk_list(settings, kind);
  const auto at = std::lower_bound(list.begin(), list.end(), *entry);
  if (at != list.end() && *at == *entry) return false;
  if (list.size() >= kMaxJunkListEntries)
    return std::unexpected(not_allowed("the list holds at most 10000 entries"));
  list.insert(at, *entry);
  return true;
}

bool remove_junk_list_entry(JunkSettings& settings, JunkListKind kind, std::string_view text) {
  const std::string key =
      normalize_junk_entry(kind, text).value_or(base::to_lower(base::trim_white_space(text)));
  return std::erase(junk_list(settings, kind), key) > 0;
}

std::string junk_list_text(const JunkSettings& settings, JunkListKind kind) {
  std::string out;
  for (const std::string& entry : junk_list(settings, kind)) {
    out += entry;
    out += "\r\n";
  }
  return out;
}

size_t import_junk_list_text(JunkSettings& settings, JunkListKind kind, std::string_view text) {
  size_t added = 0;
  size_t start = 0;
  while (start < text.size()) {
    const size_t lf = text.find('\n', start);
    std::string_view line = text.substr(start, lf == std::string_view::npos ? lf : lf - start);
    start = lf == std::string_view::npos ? text.size() : lf + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = base::trim_white_space(line);
    while (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);  // byte-order marks
    if (line.empty() || line.starts_with('#')) continue;
    const auto result = add_junk_list_entry(settings, kind, line);
    if (result) {
      if (*result) ++added;
    } else if (result.error().kind == ModelErrorKind::NotAllowed) {
      break;  // the list is full
    }
  }
  return added;
}

void normalize_junk_lists(JunkSettings& settings) {
  for (size_t k = 0; k < kJunkListKindCount; ++k) {
    const auto kind = static_cast<JunkListKind>(k);
    std::vector<std::string>& list = junk_list(settings, kind);
    std::vector<std::string> normalized;
    for (const std::string& entry : list) {
      if (normalized.size() == kMaxJunkListEntries) break;
      if (auto n = normalize_junk_entry(kind, entry)) normalized.push_back(std::move(*n));
    }
    std::sort(normalized.begin(), normalized.end());
    normalized.erase(std::unique(normalized.begin(), normalized.end()), normalized.end());
    list = std::move(normalized);
  }
}

std::optional<JunkLevel> parse_junk_level(std::string_view text) {
  const std::string_view trimmed = base::trim_white_space(text);
  std::string_view digits = trimmed;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (!digits.empty() && std::all_of(digits.begin(), digits.end(), base::is_ascii_digit)) {
    // Leading zeros aside, anything longer than one digit is out of range.
    const std::string_view value =
        digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (value.size() == 1 && value[0] <= '3') return static_cast<JunkLevel>(value[0] - '0');
    return std::nullopt;
  }
  for (size_t i = 0; i < kLevelNames.size(); ++i)
    if (base::equals_ignore_ascii_case(trimmed, kLevelNames[i])) return static_cast<JunkLevel>(i);
  const std::string lower = base::ascii_lower(trimmed);
  if (lower == "off" || lower == "none" || lower == "nofilter" || lower == "no automatic filtering")
    return JunkLevel::NoFiltering;
  if (lower == "safelists" || lower == "safe lists only") return JunkLevel::SafeListsOnly;
  return std::nullopt;
}

std::optional<JunkListKind> junk_list_from_name(std::string_view text) {
  const std::string_view trimmed = base::trim_white_space(text);
  for (size_t i = 0; i < kListNames.size(); ++i)
    if (base::equals_ignore_ascii_case(trimmed, kListNames[i])) return static_cast<JunkListKind>(i);
  return std::nullopt;
}

std::optional<std::string> domain_of_address(std::string_view text) {
  const std::string_view trimmed = base::trim_white_space(text);
  const size_t at = trimmed.rfind('@');
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view domain = base::trim_white_space(trimmed.substr(at + 1));
  while (domain.ends_with('>')) domain.remove_suffix(1);
  while (domain.ends_with('.')) domain.remove_suffix(1);
  if (domain.empty()) return std::nullopt;
  return std::string(domain);
}

}  // namespace qm::model
