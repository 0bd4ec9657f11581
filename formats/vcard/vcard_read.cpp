#include "formats/vcard/vcard_read.h"

#include <algorithm>

#include "base/unicode.h"
#include "base/utf8.h"
#include "formats/text/category_set.h"
#include "formats/text/contact_fields.h"
#include "formats/text/escapes.h"
#include "formats/text/text_bytes.h"
#include "formats/text/unfold.h"
#include "mime/charset.h"
#include "mime/transfer_encoding.h"
#include "model/contact_picture.h"

namespace qm::formats {
namespace {

constexpr size_t kMaxLabels = 256;
constexpr size_t kMaxEmails = 3;
constexpr size_t kMaxPhones = 64;
constexpr size_t kMaxAddresses = 16;
constexpr size_t kMaxPictureBase64 = 699055;

enum class RelatedKind { None, Spouse, Manager, Assistant, Anniversary };

using Labels = std::vector<std::pair<std::string, std::string>>;

bool is_one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string normalize_newlines(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool param_equals(const ContentLine& line, std::string_view name, std::string_view value) {
  for (const ContentParam& param : line.params) {
    if (!base::equals_ignore_ascii_case(param.name, name)) continue;
    for (const std::string& v : param.values) {
      if (base::equals_ignore_ascii_case(v, value)) return true;
    }
  }
  return false;
}

Labels collect_item_labels(const std::vector<ContentLine>& card) {
  Labels labels;
  for (const ContentLine& line : card) {
    if (labels.size() >= kMaxLabels) break;
    if (line.name == "X-ABLABEL" && line.group)
      labels.emplace_back(*line.group, card_text_value(line));
  }
  return labels;
}

RelatedKind related_kind_of(const Labels& labels, const ContentLine& line) {
  if (!line.group) return RelatedKind::None;
  for (const auto& [group, label] : labels) {
    if (!base::equals_ignore_ascii_case(group, *line.group)) continue;
    const std::string lower = base::ascii_lower(label);
    if (lower.find("spouse") != std::string::npos || lower.find("partner") != std::string::npos) {
      return RelatedKind::Spouse;
    }
    if (lower.find("manager") != std::string::npos) return RelatedKind::Manager;
    if (lower.find("assistant") != std::string::npos) return RelatedKind::Assistant;
    if (lower.find("anniversary") != std::string::npos) return RelatedKind::Anniversary;
    return RelatedKind::None;
  }
  return RelatedKind::None;
}

void first_wins(std::string& field, const ContentLine& line) {
  if (field.empty()) field = card_text_value(line);
}

std::string phone_label(const ContentLine& line) {
  if (const auto kind = property_param(line, "X-QUILLMERE-KIND")) {
    const std::string_view trimmed = base::trim_white_space(*kind);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  if (has_type_value(line, "cell") || has_type_value(line, "mobile") ||
      has_type_value(line, "iphone")) {
    return "Mobile";
  }
  if (has_type_value(line, "pager")) return "Pager";
  if (has_type_value(line, "fax"))
    return has_type_value(line, "home") ? "Home Fax" : "Business Fax";
  if (has_type_value(line, "car")) return "Car";
  if (has_type_value(line, "home")) return "Home";
  if (has_type_value(line, "work") || has_type_value(line, "main")) return "Business";
  return "Other";
}

std::string without_prefix(std::string text, std::string_view prefix) {
  if (base::starts_with_ignore_ascii_case(text, prefix)) {
    return std::string(base::trim_white_space(std::string_view(text).substr(prefix.size())));
  }
  return text;
}

std::optional<model::ContactPicture> read_picture(const ContentLine& line) {
  const std::string_view value = base::trim_white_space(line.value);
  std::string_view base64;
  if (param_equals(line, "ENCODING", "b") || param_equals(line, "ENCODING", "base64")) {
    base64 = value;
  } else {
    if (!base::starts_with_ignore_ascii_case(value, "data:")) return std::nullopt;
    const size_t comma = value.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view header = value.substr(5, comma - 5);
    bool image = false;
    bool is_base64 = false;
    size_t start = 0;
    for (size_t index = 0; start <= header.size(); ++index) {
      const size_t semi = std::min(header.find(';', start), header.size());
      const std::string_view piece = base::trim_white_space(header.substr(start, semi - start));
      if (index == 0) {
        image = base::starts_with_ignore_ascii_case(piece, "image/");
      } else if (base::equals_ignore_ascii_case(piece, "base64")) {
        is_base64 = true;
      }
      start = semi + 1;
    }
    if (!image || !is_base64) return std::nullopt;
    base64 = value.substr(comma + 1);
  }
  if (base64.size() > kMaxPictureBase64) return std::nullopt;
  auto picture = model::sniff_picture_type(mime::decode_base64(base64));
  if (!picture) return std::nullopt;
  const auto size = model::picture_dimensions(*picture);
  if (!size || size->first < 1 || size->first > 4096 || size->second < 1 || size->second > 4096) {
    return std::nullopt;
  }
  return picture;
}

}  // namespace

std::string decode_property_value(const ContentLine& line) {
  if (!param_equals(line, "ENCODING", "QUOTED-PRINTABLE")) return line.value;
  std::string_view bytes;
  const std::string decoded = decode_quoted_printable_bytes(line.value);
  bytes = decoded;
  const mime::Encoding* encoding = nullptr;
  if (const auto charset = property_param(line, "CHARSET")) {
    encoding = mime::encoding_for_label(base::trim_white_space(*charset));
  }
  std::string text;
  if (bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
      bytes.starts_with("\xFE\xFF")) {
    text = decode_text_bytes(bytes);
  } else if (encoding != nullptr) {
    text = mime::decode_with_encoding(*encoding, bytes);
  } else {
    text = base::to_valid_utf8(bytes);
  }
  return normalize_newlines(std::move(text));
}

std::string card_text_value(const ContentLine& line) {
  return std::string(base::trim_white_space(unescape_text_value(decode_property_value(line))));
}

std::vector<std::string> card_components(const ContentLine& line, size_t count) {
  std::vector<std::string> out;
  for (const std::string& component : split_unescaped(decode_property_value(line), ';', 32)) {
    std::string joined;
    for (const std::string& piece : split_unescaped(component, ',', 64)) {
      const std::string text = unescape_text_value(piece);
      const std::string_view trimmed = base::trim_white_space(text);
      if (trimmed.empty()) continue;
      if (!joined.empty()) joined += ' ';
      joined += trimmed;
    }
    out.push_back(std::move(joined));
  }
  while (out.size() < count) out.emplace_back();
  return out;
}

bool has_type_value(const ContentLine& line, std::string_view word) {
  for (const ContentParam& param : line.params) {
    if (!base::equals_ignore_ascii_case(param.name, "TYPE")) continue;
    for (const std::string& value : param.values) {
      for (const std::string& piece : split_unescaped(value, ',', 0)) {
        if (base::equals_ignore_ascii_case(base::trim_white_space(piece), word)) return true;
      }
    }
  }
  return false;
}

std::optional<std::string> card_date(std::string_view text) {
  text = base::trim_white_space(text);
  if (text.starts_with("--")) return std::nullopt;
  return normalize_date_text(text);
}

model::Contact vcard_to_contact(const std::vector<ContentLine>& card) {
  model::Contact c;
  CategorySet categories;
  bool organisation = false;
  bool has_name = false;
  std::string full_name;
  std::optional<std::string> file_as;
  const Labels labels = collect_item_labels(card);
  for (const ContentLine& line : card) {
    const std::string_view name = line.name;
    if (name == "N") {
      const auto parts = card_components(line, 5);
      c.last_name = parts[0];
      c.first_name = parts[1];
      c.middle_name = parts[2];
      c.title = parts[3];
      c.suffix = parts[4];
      has_name =
          std::any_of(parts.begin(), parts.end(), [](const std::string& p) { return !p.empty(); });
    } else if (name == "FN") {
      full_name = card_text_value(line);
    } else if (name == "ORG") {
      const auto parts = card_components(line, 2);
      c.company = parts[0];
      c.department.clear();
      for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].empty()) continue;
        if (!c.department.empty()) c.department += ", ";
        c.department += parts[i];
      }
    } else if (name == "TITLE") {
      c.job_title = card_text_value(line);
    } else if (is_one_of(name, {"ROLE", "X-PROFESSION", "X-KADDRESSBOOK-X-PROFESSION"})) {
      first_wins(c.profession, line);
    } else if (name == "NICKNAME") {
      first_wins(c.nickname, line);
    } else if (name == "EMAIL") {
      const std::string address = without_prefix(card_text_value(line), "mailto:");
      if (address.empty() || c.emails.size() >= kMaxEmails) continue;
      const auto pref = property_param(line, "PREF");
      if (has_type_value(line, "pref") || (pref && *pref == "1")) {
        c.emails.insert(c.emails.begin(), address);
      } else {
        c.emails.push_back(address);
      }
    } else if (name == "TEL") {
      const std::string number = without_prefix(card_text_value(line), "tel:");
      if (number.empty() || c.phones.size() >= kMaxPhones) continue;
      c.phones.emplace_back(phone_label(line), number);
    } else if (name == "ADR") {
      const auto parts = card_components(line, 7);
      model::PostalAddress address;
      for (size_t i = 0; i < 3; ++i) {
        if (parts[i].empty()) continue;
        if (!address.street.empty()) address.street += '\n';
        address.street += parts[i];
      }
      address.city = parts[3];
      address.region = parts[4];
      address.postal_code = parts[5];
      address.country = parts[6];
      const auto kind = property_param(line, "X-QUILLMERE-KIND");
      if (kind && !base::trim_white_space(*kind).empty()) {
        address.kind = std::string(base::trim_white_space(*kind));
      } else {
        address.kind = has_type_value(line, "work")   ? "Business"
                       : has_type_value(line, "home") ? "Home"
                                                      : "Other";
      }
      const bool any = !address.street.empty() || !address.city.empty() ||
                       !address.region.empty() || !address.postal_code.empty() ||
                       !address.country.empty();
      if (any && c.addresses.size() < kMaxAddresses) c.addresses.push_back(std::move(address));
    } else if (name == "URL") {
      first_wins(c.web_page, line);
    } else if (is_one_of(name, {"IMPP", "X-AIM", "X-ICQ", "X-MSN", "X-QQ", "X-YAHOO", "X-SKYPE",
                                "X-JABBER", "X-GADUGADU", "X-GOOGLE-TALK"})) {
      first_wins(c.im_address, line);
    } else if (name == "NOTE") {
      const std::string note = unescape_text_value(decode_property_value(line));
      if (c.notes.empty()) {
        c.notes = note;
      } else {
        c.notes += '\n';
        c.notes += note;
      }
    } else if (name == "CATEGORIES") {
      if (categories.names.size() >= kMaxCategories) continue;
      for (const std::string& piece :
           split_escaped_list(decode_property_value(line), ',', kMaxCategories)) {
        add_category_once(categories, piece);
      }
    } else if (name == "BDAY") {
      c.birthday = card_date(card_text_value(line));
    } else if (is_one_of(name, {"ANNIVERSARY", "X-ANNIVERSARY", "X-MS-ANNIVERSARY",
                                "X-EVOLUTION-ANNIVERSARY", "X-KADDRESSBOOK-X-ANNIVERSARY"}) ||
               (name == "X-ABDATE" && related_kind_of(labels, line) == RelatedKind::Anniversary)) {
      if (!c.anniversary) c.anniversary = card_date(card_text_value(line));
    } else if (is_one_of(name, {"X-OFFICE", "X-MS-OFFICE", "X-QUILLMERE-OFFICE",
                                "X-EVOLUTION-OFFICE", "X-KADDRESSBOOK-X-OFFICE"})) {
      first_wins(c.office, line);
    } else if (is_one_of(name, {"X-MANAGER", "X-MS-MANAGER", "X-QUILLMERE-MANAGER",
                                "X-EVOLUTION-MANAGER", "X-KADDRESSBOOK-X-MANAGERSNAME"})) {
      first_wins(c.manager, line);
    } else if (is_one_of(name, {"X-ASSISTANT", "X-MS-ASSISTANT", "X-QUILLMERE-ASSISTANT",
                                "X-EVOLUTION-ASSISTANT", "X-KADDRESSBOOK-X-ASSISTANTSNAME"})) {
      first_wins(c.assistant, line);
    } else if (is_one_of(name, {"X-SPOUSE", "X-MS-SPOUSE", "X-QUILLMERE-SPOUSE",
                                "X-EVOLUTION-SPOUSE", "X-KADDRESSBOOK-X-SPOUSESNAME"})) {
      first_wins(c.spouse, line);
    } else if (name == "RELATED") {
      if (!has_type_value(line, "spouse")) continue;
      const std::string text = card_text_value(line);
      const auto value = property_param(line, "VALUE");
      if (!value || !base::equals_ignore_ascii_case(*value, "text")) {
        const std::string lower = base::ascii_lower(text);
        bool uri = false;
        for (const char* scheme : {"urn:", "http:", "https:", "mailto:", "tel:", "data:", "cid:"}) {
          uri = uri || lower.starts_with(scheme);
        }
        if (uri) continue;
      }
      if (c.spouse.empty()) c.spouse = text;
    } else if (name == "X-ABRELATEDNAMES") {
      switch (related_kind_of(labels, line)) {
        case RelatedKind::Spouse:
          first_wins(c.spouse, line);
          break;
        case RelatedKind::Manager:
          first_wins(c.manager, line);
          break;
        case RelatedKind::Assistant:
          first_wins(c.assistant, line);
          break;
        default:
          break;
      }
    } else if (name == "KIND") {
      organisation = base::equals_ignore_ascii_case(card_text_value(line), "org");
    } else if (name == "X-ABSHOWAS") {
      organisation = base::equals_ignore_ascii_case(card_text_value(line), "company");
    } else if (name == "X-QUILLMERE-FILE-AS") {
      file_as = card_text_value(line);
    } else if (name == "PHOTO") {
      if (!c.picture) c.picture = read_picture(line);
    }
  }

