#include "formats/vcard/vcard_write.h"

#include "base/base64.h"
#include "base/unicode.h"
#include "formats/text/contact_fields.h"
#include "formats/text/escapes.h"

namespace qm::formats {
namespace {

std::string strip_line_breaks(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c != '\r' && c != '\n') out += c;
  }
  return out;
}

std::string compact_date(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c != '-') out += c;
  }
  return out;
}

struct PhoneType {
  std::string type;
  bool kind = false;  // whether the label goes into X-QUILLMERE-KIND
};

PhoneType phone_type(const std::string& label) {
  static const std::pair<std::string_view, std::string_view> kFixed[] = {
      {"Business", "work,voice"}, {"Home", "home,voice"}, {"Mobile", "cell"},
      {"Pager", "pager"},         {"Car", "car"},         {"Business Fax", "work,fax"},
      {"Home Fax", "home,fax"},   {"Other", "voice"},
  };
  for (const auto& [name, type] : kFixed) {
    if (label == name) return {std::string(type), false};
  }
  const std::string lower = base::ascii_lower(label);
  if (lower.find("home") != std::string::npos) return {"home,voice", true};
  if (lower.find("fax") != std::string::npos) return {"fax", true};
  return {"work,voice", true};
}

}  // namespace

ContentLine make_content_line(std::string name,
                              std::vector<std::pair<std::string, std::string>> params,
                              std::string value) {
  ContentLine line{std::move(name), {}, std::move(value), std::nullopt};
  for (auto& [key, param_value] : params) {
    ContentParam param{key, {}};
    if (key == "TYPE") {
      size_t start = 0;
      while (true) {
        const size_t comma = param_value.find(',', start);
        param.values.push_back(param_value.substr(
            start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else {
      param.values.push_back(std::move(param_value));
    }
    line.params.push_back(std::move(param));
  }
  return line;
}

void contact_to_vcard(const model::Contact& c, VcardVersion version, std::string& out) {
  const bool v4 = version == VcardVersion::V4;
  std::vector<ContentLine> lines;
  const auto add = [&lines](std::string name,
                            std::vector<std::pair<std::string, std::string>> params,
                            std::string value) {
    lines.push_back(make_content_line(std::move(name), std::move(params), std::move(value)));
  };
  const auto add_text = [&](std::string name, const std::string& field) {
    if (!field.empty()) add(std::move(name), {}, escape_text_value(field));
  };
  add("VERSION", {}, v4 ? "4.0" : "3.0");
  const std::string full = model::contact_full_name(c);
  if (v4 && full.empty() && !c.company.empty()) add("KIND", {}, "org");
  std::string fn = full;
  if (fn.empty()) fn = c.company;
  if (fn.empty() && !c.emails.empty()) fn = c.emails.front();
  add("FN", {}, escape_text_value(fn));
  add("N", {},
      escape_text_value(c.last_name) + ";" + escape_text_value(c.first_name) + ";" +
          escape_text_value(c.middle_name) + ";" + escape_text_value(c.title) + ";" +
          escape_text_value(c.suffix));
  if (!c.company.empty() || !c.department.empty()) {
    add("ORG", {},
        c.department.empty()
            ? escape_text_value(c.company)
            : escape_text_value(c.company) + ";" + escape_text_value(c.department));
  }
  add_text("TITLE", c.job_title);
  add_text("ROLE", c.profession);
  add_text("NICKNAME", c.nickname);
  for (size_t i = 0; i < c.emails.size(); ++i) {
    if (c.emails[i].empty()) continue;
    if (i == 0) {
      add("EMAIL",
          v4 ? std::vector<std::pair<std::string, std::string>>{{"PREF", "1"}}
             : std::vector<std::pair<std::string, std::string>>{{"TYPE", "INTERNET,pref"}},
          escape_text_value(c.emails[i]));
    } else {
      add("EMAIL",
          v4 ? std::vector<std::pair<std::string, std::string>>{}
             : std::vector<std::pair<std::string, std::string>>{{"TYPE", "INTERNET"}},
          escape_text_value(c.emails[i]));
    }
  }
  for (const auto& [label, number] : c.phones) {
    if (number.empty()) continue;
    const PhoneType type = phone_type(label);
    std::vector<std::pair<std::string, std::string>> params = {{"TYPE", type.type}};
    if (type.kind) params.emplace_back("X-QUILLMERE-KIND", label);
    add("TEL", std::move(params), escape_text_value(number));
  }
  for (const model::PostalAddress& a : c.addresses) {
    std::vector<std::pair<std::string, std::string>> params;
    if (a.kind == "Home") {
      params.emplace_back("TYPE", "home");
    } else if (a.kind == "Business") {
      params.emplace_back("TYPE", "work");
    } else if (a.kind != "Other" && !a.kind.empty()) {
      params.emplace_back("X-QUILLMERE-KIND", a.kind);
    }
    add("ADR", std::move(params),
        ";;" + escape_text_value(a.street) + ";" + escape_text_value(a.city) + ";" +
            escape_text_value(a.region) + ";" + escape_text_value(a.postal_code) + ";" +
            escape_text_value(a.country));
  }
  if (!c.web_page.empty()) add("URL", {}, strip_line_breaks(c.web_page));
  if (!c.im_address.empty()) add("IMPP", {}, strip_line_breaks(c.im_address));
  if (c.birthday) {
    if (const auto date = normalize_date_text(*c.birthday))
      add("BDAY", {}, v4 ? compact_date(*date) : *date);
  }
  if (c.anniversary) {
    if (const auto date = normalize_date_text(*c.anniversary)) {
      add(v4 ? "ANNIVERSARY" : "X-ANNIVERSARY", {}, v4 ? compact_date(*date) : *date);
    }
  }
  add_text("X-QUILLMERE-OFFICE", c.office);
  add_text("X-QUILLMERE-MANAGER", c.manager);
  add_text("X-QUILLMERE-ASSISTANT", c.assistant);
  if (!c.spouse.empty()) {
    if (v4) {
      add("RELATED", {{"VALUE", "text"}, {"TYPE", "spouse"}}, escape_text_value(c.spouse));
    } else {
      add("X-QUILLMERE-SPOUSE", {}, escape_text_value(c.spouse));
    }
  }
  if (c.picture && !c.picture->data.empty()) {
    const std::string type = c.picture->mime == "image/gif"    ? "GIF"
                             : c.picture->mime == "image/jpeg" ? "JPEG"
                                                               : "PNG";
    const std::string data = base::base64_encode(c.picture->data);
    if (v4) {
      add("PHOTO", {}, "data:image/" + base::ascii_lower(type) + ";base64," + data);
    } else {
      add("PHOTO", {{"ENCODING", "b"}, {"TYPE", type}}, data);
    }
  }
  add_text("NOTE", c.notes);
  if (!c.categories.empty()) {
    std::string value;
    for (size_t i = 0; i < c.categories.size(); ++i) {
      if (i > 0) value += ',';
      value += escape_text_value(c.categories[i]);
    }
    add("CATEGORIES", {}, std::move(value));
  }
  if (!c.file_as.empty() && c.file_as != default_file_as(c)) {
    add("X-QUILLMERE-FILE-AS", {}, escape_text_value(c.file_as));
  }
  out += "BEGIN:VCARD\r\n";
  for (const ContentLine& line : lines) write_content_line(line, out);
  out += "END:VCARD\r\n";
}

std::string export_vcards(const std::vector<model::Contact>& contacts, VcardVersion version) {
  std::string out;
  for (const model::Contact& contact : contacts) contact_to_vcard(contact, version, out);
  return out;
}

}  // namespace qm::formats
