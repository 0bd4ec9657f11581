#pragma once

// The user's junk-mail configuration and its five sorted lists. Field order is the
// stored order.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/model_error.h"

namespace qm::model {

enum class JunkLevel { NoFiltering, Low, High, SafeListsOnly };

// The first three hold addresses or whole domains ("@example.com").
enum class JunkListKind {
  SafeSenders,
  SafeRecipients,
  BlockedSenders,
  BlockedTlds,
  BlockedEncodings
};
inline constexpr size_t kJunkListKindCount = 5;

// Every list is sorted byte-wise, without duplicates, in normalised form, and holds at
// most kMaxJunkListEntries entries.
struct JunkSettings {
  JunkLevel level = JunkLevel::Low;
  bool delete_suspected = false;
  bool disable_links = true;
  bool warn_suspicious_domains = true;
  bool trust_contacts = true;
  bool add_recipients_to_safe = false;
  std::vector<std::string> safe_senders;
  std::vector<std::string> safe_recipients;
  std::vector<std::string> blocked_senders;
  std::vector<std::string> blocked_tlds;
  std::vector<std::string> blocked_encodings;

  friend bool operator==(const JunkSettings&, const JunkSettings&) = default;
};

inline constexpr size_t kMaxJunkListEntries = 10000;
inline constexpr size_t kMaxJunkEntryChars = 320;
// An invalid entry's error quotes at most this many characters of it.
inline constexpr size_t kJunkErrorQuoteChars = 80;

// The stored names: "noFiltering", "low", "high", "safeListsOnly" and "safeSenders" …
std::string_view junk_level_name(JunkLevel level);
std::string_view junk_list_name(JunkListKind kind);

std::vector<std::string>& junk_list(JunkSettings& settings, JunkListKind kind);
const std::vector<std::string>& junk_list(const JunkSettings& settings, JunkListKind kind);

// The entry in its normalised form for the kind (lower case; "@domain" for a whole
// domain), or none when the text is no valid entry of that kind.
std::optional<std::string> normalize_junk_entry(JunkListKind kind, std::string_view text);

// A character set name: trimmed, quotes removed, ASCII lower case; 1 to 40 bytes of
// letters, digits, "-", ".", ":" and "_"; none otherwise.
std::optional<std::string> normalize_encoding_name(std::string_view text);

// Inserts the normalised entry at its sorted place: true when added, false when
// already listed. Fails with InvalidValue for an invalid entry and NotAllowed for a
// full list; a failure changes nothing.
std::expected<bool, ModelError> add_junk_list_entry(JunkSettings& settings, JunkListKind kind,
                                                    std::string_view text);

// Removes the entry (or, when the text does not normalise, its trimmed lower-case
// form); true when the list changed.
bool remove_junk_list_entry(JunkSettings& settings, JunkListKind kind, std::string_view text);

// The list, each entry followed by CR LF.
std::string junk_list_text(const JunkSettings& settings, JunkListKind kind);

// Adds one entry per line (LF or CR LF; blank, "#" comment and invalid lines skipped,
// a byte-order mark dropped) until the list is full; returns how many were added.
size_t import_junk_list_text(JunkSettings& settings, JunkListKind kind, std::string_view text);

// Re-normalises every list as a profile is opened: invalid entries dropped, the first
// kMaxJunkListEntries kept, sorted and deduplicated.
void normalize_junk_lists(JunkSettings& settings);

// A level named by a command argument: 0 to 3, a stored name (ASCII case ignored) or a
// few spoken forms ("off", "safe lists only", …).
std::optional<JunkLevel> parse_junk_level(std::string_view text);

// The list named by its stored name, trimmed, ASCII case ignored.
std::optional<JunkListKind> junk_list_from_name(std::string_view text);

// The domain after the last "@", trimmed, without trailing ">" and then "."; letter
// case kept. None without "@" or when nothing is left.
std::optional<std::string> domain_of_address(std::string_view text);

}  // namespace qm::model
