// Enumerations and tagged variants: a variant without data is the string of its name or
// {"Name": null}; a variant with data is the one-key object {"Name": data}.

#include <stdexcept>

#include "base/record.h"
#include "base/record_internal.h"

namespace qm::base {
namespace {

using namespace json_fault;

ptrdiff_t find_name(const std::vector<std::string_view>& names, std::string_view text) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text) return static_cast<ptrdiff_t>(i);
  }
  return -1;
}

bool fail_unknown_variant(JsonReader& in, std::string_view text,
                          const std::vector<std::string_view>& names) {
  return in.fail(
      "unknown variant `" + std::string(text) + "`, " +
      (names.empty() ? std::string("there are no variants") : "expected " + expected_names(names)));
}

// The string form: the name, at its quotation mark.
bool read_name(JsonReader& in, const std::vector<std::string_view>& names, ptrdiff_t& index) {
  std::string_view text;
  if (!in.read_string(text)) return false;
  index = find_name(names, text);
  return index >= 0 || fail_unknown_variant(in, text, names);
}

// The object form, just inside the brace: the one key and its colon.
bool read_key(JsonReader& in, const std::vector<std::string_view>& names, ptrdiff_t& index) {
  const int c = in.peek();
  if (c == JsonReader::kEnd) return in.fail_next(kEofObject);
  if (c == '}') return in.fail_next(kExpectedValue);
  if (c != '"') return in.fail_next(kKeyMustBeString);
  if (!read_name(in, names, index)) return false;
  return in.read_colon();
}

// The object form after the value: the level is given back and the brace must follow.
bool close_object(JsonReader& in) {
  in.leave();
  const int c = in.peek();
  if (c == '}') {
    in.skip_byte();
    return true;
  }
  // A second member fails at its comma.
  return in.fail_next(c == JsonReader::kEnd ? kEofObject : kExpectedValue);
}

// The value of a variant without data in the object form.
bool read_unit(JsonReader& in) {
  const int c = in.peek();
  if (c == JsonReader::kEnd) return in.fail_next(kEofValue);
  if (c == 'n') return in.read_literal("null");
  return fail_invalid_type(in, "unit");
}

bool read_enum(JsonReader& in, void* value, const StoredType& self) {
  const EnumType& type = static_cast<const EnumType&>(self);
  ptrdiff_t index = -1;
  switch (in.peek()) {
    case JsonReader::kEnd:
      return in.fail_next(kEofValue);
    case '"':
      if (!read_name(in, type.names(), index)) return false;
      break;
    case '{':
      if (!in.enter() || !read_key(in, type.names(), index) || !read_unit(in) ||
          !close_object(in)) {
        return false;
      }
      break;
    default:
      return in.fail_next(kExpectedValue);
  }
  type.set(value, static_cast<size_t>(index));
  return true;
}

bool write_enum(JsonWriter& out, const void* value, const StoredType& self) {
  const EnumType& type = static_cast<const EnumType&>(self);
  const size_t index = type.get(value);
  if (index >= type.names().size()) {
    throw std::logic_error(std::string(type.name()) + ": value " + std::to_string(index) +
                           " has no spelling");
  }
  return out.write_string(type.names()[index]);
}

std::string_view kind_text(VariantKind kind) {
  switch (kind) {
    case VariantKind::Unit:
      return "unit variant";
    case VariantKind::Newtype:
      return "newtype variant";
    case VariantKind::Tuple:
      return "tuple variant";
    case VariantKind::Struct:
      return "struct variant";
  }
  return "";
}

