// Records in their object and array forms, and tuples.

#include <cstring>
#include <stdexcept>

#include "base/record.h"
#include "base/record_internal.h"

namespace qm::base {
namespace {

using namespace json_fault;

constexpr size_t kMaxFields = 64;

const RecordType& as_record(const StoredType& self) {
  return static_cast<const RecordType&>(self);
}

bool read_field(JsonReader& in, const FieldDesc& field, void* record) {
  const StoredType& type = field.type();
  return type.read(in, field.member(record), type);
}

bool same_key(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// The field named `key`, looked for first at `expected`: written records hold their keys
// in field order, so the key after the last one found is nearly always the next.
ptrdiff_t find_key(const std::vector<FieldDesc>& fields, std::string_view key, size_t expected) {
  if (expected < fields.size() && same_key(fields[expected].key, key)) {
    return static_cast<ptrdiff_t>(expected);
  }
  for (size_t i = 0; i < fields.size(); ++i) {
    if (same_key(fields[i].key, key)) return static_cast<ptrdiff_t>(i);
  }
  return -1;
}

bool read_object_form(JsonReader& in, const RecordType& record, void* value) {
  const std::vector<FieldDesc>& fields = record.fields();
  uint64_t seen = 0;
  size_t expected = 0;  // the field that the next key most likely names
  bool first = true;
  bool more = false;
  std::string_view key;
  if (!in.enter()) return false;
  for (;;) {
    if (!in.next_key(first, more, key)) return false;
    if (!more) break;
    const ptrdiff_t index = find_key(fields, key, expected);
    if (index < 0) {
      if (record.rejects_unknown_keys()) {
        std::vector<std::string_view> keys;
        for (const FieldDesc& f : fields) keys.push_back(f.key);
        return in.fail("unknown field `" + std::string(key) + "`, " +
                       (keys.empty() ? std::string("there are no fields")
                                     : "expected " + expected_names(keys)));
      }
      // Unknown keys are read over without charging the nesting budget.
      if (!in.read_colon() || !in.skip_value()) return false;
      continue;
    }
    expected = static_cast<size_t>(index) + 1;
    const uint64_t bit = uint64_t{1} << index;
    if (seen & bit) return in.fail("duplicate field `" + std::string(key) + "`");
    seen |= bit;
    if (!in.read_colon() || !read_field(in, fields[index], value)) return false;
  }
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].rule == FieldRule::Required && !(seen & (uint64_t{1} << i))) {
      return in.fail("missing field `" + std::string(fields[i].key) + "`");
    }
  }
  in.leave();
  return in.end_object();
}

bool read_array_form(JsonReader& in, const RecordType& record, void* value) {
  const std::vector<FieldDesc>& fields = record.fields();
  bool first = true;
  bool more = true;
  if (!in.enter()) return false;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (more && !in.next_element(first, more)) return false;
    if (more) {
      if (!read_field(in, fields[i], value)) return false;
    } else if (fields[i].rule != FieldRule::Defaulted) {
      // The array ended early: defaulted fields keep their defaults, others cannot.
      return in.fail("invalid length " + std::to_string(i) + ", expected " +
                     record.expecting_length());
    }
  }
  in.leave();
  return in.end_array();
}

bool read_record(JsonReader& in, void* value, const StoredType& self) {
  const RecordType& record = as_record(self);
  const int c = in.peek();
  if (c == '[') return read_array_form(in, record, value);
  if (c == '{' && record.form() == RecordType::Form::Struct)
    return read_object_form(in, record, value);
  if (c == JsonReader::kEnd) return in.fail_next(kEofValue);
  return fail_invalid_type(in, record.expecting());
}

bool write_record(JsonWriter& out, const void* value, const StoredType& self) {
  const RecordType& record = as_record(self);
  void* const record_value = const_cast<void*>(value);  // members are only read
  if (record.form() == RecordType::Form::Tuple) {
    if (!out.begin_array()) return false;
    for (const FieldDesc& f : record.fields()) {
      const StoredType& type = f.type();
      if (!type.write(out, f.member(record_value), type)) return false;
    }
    return out.end_array();
  }
  if (!out.begin_object()) return false;
  for (const FieldDesc& f : record.fields()) {
    const StoredType& type = f.type();
    const void* member = f.member(record_value);
    if (f.omit_when_none && type.is_none(member)) continue;
    if (!out.key(f.key) || !type.write(out, member, type)) return false;
  }
  return out.end_object();
}

}  // namespace

RecordType::RecordType(Form form, std::string expecting, std::string expecting_length,
                       std::vector<FieldDesc> fields, unsigned options)
    : form_(form),
      reject_unknown_((options & kRejectUnknownKeys) != 0),
      expecting_(std::move(expecting)),
      expecting_length_(std::move(expecting_length)),
      fields_(std::move(fields)) {
  if (fields_.size() > kMaxFields) throw std::logic_error(expecting_ + ": more than 64 fields");
  for (FieldDesc& f : fields_) {
    if (options & kEveryFieldDefaulted) f.rule = FieldRule::Defaulted;
    if (f.omit_when_none && f.type().is_none == nullptr) {
      throw std::logic_error(expecting_ + ": `" + std::string(f.key) + "` is not optional");
    }
  }
  kind = StoredKind::Record;
  read = &read_record;
  write = &write_record;
}

namespace record_detail {

void fail_member_count(std::string_view name, size_t described, size_t members) {
  throw std::logic_error(std::string(name) + ": " + std::to_string(described) +
                         " members described of " + std::to_string(members));
}

}  // namespace record_detail

}  // namespace qm::base
