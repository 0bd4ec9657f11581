#include "mailfiles/mbox_reader.h"

#include <algorithm>
#include <cstring>

#include "base/ascii.h"
#include "base/log.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "mailfiles/import_targets.h"

namespace qm::mailfiles {
namespace {

constexpr size_t kReadBuffer = 8192;
constexpr int32_t kMaxZoneMinutes = 1080;

constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), base::is_ascii_digit);
}

// An unsigned decimal number of 32 bits, optionally with a leading "+".
std::optional<uint32_t> parse_unsigned(std::string_view s) {
  if (s.starts_with('+')) s.remove_prefix(1);
  if (!all_digits(s)) return std::nullopt;
  uint64_t value = 0;
  for (const char c : s) {
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

std::optional<uint8_t> month_of(std::string_view word) {
  if (word.size() <= 2 || !std::all_of(word.begin(), word.end(), is_ascii_letter))
    return std::nullopt;
  const std::string head = base::ascii_lower(word.substr(0, 3));
  for (size_t i = 0; i < std::size(kMonths); ++i) {
    if (head == kMonths[i]) return static_cast<uint8_t>(i + 1);
  }
  return std::nullopt;
}

struct ClockTime {
  uint32_t hour = 0, minute = 0, second = 0;
};

std::optional<ClockTime> parse_clock(std::string_view word) {
  const size_t first = word.find(':');
  const size_t second = word.find(':', first + 1);
  if (second != std::string_view::npos && word.find(':', second + 1) != std::string_view::npos)
    return std::nullopt;
  const auto h = parse_unsigned(word.substr(0, first));
  const auto m = parse_unsigned(word.substr(
      first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1));
  std::optional<uint32_t> s = 0u;
  if (second != std::string_view::npos) s = parse_unsigned(word.substr(second + 1));
  if (!h || !m || !s) return std::nullopt;
  return ClockTime{*h, *m, *s};
}

std::optional<int32_t> parse_zone(std::string_view word) {
  if (word.size() != 5 || (word[0] != '+' && word[0] != '-') || !all_digits(word.substr(1)))
    return std::nullopt;
  const int32_t hh = (word[1] - '0') * 10 + (word[2] - '0');
  const int32_t mm = (word[3] - '0') * 10 + (word[4] - '0');
  if (mm > 59 || hh * 60 + mm > kMaxZoneMinutes) return std::nullopt;
  return word[0] == '-' ? -(hh * 60 + mm) : hh * 60 + mm;
}

// The next run of non-white characters at or after `pos`, which moves past it.
std::string_view next_word(std::string_view text, size_t& pos) {
  while (pos < text.size()) {
    size_t after = pos;
    if (!base::is_white_space(base::decode_utf8(text, after))) break;
    pos = after;
  }
  const size_t start = pos;
  while (pos < text.size()) {
    size_t after = pos;
    if (base::is_white_space(base::decode_utf8(text, after))) break;
    pos = after;
  }
  return text.substr(start, pos - start);
}

bool is_blank_text(std::string_view piece) {
  return std::all_of(piece.begin(), piece.end(), base::is_ascii_space);
}

// Whether the piece is one or more ">" followed by "From ".
bool is_quoted_from(std::string_view piece) {
  const size_t n = piece.find_first_not_of('>');
  return n != 0 && n != std::string_view::npos && piece.substr(n).starts_with("From ");
}

}  // namespace

FromLine parse_from_line(std::string_view text) {
  FromLine out;
  if (!text.starts_with("From ")) return out;
  size_t pos = 5;
  const std::string_view sender = next_word(text, pos);
  if (!sender.empty()) out.sender = std::string(base::truncate_scalars(sender, kMaxFromLineSender));

  std::optional<uint8_t> month;
  std::optional<ClockTime> time;
  std::optional<int32_t> zone;
  std::optional<int64_t> year;
  std::optional<uint8_t> day;
  for (size_t n = 0; n < kMaxFromLineWords; ++n) {
    std::string_view word = next_word(text, pos);
    if (word.empty()) break;
    while (word.ends_with(',')) word.remove_suffix(1);
    if (word.empty()) continue;
    if (!month) {
      if (const auto m = month_of(word)) {
        month = m;
        continue;
      }
    }
    if (std::all_of(word.begin(), word.end(), is_ascii_letter)) continue;
    if (!time && word.find(':') != std::string_view::npos) {
      time = parse_clock(word);
      if (!time) return out;
      continue;
    }
    if (const auto z = parse_zone(word)) {
      zone = z;
      continue;
    }
    if (!year && word.size() == 4 && all_digits(word)) {
      year = std::stoll(std::string(word));
      continue;
    }
    if (!day && word.size() <= 2 && all_digits(word)) {
      day = static_cast<uint8_t>(std::stoi(std::string(word)));
      continue;
    }
  }
  if (!month || !day || !time || !year) return out;
  if (*year < 1 || *year > 9999 || time->hour > 23 || time->minute > 59 || time->second > 60)
    return out;
  const std::optional<int64_t> days = base::days_from_civil(*year, *month, *day);
  if (!days) return out;
  const int32_t offset = zone.value_or(0);
  const int64_t seconds = *days * base::kSecondsPerDay + time->hour * 3600 + time->minute * 60 +
                          std::min<uint32_t>(time->second, 59) - int64_t{offset} * 60;
  out.date =
      base::DateTime{std::clamp(seconds, kEarliestMboxSeconds, base::kMaxUnixYear9999), offset};
  return out;
}

MboxReader::MboxReader(ReadFn read, std::filesystem::path source)
    : read_(std::move(read)), source_(std::move(source)) {}

MboxReader MboxReader::over_file(store::FileSystem& fs, int fd, const std::filesystem::path& path) {
  return MboxReader([&fs, fd](char* buffer, size_t size) { return fs.read(fd, buffer, size); },
                    path);
}

MboxReader MboxReader::over_bytes(std::string_view bytes) {
  return MboxReader([bytes, pos = size_t{0}](char* buffer, size_t size) mutable {
    const size_t n = std::min(size, bytes.size() - pos);
    if (n > 0) std::memcpy(buffer, bytes.data() + pos, n);
    pos += n;
    return store::SysResult<size_t>(n);
  });
}

std::expected<void, store::StoreError> MboxReader::read_piece() {
  piece_.clear();
  while (piece_.size() < kMaxMboxPiece) {
    if (buffer_pos_ == buffer_.size()) {
      buffer_.resize(kReadBuffer);
      auto n = read_(buffer_.data(), buffer_.size());
      if (!n) {
        buffer_.clear();
        buffer_pos_ = 0;
        return std::unexpected(store::store_os_error(n.error(), "reading", source_));
      }
      buffer_.resize(*n);
      buffer_pos_ = 0;
      if (*n == 0) break;
    }
    const std::string_view rest = std::string_view(buffer_).substr(buffer_pos_);
    const size_t room = kMaxMboxPiece - piece_.size();
    const size_t lf = rest.substr(0, room).find('\n');
    const size_t take = lf == std::string_view::npos ? std::min(room, rest.size()) : lf + 1;
    piece_.append(rest.substr(0, take));
    buffer_pos_ += take;
    if (lf != std::string_view::npos) break;
  }
  return {};
}

void MboxReader::finish(MboxMessage& message) {
  std::string& b = message.bytes;
  if (b.ends_with("\r\n\r\n"))
    b.resize(b.size() - 2);
  else if (b.ends_with("\n\n"))
    b.resize(b.size() - 1);
  else if (b == "\n" || b == "\r\n")
    b.clear();
}

std::expected<std::optional<MboxMessage>, store::StoreError> MboxReader::next() {
  if (ended_ || produced_ >= kMaxMboxMessages) return std::nullopt;
  std::optional<MboxMessage> current;
  if (pending_from_) {
    current.emplace();
    current->from_line = std::move(pending_from_);
    pending_from_.reset();
  }
  for (;;) {
    if (auto read = read_piece(); !read) return std::unexpected(read.error());
    if (piece_.empty()) {
      ended_ = true;
      if (!current) return std::nullopt;
      ++produced_;
      finish(*current);
      return current;
    }
    const bool start = at_line_start_;
    const bool seen = seen_line_;
    at_line_start_ = piece_.ends_with('\n');
    seen_line_ = true;

    if (start && piece_.size() > 4 && piece_.starts_with("From ")) {
      std::string_view line = piece_;
      if (line.ends_with('\n')) line.remove_suffix(1);
      if (line.ends_with('\r')) line.remove_suffix(1);
      std::string text = base::to_valid_utf8(line);
      if (!seen || previous_blank_ || parse_from_line(text).date) {
        previous_blank_ = false;
        if (current) {
          pending_from_ = std::move(text);
          ++produced_;
          finish(*current);
          return current;
        }
        current.emplace();
        current->from_line = std::move(text);
        continue;
      }
    }

    previous_blank_ = start && (piece_ == "\n" || piece_ == "\r\n");
    if (!current) {
      if (is_blank_text(piece_)) continue;
      base::log_warn(kMboxTarget,
                     "mbox: content before the first From line; importing it as a message");
      current.emplace();
    }
    if (current->oversized) continue;
    std::string_view piece = piece_;
    if (start && is_quoted_from(piece)) piece.remove_prefix(1);
    if (current->bytes.size() + piece.size() > kMaxImportMessageBytes) {
      current->oversized = true;
      current->bytes.clear();
      current->bytes.shrink_to_fit();
    } else {
      current->bytes.append(piece);
    }
  }
}

}  // namespace qm::mailfiles