bool read_variant(JsonReader& in, void* value, const StoredType& self) {
  const VariantType& type = static_cast<const VariantType&>(self);
  ptrdiff_t index = -1;
  switch (in.peek()) {
    case JsonReader::kEnd:
      return in.fail_next(kEofValue);
    case '"': {
      if (!read_name(in, type.names(), index)) return false;
      const VariantKind kind = type.entries()[index].alt.kind;
      if (kind != VariantKind::Unit) {
        return in.fail("invalid type: unit variant, expected " + std::string(kind_text(kind)));
      }
      type.access().emplace[index](value);
      return true;
    }
    case '{':
      break;
    default:
      return in.fail_next(kExpectedValue);
  }
  if (!in.enter() || !read_key(in, type.names(), index)) return false;
  const VariantType::Entry& entry = type.entries()[index];
  void* const alternative = type.access().emplace[index](value);
  switch (entry.alt.kind) {
    case VariantKind::Unit:
      if (!read_unit(in)) return false;
      break;
    case VariantKind::Newtype: {
      const StoredType& payload = entry.alt.payload_type();
      if (!payload.read(in, entry.alt.payload(alternative), payload)) return false;
      break;
    }
    case VariantKind::Tuple:
    case VariantKind::Struct:
      if (!entry.fields->read(in, alternative, *entry.fields)) return false;
      break;
  }
  return close_object(in);
}

bool write_variant(JsonWriter& out, const void* value, const StoredType& self) {
  const VariantType& type = static_cast<const VariantType&>(self);
  const size_t index = type.access().index(value);
  if (index >= type.entries().size()) throw std::logic_error("variant without a value");
  const VariantType::Entry& entry = type.entries()[index];
  if (entry.alt.kind == VariantKind::Unit) return out.write_string(entry.alt.name);
  if (!out.begin_object() || !out.key(entry.alt.name)) return false;
  // The payload is only read.
  void* const alternative = const_cast<void*>(type.access().get[index](value));
  if (entry.alt.kind == VariantKind::Newtype) {
    const StoredType& payload = entry.alt.payload_type();
    if (!payload.write(out, entry.alt.payload(alternative), payload)) return false;
  } else if (!entry.fields->write(out, alternative, *entry.fields)) {
    return false;
  }
  return out.end_object();
}

}  // namespace

EnumType::EnumType(std::string_view name, std::vector<std::string_view> names,
                   void (*set)(void*, size_t), size_t (*get)(const void*))
    : name_(name), names_(std::move(names)), set_(set), get_(get) {
  kind = StoredKind::Enum;
  read = &read_enum;
  write = &write_enum;
}

ptrdiff_t EnumType::find(std::string_view text) const {
  return find_name(names_, text);
}

Alternative unit(std::string_view name) {
  Alternative a;
  a.name = name;
  a.kind = VariantKind::Unit;
  return a;
}

VariantType::VariantType(std::string_view name, std::vector<Alternative> alternatives,
                         VariantAccess access)
    : access_(access) {
  const std::string type_name(name);
  if (alternatives.size() != access.count) {
    throw std::logic_error(type_name + ": " + std::to_string(alternatives.size()) +
                           " alternatives described for " + std::to_string(access.count));
  }
  for (size_t i = 0; i < alternatives.size(); ++i) {
    Alternative& alt = alternatives[i];
    const bool matches =
        alt.kind == VariantKind::Unit ? access.empty[i] : alt.type_tag == access.type_tags[i];
    if (!matches) {
      throw std::logic_error(type_name + "::" + std::string(alt.name) +
                             " does not describe the alternative at its index");
    }
    Entry entry;
    if (alt.kind == VariantKind::Tuple || alt.kind == VariantKind::Struct) {
      const std::string expecting =
          std::string(kind_text(alt.kind)) + " " + type_name + "::" + std::string(alt.name);
      entry.fields = std::make_unique<RecordType>(
          alt.kind == VariantKind::Tuple ? RecordType::Form::Tuple : RecordType::Form::Struct,
          expecting, with_elements(expecting, alt.fields.size()), alt.fields, 0);
    }
    names_.push_back(alt.name);
    entry.alt = std::move(alt);
    entries_.push_back(std::move(entry));
  }
  kind = StoredKind::Variant;
  read = &read_variant;
  write = &write_variant;
}

ptrdiff_t VariantType::find(std::string_view text) const {
  return find_name(names_, text);
}

}  // namespace qm::base