  const bool is_org =
      organisation || (!c.company.empty() && base::equals_ignore_ascii_case(full_name, c.company));
  if (is_org && !has_name && c.company.empty()) c.company = full_name;
  const bool full_is_email = std::any_of(
      c.emails.begin(), c.emails.end(),
      [&](const std::string& e) { return base::equals_ignore_ascii_case(e, full_name); });
  if (!has_name && !is_org && !full_name.empty() && !full_is_email) {
    names_from_full_name(c, full_name);
  }
  c.file_as = file_as && !file_as->empty() ? *file_as : default_file_as(c);
  c.categories = std::move(categories.names);
  return c;
}

std::vector<model::Contact> parse_vcards(std::string_view text) {
  // Quoted-printable soft line breaks join physical lines first.
  std::vector<std::string> lines;
  bool join = false;
  for (std::string& line : unfold_lines(text)) {
    if (join && !lines.empty()) {
      std::string& previous = lines.back();
      previous.pop_back();
      previous += line;
      join = !previous.empty() && previous.back() == '=' && previous.size() < kMaxLogicalLineBytes;
      continue;
    }
    const size_t colon = line.find(':');
    join = colon != std::string::npos &&
           base::ascii_upper(std::string_view(line).substr(0, colon)).find("QUOTED-PRINTABLE") !=
               std::string::npos &&
           line.back() == '=';
    lines.push_back(std::move(line));
  }

  std::vector<model::Contact> contacts;
  std::vector<ContentLine> card;
  size_t depth = 0;
  for (const std::string& text_line : lines) {
    auto line = parse_content_line(text_line);
    if (!line) continue;
    const bool vcard = base::equals_ignore_ascii_case(base::trim_white_space(line->value), "vcard");
    if (line->name == "BEGIN" && vcard) {
      if (depth == 0) {
        card.clear();
        depth = 1;
      } else if (depth < SIZE_MAX) {
        ++depth;
      }
    } else if (line->name == "END" && vcard) {
      if (depth == 1) {
        contacts.push_back(vcard_to_contact(card));
        card.clear();
        if (contacts.size() >= kMaxCards) break;
      }
      if (depth > 0) --depth;
    } else if (depth == 1 && card.size() < kMaxCardLines) {
      card.push_back(std::move(*line));
    }
  }
  return contacts;
}

std::expected<std::vector<model::Contact>, FormatError> import_vcards(std::string_view bytes) {
  if (bytes.size() > kVcfLimit)
    return std::unexpected(too_large_error("vcf", bytes.size(), kVcfLimit));
  return parse_vcards(decode_text_bytes(bytes));
}

}  // namespace qm::formats
