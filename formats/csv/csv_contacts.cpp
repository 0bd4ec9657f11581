#include "formats/csv/csv_contacts.h"

#include <algorithm>
#include <map>

#include "base/unicode.h"
#include "base/utf8.h"
#include "formats/text/category_set.h"
#include "formats/text/contact_fields.h"

namespace qm::formats {
namespace {

constexpr size_t kMaxEmails = 3;
constexpr size_t kMaxPhones = 64;

using C = model::Contact;
using Kind = CsvColumn::Kind;

std::string header_key(std::string_view text) {
  std::string key;
  for (const char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
  }
  return key;
}

const std::map<std::string_view, CsvColumn>& exact_keys() {
  static const std::map<std::string_view, CsvColumn> table = [] {
    std::map<std::string_view, CsvColumn> t;
    const auto text = [&t](std::initializer_list<std::string_view> keys, std::string C::*field) {
      for (const auto key : keys) t[key] = CsvColumn{Kind::Text, field, 0, {}, AddressPart::Street};
    };
    const auto simple = [&t](std::initializer_list<std::string_view> keys, Kind kind) {
      for (const auto key : keys) t[key] = CsvColumn{kind, nullptr, 0, {}, AddressPart::Street};
    };
    const auto email = [&t](std::initializer_list<std::string_view> keys, uint32_t slot) {
      for (const auto key : keys)
        t[key] = CsvColumn{Kind::Email, nullptr, slot, {}, AddressPart::Street};
    };
    const auto phone = [&t](std::initializer_list<std::string_view> keys, std::string label) {
      for (const auto key : keys)
        t[key] = CsvColumn{Kind::Phone, nullptr, 0, label, AddressPart::Street};
    };
    text({"first", "given", "forename", "firstname", "givenname"}, &C::first_name);
    text({"middle", "middlename", "additionalname", "additionalnames"}, &C::middle_name);
    text({"last", "family", "surname", "lastname", "familyname"}, &C::last_name);
    text({"title", "prefix", "nameprefix", "salutation", "honorificprefix"}, &C::title);
    text({"suffix", "namesuffix", "honorificsuffix"}, &C::suffix);
    simple({"fileas", "sortas"}, Kind::FileAs);
    simple({"name", "fullname", "displayname", "formattedname"}, Kind::FullName);
    text({"org", "company", "companyname", "organization", "organisation", "organization1name",
          "organisation1name"},
         &C::company);
    text({"dept", "department", "organization1department", "organisation1department"},
         &C::department);
    text({"jobtitle", "position", "jobposition", "organization1title", "organisation1title"},
         &C::job_title);
    email({"mail", "email", "email1", "email1value", "emailaddress", "primaryemail",
           "email1address", "emailaddress1"},
          0);
    email({"email2", "email2value", "email2address", "emailaddress2", "secondaryemail"}, 1);
    email({"email3", "email3value", "email3address", "emailaddress3"}, 2);
    phone({"workphone", "phonework", "officephone", "businessphone", "worktelephone",
           "businesstelephone"},
          "Business");
    phone({"workphone2", "businessphone2"}, "Business 2");
    phone({"fax", "workfax", "faxnumber", "businessfax"}, "Business Fax");
    phone({"homephone", "phonehome", "hometelephone", "personalphone"}, "Home");
    phone({"homephone2"}, "Home 2");
    phone({"homefax"}, "Home Fax");
    phone({"cell", "mobile", "cellular", "cellphone", "mobilephone", "mobilenumber",
           "mobiletelephone"},
          "Mobile");
    phone({"pager", "pagernumber"}, "Pager");
    phone({"assistantphone", "assistantsphone"}, "Assistant");
    phone({"carphone"}, "Car");
    phone({"mainphone", "companymainphone"}, "Company Main");
    phone({"tel", "phone", "telephone", "otherphone", "phonenumber", "primaryphone"}, "Other");
    text({"url", "web", "webpage", "website", "homepage", "website1value", "personalwebpage",
          "businesswebpage"},
         &C::web_page);
    text({"im", "chat", "imaddress", "instantmessenger"}, &C::im_address);
    simple({"bday", "birthday", "birthdate", "dateofbirth"}, Kind::Birthday);
    simple({"note", "notes", "comment", "comments"}, Kind::Notes);
    simple({"labels", "groups", "category", "categories", "groupmembership"}, Kind::Categories);
    return t;
  }();
  return table;
}

// Pieces of a text split at ":::", trimmed, empty ones left out.
std::vector<std::string> split_triple_colon(std::string_view text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t cut = std::min(text.find(":::", start), text.size());
    const std::string_view piece = base::trim_white_space(text.substr(start, cut - start));
    if (!piece.empty()) pieces.emplace_back(piece);
    start = cut + 3;
  }
  return pieces;
}

void add_phone_numbers(model::Contact& contact, const std::string& label, std::string_view text) {
  if (base::trim_white_space(text).empty()) return;
  for (std::string& number : split_triple_colon(text)) {
    if (contact.phones.size() >= kMaxPhones) return;
    contact.phones.emplace_back(label, std::move(number));
  }
}

void set_address_part(std::vector<model::PostalAddress>& addresses, const std::string& kind,
                      AddressPart part, std::string_view text) {
  text = base::trim_white_space(text);
  if (text.empty()) return;
  auto it = std::find_if(addresses.begin(), addresses.end(),
                         [&](const model::PostalAddress& a) { return a.kind == kind; });
  if (it == addresses.end()) {
    addresses.push_back(model::PostalAddress{kind, {}, {}, {}, {}, {}});
    it = std::prev(addresses.end());
  }
  switch (part) {
    case AddressPart::Street:
      if (!it->street.empty()) it->street += '\n';
      it->street += text;
      return;
    case AddressPart::City:
      if (it->city.empty()) it->city = text;
      return;
    case AddressPart::Region:
      if (it->region.empty()) it->region = text;
      return;
    case AddressPart::PostalCode:
      if (it->postal_code.empty()) it->postal_code = text;
      return;
    case AddressPart::Country:
      if (it->country.empty()) it->country = text;
      return;
  }
}

std::vector<std::string> categories_of(std::string_view value) {
  CategorySet set;
  const std::vector<std::string> groups = split_triple_colon(value);
  // A value that uses ":::" lists whole names (our export of names that hold ";" or ",",
  // and other address books' group lists); otherwise ";" and "," separate names too.
  const bool whole = value.find(":::") != std::string_view::npos;
  for (const std::string& group : groups) {
    std::vector<std::string_view> parts;
    if (whole) {
      parts.push_back(group);
    } else {
      size_t start = 0;
      while (start <= group.size()) {
        const size_t cut = std::min(group.find_first_of(";,", start), group.size());
        parts.push_back(std::string_view(group).substr(start, cut - start));
        start = cut + 1;
      }
    }
    for (std::string_view part : parts) {
      part = base::trim_white_space(part);
      while (part.starts_with('*')) part.remove_prefix(1);
      add_category_once(set, base::trim_white_space(part));
    }
  }
  return std::move(set.names);
}

std::string numbered_phone_label(std::string_view type) {
  const std::string key = header_key(type);
  const auto has = [&key](std::string_view word) { return key.find(word) != std::string::npos; };
  if (has("mobile") || has("cell")) return "Mobile";
  if (has("pager")) return "Pager";
  if (has("home")) return has("fax") ? "Home Fax" : "Home";
  if (has("work") || has("business") || has("office"))
    return has("fax") ? "Business Fax" : "Business";
  if (has("fax")) return "Business Fax";
  if (has("main")) return "Company Main";
  return "Other";
}

std::string numbered_address_kind(std::string_view type) {
  const std::string key = header_key(type);
  const auto has = [&key](std::string_view word) { return key.find(word) != std::string::npos; };
  if (has("home")) return "Home";
  if (has("work") || has("business") || has("office")) return "Business";
  return "Other";
}

}  // namespace

