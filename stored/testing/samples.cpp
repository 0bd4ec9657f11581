#include "stored/testing/samples.h"

#include <cfloat>
#include <limits>

#include "base/base64.h"
#include "base/utf8.h"
#include "stored/contact.h"
#include "stored/mailbox.h"

namespace qm::stored::samples {

using base::JsonWriter;
using base::StoredKind;
using base::StoredType;

model::Mailbox Generator::mailbox() {
  data_set_ = true;
  model::Mailbox box = make<model::Mailbox>();
  data_set_ = false;
  return box;
}

std::string Generator::text(const StoredType& type) {
  std::string out;
  JsonWriter writer(out);
  value(writer, type, 0);
  if (writer.failed()) throw std::logic_error("the generated text nests too deep");
  return out;
}

size_t Generator::count(int depth) {
  if (data_set_ && depth == 1) return shape_.records;  // the data set's own lists and maps
  return depth >= shape_.max_depth ? 0 : pick(shape_.list_elements + 1);
}

void Generator::value(JsonWriter& out, const StoredType& type, int depth) {
  switch (type.kind) {
    case StoredKind::Record:
      return record(out, static_cast<const base::RecordType&>(type), depth);
    case StoredKind::Variant:
      return variant(out, static_cast<const base::VariantType&>(type), depth);
    case StoredKind::Enum: {
      const auto& names = static_cast<const base::EnumType&>(type).names();
      out.write_string(names[pick(names.size())]);
      return;
    }
    case StoredKind::List: {
      const auto& list = static_cast<const base::ListType&>(type);
      out.begin_array();
      for (size_t n = count(depth); n > 0; --n) value(out, list.element(), depth + 1);
      out.end_array();
      return;
    }
    case StoredKind::Optional:
      if (pick(3) == 0) {
        out.write_null();
      } else {
        value(out, static_cast<const base::OptionalType&>(type).inner(), depth);
      }
      return;
    case StoredKind::IdMap: {
      const auto& map = static_cast<const base::IdMapType&>(type);
      out.begin_object();
      for (size_t n = count(depth); n > 0; --n) {
        out.id_key(id(map.u32_keys));
        value(out, map.value(), depth + 1);
      }
      out.end_object();
      return;
    }
    case StoredKind::Wrapped:
      return value(out, static_cast<const base::WrappedType&>(type).inner(), depth);
    case StoredKind::Custom:
      if (&type == &base64_picture_type()) {
        std::string bytes;
        for (size_t n = pick(40); n > 0; --n) bytes += static_cast<char>(rng_());
        out.write_string(base::base64_encode(bytes));
        return;
      }
      throw std::logic_error("no sample for a custom stored type");
    case StoredKind::Scalar:
      return scalar(out, type);
  }
}

void Generator::record(JsonWriter& out, const base::RecordType& type, int depth) {
  const bool tuple = type.form() == base::RecordType::Form::Tuple;
  tuple ? out.begin_array() : out.begin_object();
  for (const base::FieldDesc& field : type.fields()) {
    if (!tuple) out.key(field.key);
    value(out, field.type(), depth + 1);
  }
  tuple ? out.end_array() : out.end_object();
}

void Generator::variant(JsonWriter& out, const base::VariantType& type, int depth) {
  // Deep down, the first alternative ends recursion in every recursive variant here.
  const size_t index = depth >= shape_.max_depth ? 0 : pick(type.entries().size());
  const base::VariantType::Entry& entry = type.entries()[index];
  if (entry.alt.kind == base::VariantKind::Unit) {
    out.write_string(entry.alt.name);
    return;
  }
  out.begin_object();
  out.key(entry.alt.name);
  if (entry.alt.kind == base::VariantKind::Newtype) {
    value(out, entry.alt.payload_type(), depth + 1);
  } else {
    record(out, *entry.fields, depth);
  }
  out.end_object();
}

void Generator::scalar(JsonWriter& out, const StoredType& type) {
  using base::stored_type;
  if (&type == &stored_type<bool>()) {
    out.write_bool(pick(2) == 1);
  } else if (&type == &stored_type<uint8_t>()) {
    out.write_uint(integer<uint8_t>());
  } else if (&type == &stored_type<uint16_t>()) {
    out.write_uint(integer<uint16_t>());
  } else if (&type == &stored_type<uint32_t>()) {
    out.write_uint(integer<uint32_t>());
  } else if (&type == &stored_type<uint64_t>()) {
    out.write_uint(integer<uint64_t>());
  } else if (&type == &stored_type<int32_t>()) {
    out.write_int(integer<int32_t>());
  } else if (&type == &stored_type<int64_t>()) {
    out.write_int(integer<int64_t>());
  } else if (&type == &stored_type<float>()) {
    out.write_float(static_cast<float>(floating()));
  } else if (&type == &stored_type<double>()) {
    out.write_double(floating());
  } else if (&type == &stored_type<std::string>()) {
    out.write_string(words());
  } else if (&type == &stored_type<char32_t>()) {
    std::string one;
    base::append_utf8(one, character());
    out.write_string(one);
  } else if (&type == &base::byte_list_type()) {
    out.begin_array();
    for (size_t n = pick(shape_.max_text_bytes / 16 + 1); n > 0; --n) out.write_uint(pick(256));
    out.end_array();
  } else {
    throw std::logic_error("no sample for a built-in stored type");
  }
}

template <class U>
U Generator::integer() {
  switch (pick(5)) {
    case 0:
      return 0;
    case 1:
      return std::numeric_limits<U>::max();
    case 2:
      return std::numeric_limits<U>::min();
    default:
      return static_cast<U>(rng_() >> pick(64));
  }
}

double Generator::floating() {
  static constexpr float kHard[] = {0.1f,   1e13f,  1.5e-7f, FLT_TRUE_MIN, -0.0f,    1.0f,
                                    100.0f, 0.001f, 1e-6f,   FLT_MAX,      -FLT_MIN, 123456.78f};
  if (pick(2) == 0) return kHard[pick(std::size(kHard))];
  std::uniform_real_distribution<float> any(-1e6f, 1e6f);
  return any(rng_);
}

char32_t Generator::character() {
  static constexpr char32_t kChars[] = {U'/',      U'.',          U'"',     U'\\',
                                        U'\n',     U'\x01',       U'\x7F',  U'\u00E9',
                                        U'\u2028', U'\U0001F600', U'\uFFFF'};
  return kChars[pick(std::size(kChars))];
}

uint64_t Generator::id(bool u32) {
  const uint64_t largest = u32 ? UINT32_MAX : UINT64_MAX;
  return pick(4) == 0 ? largest - pick(3) : pick(1000) + 1;
}

std::string Generator::words() {
  static const std::string kTexts[] = {
      "",
      "plain",
      "q\" b\\ t\t \x01 \x1F \x7F / \xC3\xA9 \xF0\x9F\x98\x80 \xE2\x80\xA8",
      "Re: Quarterly report \xE2\x80\x94 draft",
      "<p>Hello &amp; welcome</p>",
      "line one\r\nline two\n",
  };
  if (pick(8) != 0) return kTexts[pick(std::size(kTexts))];
  // A long text of words, escapes and characters outside ASCII.
  static constexpr const char* kPieces[] = {
      "word ", "\xC3\xA9t\xC3\xA9 ",        "\"q\" ",          "\\ ", "\t",
      "\n",    "\xE6\x97\xA5\xE6\x9C\xAC ", "\xF0\x9F\x93\xA7"};
  std::string out;
  const size_t length = pick(shape_.max_text_bytes + 1);
  while (out.size() < length) out += kPieces[pick(std::size(kPieces))];
  return out;
}

}  // namespace qm::stored::samples
