#include "formats/text/contact_fields.h"

#include <fmt/format.h>

#include <vector>

#include "base/date_time.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "mime/address.h"

namespace qm::formats {
namespace {

std::optional<int64_t> signed_number(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 12) return std::nullopt;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

}  // namespace

std::optional<std::string> normalize_date_text(std::string_view text) {
  text = base::trim_white_space(text);
  text = text.substr(0, text.find_first_of("T "));
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    const size_t cut = text.find_first_of("-/.", start);
    pieces.push_back(
        text.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  std::string_view year_text, month_text, day_text;
  if (pieces.size() == 1) {
    const std::string_view digits = pieces[0];
    if (digits.size() != 8 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
      return std::nullopt;
    }
    year_text = digits.substr(0, 4);
    month_text = digits.substr(4, 2);
    day_text = digits.substr(6, 2);
  } else if (pieces.size() == 3) {
    if (pieces[0].size() == 4) {
      year_text = pieces[0];
      month_text = pieces[1];
      day_text = pieces[2];
    } else if (pieces[2].size() == 4) {
      year_text = pieces[2];
      if (text.find('/') != std::string_view::npos) {
        month_text = pieces[0];
        day_text = pieces[1];
      } else if (text.find('.') != std::string_view::npos) {
        day_text = pieces[0];
        month_text = pieces[1];
      } else {
        return std::nullopt;
      }
    } else {
      return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  const auto year = signed_number(year_text);
  const auto month = signed_number(month_text);
  const auto day = signed_number(day_text);
  if (!year || !month || !day || *year < 1 || *year > 9999 || *month < 1 || *month > 12 ||
      *day < 1 || *day > base::days_in_month(*year, static_cast<uint8_t>(*month))) {
    return std::nullopt;
  }
  return fmt::format("{:04}-{:02}-{:02}", *year, *month, *day);
}

void names_from_full_name(model::Contact& contact, std::string_view full_name) {
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i < full_name.size();) {
    const size_t start = i;
    if (base::is_white_space(base::decode_utf8(full_name, i))) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.append(full_name, start, i - start);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  if (words.empty()) return;
  contact.first_name = words.front();
  if (words.size() < 2) return;
  contact.last_name = words.back();
  contact.middle_name.clear();
  for (size_t i = 1; i + 1 < words.size(); ++i) {
    if (!contact.middle_name.empty()) contact.middle_name += ' ';
    contact.middle_name += words[i];
  }
}

std::string contact_address_text(std::string_view display_name, std::string_view address) {
  const std::string_view name = base::trim_white_space(display_name);
  return mime::encode_mailbox(mime::make_mailbox(name.empty() ? std::nullopt : std::optional(name),
                                                 base::trim_white_space(address)),
                              false);
}

std::string default_file_as(const model::Contact& contact) {
  if (!contact.last_name.empty() && !contact.first_name.empty()) {
    return contact.last_name + ", " + contact.first_name;
  }
  if (!contact.last_name.empty()) return contact.last_name;
  if (!contact.first_name.empty()) return contact.first_name;
  if (!contact.company.empty()) return contact.company;
  if (!contact.emails.empty()) return contact.emails.front();
  return {};
}

}  // namespace qm::formats