std::optional<AddressPart> address_part_key(std::string_view word) {
  static const std::pair<std::string_view, AddressPart> kWords[] = {
      {"street", AddressPart::Street},
      {"address", AddressPart::Street},
      {"address1", AddressPart::Street},
      {"street1", AddressPart::Street},
      {"streetaddress", AddressPart::Street},
      {"formatted", AddressPart::Street},
      {"pobox", AddressPart::Street},
      {"city", AddressPart::City},
      {"town", AddressPart::City},
      {"locality", AddressPart::City},
      {"state", AddressPart::Region},
      {"region", AddressPart::Region},
      {"county", AddressPart::Region},
      {"province", AddressPart::Region},
      {"stateregion", AddressPart::Region},
      {"stateprovince", AddressPart::Region},
      {"zip", AddressPart::PostalCode},
      {"postal", AddressPart::PostalCode},
      {"zipcode", AddressPart::PostalCode},
      {"postcode", AddressPart::PostalCode},
      {"postalcode", AddressPart::PostalCode},
      {"country", AddressPart::Country},
      {"countrycode", AddressPart::Country},
      {"countryregion", AddressPart::Country},
  };
  for (const auto& [text, part] : kWords) {
    if (word == text) return part;
  }
  return std::nullopt;
}

CsvColumn map_csv_header(std::string_view header) {
  while (header.starts_with("\xEF\xBB\xBF")) header.remove_prefix(3);
  const std::string key = header_key(header);
  if (const auto it = exact_keys().find(key); it != exact_keys().end()) return it->second;
  const std::string_view view = key;
  for (const auto& [prefix, kind] :
       {std::pair<std::string_view, std::string_view>{"business", "Business"},
        {"work", "Business"},
        {"home", "Home"},
        {"other", "Other"}}) {
    if (!view.starts_with(prefix)) continue;
    if (const auto part = address_part_key(view.substr(prefix.size()))) {
      return CsvColumn{Kind::Address, nullptr, 0, std::string(kind), *part};
    }
  }
  const size_t digits = key.find_first_of("0123456789");
  if (digits == std::string::npos) return {};
  size_t end = digits;
  uint64_t number = 0;
  while (end < key.size() && key[end] >= '0' && key[end] <= '9') {
    number = number * 10 + static_cast<uint64_t>(key[end] - '0');
    if (number > UINT32_MAX) return {};
    ++end;
  }
  const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(number, 1000));
  const std::string_view prefix = view.substr(0, digits);
  const std::string_view suffix = view.substr(end);
  CsvColumn column;
  column.number = n;
  if (prefix == "phone") {
    if (suffix.empty() || suffix == "value") column.kind = Kind::NumberedPhoneNumber;
    if (suffix == "type") column.kind = Kind::NumberedPhoneType;
  } else if (prefix == "email") {
    if (suffix.empty() || suffix == "value" || suffix == "address") {
      column.kind = Kind::Email;
      column.number = n == 0 ? 0 : n - 1;
    }
  } else if (prefix == "address") {
    if (suffix == "type") {
      column.kind = Kind::NumberedAddressType;
    } else if (const auto part = address_part_key(suffix)) {
      column.kind = Kind::NumberedAddressPart;
      column.part = *part;
    }
  }
  return column;
}

