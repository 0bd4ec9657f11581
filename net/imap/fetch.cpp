#include "net/imap/fetch.h"

#include <limits>

#include "base/unicode.h"

namespace qm::net::imap {
namespace {

const Value kNil;

const Value& element(const std::vector<Value>& list, size_t i) {
  return i < list.size() ? list[i] : kNil;
}

ParamList pair_list(const Value& value) {
  ParamList out;
  if (value.kind != ValueKind::List) return out;
  for (size_t i = 0; i + 1 < value.list.size(); i += 2) {
    auto name = value_as_text(value.list[i]);
    if (!name) continue;
    out.emplace_back(std::move(*name), value_as_text(value.list[i + 1]).value_or(""));
  }
  return out;
}

std::vector<std::string> language_list(const Value& value) {
  if (value.kind == ValueKind::Nil) return {};
  return value_as_strings(value);
}

std::vector<std::string> flag_list(const Value& value) {
  return value_as_strings(value);
}

// The text between the first "[" and the first "]" after it.
std::optional<std::string_view> section_of(std::string_view name) {
  const size_t open = name.find('[');
  if (open == std::string_view::npos) return std::nullopt;
  const size_t close = name.find(']', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return name.substr(open + 1, close - open - 1);
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Moves a Str's bytes out; other kinds convert as value_as_bytes does.
std::optional<std::string> take_bytes(Value& value) {
  if (value.kind == ValueKind::Str) return std::move(value.bytes);
  return value_as_bytes(value);
}

void read_extension(SinglePart& part, const std::vector<Value>& list, size_t from) {
  part.md5 = value_as_text(element(list, from));
  if (from + 1 < list.size()) part.disposition = parse_body_disposition(&list[from + 1]);
  if (from + 2 < list.size()) part.language = language_list(list[from + 2]);
  part.location = value_as_text(element(list, from + 3));
}

SinglePart parse_single(const std::vector<Value>& list, size_t depth) {
  SinglePart part;
  part.media_type = value_as_text(element(list, 0)).value_or("APPLICATION");
  part.subtype = value_as_text(element(list, 1)).value_or("OCTET-STREAM");
  part.params = pair_list(element(list, 2));
  part.id = value_as_text(element(list, 3));
  part.description = value_as_text(element(list, 4));
  part.encoding = value_as_text(element(list, 5)).value_or("7BIT");
  part.size = value_as_number(element(list, 6)).value_or(0);

  size_t extension = 7;
  if (base::equals_ignore_ascii_case(part.media_type, "TEXT")) {
    part.lines = value_as_number(element(list, 7));
    extension = 8;
  } else if (base::equals_ignore_ascii_case(part.media_type, "MESSAGE") &&
             (base::equals_ignore_ascii_case(part.subtype, "RFC822") ||
              base::equals_ignore_ascii_case(part.subtype, "GLOBAL")) &&
             list.size() >= 8 && list[7].kind == ValueKind::List) {
    Envelope envelope = parse_envelope(list[7].list);
    if (list.size() > 8) {
      if (auto body = parse_body_structure(list[8], depth + 1)) {
        part.message =
            model::Shared<EnclosedMessage>(EnclosedMessage{std::move(envelope), std::move(*body)});
      }
      part.lines = value_as_number(element(list, 9));
    }
    extension = 10;
  }
  read_extension(part, list, extension);
  return part;
}

MultipartBody parse_multipart(const std::vector<Value>& list, size_t depth) {
  MultipartBody multi;
  size_t i = 0;
  for (; i < list.size() && list[i].kind == ValueKind::List; ++i) {
    if (auto part = parse_body_structure(list[i], depth + 1))
      multi.parts.push_back(std::move(*part));
  }
  multi.subtype = value_as_text(element(list, i)).value_or("MIXED");
  multi.params = pair_list(element(list, i + 1));
  if (i + 2 < list.size()) multi.disposition = parse_body_disposition(&list[i + 2]);
  if (i + 3 < list.size()) multi.language = language_list(list[i + 3]);
  multi.location = value_as_text(element(list, i + 4));
  return multi;
}

}  // namespace

std::vector<Address> parse_envelope_addresses(const std::vector<Value>& elements) {
  std::vector<Address> out;
  for (const Value& item : elements) {
    if (item.kind != ValueKind::List) continue;
    out.push_back({value_as_text(element(item.list, 0)), value_as_text(element(item.list, 1)),
                   value_as_text(element(item.list, 2)), value_as_text(element(item.list, 3))});
  }
  return out;
}

Envelope parse_envelope(const std::vector<Value>& elements) {
  auto addresses = [&elements](size_t i) {
    const Value& v = element(elements, i);
    return v.kind == ValueKind::List ? parse_envelope_addresses(v.list) : std::vector<Address>{};
  };
  Envelope e;
  e.date = value_as_text(element(elements, 0));
  e.subject = value_as_text(element(elements, 1));
  e.from = addresses(2);
  e.sender = addresses(3);
  e.reply_to = addresses(4);
  e.to = addresses(5);
  e.cc = addresses(6);
  e.bcc = addresses(7);
  e.in_reply_to = value_as_text(element(elements, 8));
  e.message_id = value_as_text(element(elements, 9));
  return e;
}

std::optional<Disposition> parse_body_disposition(const Value* value) {
  if (value == nullptr || value->kind != ValueKind::List || value->list.empty())
    return std::nullopt;
  auto kind = value_as_text(value->list[0]);
  if (!kind) return std::nullopt;
  return Disposition{std::move(*kind), pair_list(element(value->list, 1))};
}

std::optional<BodyStructure> parse_body_structure(const Value& value, size_t depth) {
  if (depth > 64 || value.kind != ValueKind::List) return std::nullopt;
  if (!value.list.empty() && value.list[0].kind == ValueKind::List)
    return BodyStructure{parse_multipart(value.list, depth)};
  return BodyStructure{parse_single(value.list, depth)};
}

Fetch parse_fetch(uint32_t seq, std::vector<Value> items) {
  Fetch f;
  f.seq = seq;
  size_t i = 0;
  while (i < items.size()) {
    const auto name = value_as_text(items[i]);
    if (!name) {
      ++i;
      continue;
    }
    if (i + 1 >= items.size()) break;
    Value& value = items[i + 1];
    i += 2;

    const std::string upper = base::ascii_upper(*name);
    const auto section = section_of(upper);
    if (upper == "UID") {
      const auto n = value_as_number(value);
      f.uid = n && *n <= std::numeric_limits<uint32_t>::max()
                  ? std::optional<uint32_t>(static_cast<uint32_t>(*n))
                  : std::nullopt;
    } else if (upper == "FLAGS") {
      f.flags = flag_list(value);
    } else if (upper == "INTERNALDATE") {
      f.internal_date = value_as_text(value);
    } else if (upper == "RFC822.SIZE") {
      f.size = value_as_number(value);
    } else if (upper == "MODSEQ") {
      f.modseq = value.kind == ValueKind::List && !value.list.empty()
                     ? value_as_number(value.list[0])
                     : std::nullopt;
    } else if (upper == "RFC822") {
      f.body = take_bytes(value);
    } else if (upper == "RFC822.HEADER") {
      f.header = take_bytes(value);
    } else if (upper == "ENVELOPE") {
      f.envelope =
          value.kind == ValueKind::List ? std::optional(parse_envelope(value.list)) : std::nullopt;
    } else if (upper == "BODYSTRUCTURE") {
      f.bodystructure = parse_body_structure(value, 0);
    } else if (upper == "BODY") {
      if (!f.bodystructure) f.bodystructure = parse_body_structure(value, 0);
    } else if (starts_with(upper, "BODY[") && section && *section == "HEADER") {
      f.header = take_bytes(value);
    } else if ((starts_with(upper, "BODY[") || starts_with(upper, "BINARY[")) && section &&
               section->empty()) {
      f.body = take_bytes(value);
    } else {
      f.other.emplace_back(*name, std::move(value));
    }
  }
  return f;
}

}  // namespace qm::net::imap