CsvImport contacts_from_csv_records(const std::vector<CsvRecord>& records) {
  CsvImport out;
  if (records.empty()) return out;
  std::vector<CsvColumn> columns;
  for (const std::string& cell : records[0]) {
    columns.push_back(map_csv_header(cell));
    if (columns.back().kind == Kind::Unmapped && !base::trim_white_space(cell).empty()) {
      out.unmapped_columns.push_back(cell);
    }
  }
  for (size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    model::Contact c;
    std::string file_as;
    std::string full_name;
    std::string slots[kMaxEmails];
    std::vector<std::string> extra_emails;
    struct Numbered {
      uint32_t group;
      AddressPart part;
      std::string value;
    };
    std::vector<Numbered> phone_types, phone_numbers, address_types, address_parts;
    const size_t n = std::min(columns.size(), record.size());
    for (size_t i = 0; i < n; ++i) {
      const CsvColumn& column = columns[i];
      if (column.kind == Kind::Unmapped) continue;
      const std::string value(base::trim_white_space(record[i]));
      if (value.empty()) continue;
      switch (column.kind) {
        case Kind::Unmapped:
          break;
        case Kind::Text:
          c.*column.text = value;
          break;
        case Kind::FileAs:
          file_as = value;
          break;
        case Kind::FullName:
          full_name = value;
          break;
        case Kind::Email: {
          size_t k = 0;
          for (std::string& piece : split_triple_colon(value)) {
            const size_t slot = column.number + k++;
            if (slot < kMaxEmails && slots[slot].empty()) {
              slots[slot] = std::move(piece);
            } else {
              extra_emails.push_back(std::move(piece));
            }
          }
          break;
        }
        case Kind::Phone:
          add_phone_numbers(c, column.label, value);
          break;
        case Kind::Address:
          set_address_part(c.addresses, column.label, column.part, value);
          break;
        case Kind::Birthday:
          c.birthday = normalize_date_text(value);
          break;
        case Kind::Notes: {
          std::string notes;
          const std::string& raw = record[i];
          for (size_t j = 0; j < raw.size(); ++j) {
            if (raw[j] == '\r' && j + 1 < raw.size() && raw[j + 1] == '\n') continue;
            notes += raw[j];
          }
          c.notes = std::move(notes);
          break;
        }
        case Kind::Categories:
          c.categories = categories_of(value);
          break;
        case Kind::NumberedPhoneType:
          phone_types.push_back({column.number, column.part, value});
          break;
        case Kind::NumberedPhoneNumber:
          phone_numbers.push_back({column.number, column.part, value});
          break;
        case Kind::NumberedAddressType:
          address_types.push_back({column.number, column.part, value});
          break;
        case Kind::NumberedAddressPart:
          address_parts.push_back({column.number, column.part, value});
          break;
      }
    }
    const auto type_of = [](const std::vector<Numbered>& types, uint32_t group) {
      for (const Numbered& type : types) {
        if (type.group == group) return std::string_view(type.value);
      }
      return std::string_view();
    };
    for (const Numbered& number : phone_numbers) {
      add_phone_numbers(c, numbered_phone_label(type_of(phone_types, number.group)), number.value);
    }
    for (const Numbered& part : address_parts) {
      set_address_part(c.addresses, numbered_address_kind(type_of(address_types, part.group)),
                       part.part, part.value);
    }
    for (std::string& slot : slots) {
      if (!slot.empty() && c.emails.size() < kMaxEmails) c.emails.push_back(std::move(slot));
    }
    for (std::string& extra : extra_emails) {
      if (c.emails.size() < kMaxEmails) c.emails.push_back(std::move(extra));
    }
    if (c.first_name.empty() && c.last_name.empty() && !full_name.empty()) {
      names_from_full_name(c, full_name);
    }
    c.file_as = file_as.empty() ? default_file_as(c) : file_as;
    if (!c.file_as.empty() || !c.phones.empty() || !c.addresses.empty() || !c.notes.empty()) {
      out.contacts.push_back(std::move(c));
    }
  }
  return out;
}

std::expected<CsvImport, FormatError> import_contacts_csv(std::string_view bytes) {
  auto records = read_csv_records(bytes);
  if (!records) return std::unexpected(records.error());
  return contacts_from_csv_records(*records);
}

}  // namespace qm::formats
