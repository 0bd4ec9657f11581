#pragma once

// Stored records: the JSON forms in which the store keeps the data set (the snapshot,
// journal lines, settings files). Each C++ type has one stored type that both reads
// and writes it, so the keys, their order, the enumeration spellings and the defaults
// are written down once and cannot drift apart.
//
// ---------------------------------------------------------------------------------
// How to describe a record
//
// Specialize stored_type<T>() for the record type, in the namespace qm::base: declare
// it in a header (so that records holding a T find it) and define it in a .cpp with a
// table of its fields, one field<&T::member>("key") per key, in field order:
//
//   // date_time_record.h
//   namespace qm::base {
//   template <> const StoredType& stored_type<DateTime>();
//   }
//
//   // date_time_record.cpp
//   template <> const StoredType& qm::base::stored_type<DateTime>() {
//     static const Record<DateTime> type("DateTime", {
//         field<&DateTime::unix>("unix"),
//         field<&DateTime::offset_min>("offset_min"),
//     });
//     return type;
//   }
//
// The member's C++ type picks its stored form: bool; uint8_t, uint16_t, uint32_t,
// uint64_t, int32_t, int64_t (each checked against its width); float (the stored
// single-precision layout) and double; std::string (UTF-8 text); char32_t (a text of
// one character); std::optional<T> (null for none); std::vector<T> (a list);
// std::pair<A, B> (a list of two); std::map<Id, T> with a uint32_t or uint64_t id (an
// id-keyed map: keys are the ids in quotes; for other map types see IdMapAccess);
// JsonValue (any JSON); and every record, enumeration and tagged variant described
// this way. A member whose stored form differs from its type's usual one names its
// stored type as a second argument: a byte string kept as a list of byte values is
// field<&T::raw>("raw", &byte_list_type), an optional one
// field<&T::raw>("raw", &optional_as<std::string, &byte_list_type>), and CustomType
// gives a stored form of one's own (Base64 text, say; record_test.cpp has one).
//
// Presence of a key:
//   - required (the default): an absent key fails with "missing field";
//   - optional (every std::optional member): an absent key is none; the array form
//     still needs the element (null for none);
//   - .defaulted(): an absent key, or an element left off the end of the array form,
//     keeps the member's default value, that is the value the record's default
//     constructor gives it (so defaults live in the record's member initializers).
//     Record<T>(..., kEveryFieldDefaulted) makes every field so.
// Record<T>(..., kRejectUnknownKeys) refuses unknown keys instead of skipping them.
// .omit_when_none() leaves an optional member's key out of the written form when it
// holds none (it is written as null otherwise).
//
// An enumeration without data (values 0 to n-1 in declaration order) is described by
// its spellings in that order:
//
//   static const Enum<Importance> type("Importance", {"Low", "Normal", "High"});
//
// A tagged variant (a std::variant, or a type derived from one) is described by one
// alternative per variant index, in order, each of one of four kinds:
//
//   static const Variant<FlagState> type("FlagState", {
//       unit("None"),                                 // "None" or {"None": null}
//       struct_variant<FlagFlagged>("Flagged", {      // {"Flagged": {...}} or [...]
//           field<&FlagFlagged::label>("label"),
//           field<&FlagFlagged::start>("start"), ...}),
//       struct_variant<FlagComplete>("Complete", {...}),
//   });
//   newtype<&Replied::at>("Replied")                  // {"Replied": <DateTime>}
//   tuple_variant<&SizeBetween::low_kb, &SizeBetween::high_kb>("SizeBetween")
//                                                     // {"SizeBetween": [1, 2]}
//
// (newtype_of<T>("Name") when the alternative itself is the payload.) Each alternative
// is checked against the variant's C++ alternative at that index when the description
// is first built; a mismatch throws std::logic_error, so any test that touches the
// type finds it.
//
// Reading and writing: read_stored_text<T>(text) reads one whole stored text (nesting
// budget 128, only whitespace after the value); read_stored(in, value) and
// write_stored(out, value) work at a JsonReader's or JsonWriter's position, the writer
// over the journal's string buffer or over a JsonFileSink (the snapshot file).
// ---------------------------------------------------------------------------------
//
// Reading follows the stored record rules: a record is read from its object form
// (keys in any order, matched byte for byte after escapes are resolved; unknown keys
// skipped with their values, which are not charged to the nesting budget; a repeated
// key fails with "duplicate field") or from its array form (the values in field order);
// the first error ends the whole read and is returned with its line and column.
// Writing gives the compact form: every key in field order, none as null, ids of
// id-keyed maps in ascending order, enumerations by their spellings.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/json_error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"

namespace qm::base {

class JsonValue;

// How the values of one C++ type are stored: a reader and a writer over a type-erased
// pointer. Each kind (record, enumeration, list, ...) derives from it with what its
// functions work from.
// What a stored type describes; each kind derives from StoredType as told below.
enum class StoredKind : uint8_t {
  Scalar,    // a built-in type: StoredType itself
  Record,    // RecordType
  Enum,      // EnumType
  Variant,   // VariantType
  List,      // ListType
  Optional,  // OptionalType
  IdMap,     // IdMapType
  Custom,    // CustomType
  Wrapped,   // WrappedType
};

struct StoredType {
  StoredKind kind = StoredKind::Scalar;
  // Reads one value at the reader's position into *value, a default-constructed object
  // of the C++ type; false with the error recorded in `in`.
  bool (*read)(JsonReader& in, void* value, const StoredType& self) = nullptr;
  // Writes *value at the writer's position; false with the error held by `out`.
  bool (*write)(JsonWriter& out, const void* value, const StoredType& self) = nullptr;
  // Optional values only: whether *value holds none.
  bool (*is_none)(const void* value) = nullptr;
};

// The stored type of T. Records, enumerations and tagged variants specialize it (see
// the note at the top); the built-in types are declared below.
template <class T>
const StoredType& stored_type();

// Reads one value of T at the reader's position; false with the error in `in`.
template <class T>
bool read_stored(JsonReader& in, T& value) {
  const StoredType& type = stored_type<T>();
  return type.read(in, &value, type);
}

// Writes `value` at the writer's position; false with the error in `out`.
template <class T>
bool write_stored(JsonWriter& out, const T& value) {
  const StoredType& type = stored_type<T>();
  return type.write(out, &value, type);
}

// Reads one whole stored text (the content of a snapshot file, one journal line):
// a nesting budget of 128, the value, then nothing but whitespace.
bool read_stored_text(std::string_view text, const StoredType& type, void* value, JsonError& error);
template <class T>
std::expected<T, JsonError> read_stored_text(std::string_view text) {
  T value{};
  JsonError error;
  if (!read_stored_text(text, stored_type<T>(), &value, error))
    return std::unexpected(std::move(error));
  return value;
}

// The compact stored text of `value`. Fails only when it nests deeper than 127 levels.
template <class T>
std::expected<std::string, JsonWriteError> to_stored_text(const T& value) {
  std::string text;
  JsonWriter out(text);
  if (!write_stored(out, value)) return std::unexpected(out.error());
  return text;
}

// Fails the read with "invalid type: <what is at the reader>, expected <expecting>",
// reading over the value when it is a scalar (its own syntax errors come first).
// For custom stored types.
bool fail_invalid_type(JsonReader& in, std::string_view expecting);

// --- Fields and records ------------------------------------------------------------

enum class FieldRule : uint8_t {
  Required,   // an absent key fails with "missing field"
  Optional,   // an absent key is none; the array form still needs the element
  Defaulted,  // an absent key or a missing last element keeps the default value
};

// One key of a record, or one element of a tuple (empty key).
struct FieldDesc {
  std::string_view key;
  FieldRule rule = FieldRule::Required;
  bool omit_when_none = false;
  const StoredType& (*type)() = nullptr;
  // The member inside a record object.
  void* (*member)(void* record) = nullptr;
};

namespace record_detail {

template <auto M>
struct MemberPointer;
template <class C, class T, T C::*M>
struct MemberPointer<M> {
  using Class = C;
  using Type = T;
  static void* get(void* record) { return &(static_cast<C*>(record)->*M); }
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// One address per C++ type, to check descriptions against the types they describe.
template <class T>
inline constexpr char kTypeTag = 0;

// Converts to anything: counts the members an aggregate can be initialised with.
struct AnyMember {
  template <class T>
  operator T() const;  // declared only, for unevaluated initialisation
};

template <class T, class... A>
constexpr size_t member_count() {
  if constexpr (requires { T{A{}..., AnyMember{}}; }) {
    return member_count<T, A..., AnyMember>();
  } else {
    return sizeof...(A);
  }
}

// Throws std::logic_error when a description of T's members does not name each of
// them once: a member added to a record must be added to its stored form too.
void fail_member_count(std::string_view name, size_t described, size_t members);
template <class T>
void check_member_count(std::string_view name, size_t described) {
  if constexpr (std::is_aggregate_v<T>) {
    constexpr size_t members = member_count<T>();
    if (described != members) fail_member_count(name, described, members);
  }
}

}  // namespace record_detail

// A field of record type C; built by field<&C::member>("key").
template <class C>
struct Field {
  FieldDesc desc;

  // An absent key, or an element left off the end of the array form, keeps the value
  // that the record's default constructor gives the member.
  constexpr Field defaulted() const {
    Field f = *this;
    f.desc.rule = FieldRule::Defaulted;
    return f;
  }
  // The key is left out of the written form while the optional member holds none.
  constexpr Field omit_when_none() const {
    Field f = *this;
    f.desc.omit_when_none = true;
    return f;
  }
};

// The key `key` for member M, stored as `type` describes; `type` must describe M's
// C++ type. For the few members whose stored form is not their type's usual one.
template <auto M>
Field<typename record_detail::MemberPointer<M>::Class> field(std::string_view key,
                                                             const StoredType& (*type)()) {
  using MP = record_detail::MemberPointer<M>;
  Field<typename MP::Class> f;
  f.desc.key = key;
  f.desc.rule = record_detail::IsOptional<typename MP::Type>::value ? FieldRule::Optional
                                                                    : FieldRule::Required;
  f.desc.type = type;
  f.desc.member = &MP::get;
  return f;
}

// The key `key` for member M, stored as M's C++ type is.
template <auto M>
Field<typename record_detail::MemberPointer<M>::Class> field(std::string_view key) {
  return field<M>(key, &stored_type<typename record_detail::MemberPointer<M>::Type>);
}

enum RecordOptions : unsigned {
  kRejectUnknownKeys = 1,    // "unknown field" instead of skipping unknown keys
  kEveryFieldDefaulted = 2,  // every field .defaulted(); {} and [] read as the default
};

// The stored type of a record (or of the fields of a struct variant, or of a tuple).
class RecordType : public StoredType {
 public:
  enum class Form : uint8_t { Struct, Tuple };

  // `expecting` names the record in "invalid type" texts ("struct DateTime"),
  // `expecting_length` in "invalid length" texts ("struct DateTime with 2 elements").
  RecordType(Form form, std::string expecting, std::string expecting_length,
             std::vector<FieldDesc> fields, unsigned options);

  Form form() const { return form_; }
  const std::vector<FieldDesc>& fields() const { return fields_; }
  bool rejects_unknown_keys() const { return reject_unknown_; }
  const std::string& expecting() const { return expecting_; }
  const std::string& expecting_length() const { return expecting_length_; }

 private:
  Form form_;
  bool reject_unknown_;
  std::string expecting_;
  std::string expecting_length_;
  std::vector<FieldDesc> fields_;
};

// "struct <name> with <n> element(s)" and the other texts that name a record's size.
std::string with_elements(std::string_view prefix, size_t count);

template <class T>
class Record : public RecordType {
 public:
  // Throws std::logic_error unless the fields name every member of T (when T is an
  // aggregate), so any test that touches the type finds a member left out.
  Record(std::string_view name, std::initializer_list<Field<T>> fields, unsigned options = 0)
      : RecordType(Form::Struct, "struct " + std::string(name),
                   with_elements("struct " + std::string(name), fields.size()), descs(fields),
                   options) {
    record_detail::check_member_count<T>(name, fields.size());
  }

 private:
  static std::vector<FieldDesc> descs(std::initializer_list<Field<T>> fields) {
    std::vector<FieldDesc> out;
    for (const Field<T>& f : fields) out.push_back(f.desc);
    return out;
  }
};

// --- Enumerations and tagged variants ------------------------------------------------

// The stored type of an enumeration without data: values 0 to n-1, each stored as the
// string of its spelling and read from that string or from {"<spelling>": null}.
class EnumType : public StoredType {
 public:
  EnumType(std::string_view name, std::vector<std::string_view> names,
           void (*set)(void* value, size_t index), size_t (*get)(const void* value));

  std::string_view name() const { return name_; }
  const std::vector<std::string_view>& names() const { return names_; }
  // The index whose spelling is `text` exactly, or -1.
  ptrdiff_t find(std::string_view text) const;
  void set(void* value, size_t index) const { set_(value, index); }
  size_t get(const void* value) const { return get_(value); }

 private:
  std::string_view name_;
  std::vector<std::string_view> names_;
  void (*set_)(void*, size_t);
  size_t (*get_)(const void*);
};

template <class E>
class Enum : public EnumType {
 public:
  Enum(std::string_view name, std::initializer_list<std::string_view> names)
      : EnumType(name, names, &set_index, &get_index) {}

 private:
  static void set_index(void* value, size_t index) {
    *static_cast<E*>(value) = static_cast<E>(index);
  }
  static size_t get_index(const void* value) {
    return static_cast<size_t>(*static_cast<const E*>(value));
  }
};

enum class VariantKind : uint8_t { Unit, Newtype, Tuple, Struct };

// One alternative of a tagged variant; built by unit(), newtype(), newtype_of(),
// tuple_variant() and struct_variant().
struct Alternative {
  std::string_view name;
  VariantKind kind = VariantKind::Unit;
  const void* type_tag = nullptr;                 // the C++ alternative it describes; none for unit
  const StoredType& (*payload_type)() = nullptr;  // newtype
  void* (*payload)(void* alternative) = nullptr;  // newtype
  std::vector<FieldDesc> fields;                  // tuple and struct
};

// A variant without data: "Name", or {"Name": null}. The C++ alternative is empty.
Alternative unit(std::string_view name);

// A variant with one value, member M of the C++ alternative: {"Name": value}.
template <auto M>
Alternative newtype(std::string_view name) {
  using MP = record_detail::MemberPointer<M>;
  record_detail::check_member_count<typename MP::Class>(name, 1);
  Alternative a;
  a.name = name;
  a.kind = VariantKind::Newtype;
  a.type_tag = &record_detail::kTypeTag<typename MP::Class>;
  a.payload_type = &stored_type<typename MP::Type>;
  a.payload = &MP::get;
  return a;
}

// A variant with one value that is the C++ alternative itself: {"Name": value}.
template <class T>
Alternative newtype_of(std::string_view name) {
  Alternative a;
  a.name = name;
  a.kind = VariantKind::Newtype;
  a.type_tag = &record_detail::kTypeTag<T>;
  a.payload_type = &stored_type<T>;
  a.payload = [](void* alternative) { return alternative; };
  return a;
}

// A variant with several unnamed values, members Ms of the C++ alternative in order:
// {"Name": [a, b]}.
template <auto M, auto... Ms>
Alternative tuple_variant(std::string_view name) {
  using C = typename record_detail::MemberPointer<M>::Class;
  static_assert((std::is_same_v<C, typename record_detail::MemberPointer<Ms>::Class> && ...),
                "the values of a tuple variant are members of one alternative");
  record_detail::check_member_count<C>(name, 1 + sizeof...(Ms));
  Alternative a;
  a.name = name;
  a.kind = VariantKind::Tuple;
  a.type_tag = &record_detail::kTypeTag<C>;
  a.fields = {field<M>("").desc, field<Ms>("").desc...};
  for (FieldDesc& f : a.fields) f.rule = FieldRule::Required;
  return a;
}

// A variant with named fields, the C++ alternative A: {"Name": {...}} or {"Name": [...]}.
template <class A>
Alternative struct_variant(std::string_view name, std::initializer_list<Field<A>> fields) {
  record_detail::check_member_count<A>(name, fields.size());
  Alternative a;
  a.name = name;
  a.kind = VariantKind::Struct;
  a.type_tag = &record_detail::kTypeTag<A>;
  for (const Field<A>& f : fields) a.fields.push_back(f.desc);
  return a;
}

// What a tagged variant's description needs of its C++ type.
struct VariantAccess {
  size_t count = 0;
  size_t (*index)(const void* value) = nullptr;
  void* (*const* emplace)(void* value) = nullptr;          // per index: makes it that alternative
  const void* (*const* get)(const void* value) = nullptr;  // per index
  const void* const* type_tags = nullptr;
  const bool* empty = nullptr;  // per index: the alternative has no members
};

// The stored type of a tagged variant.
class VariantType : public StoredType {
 public:
  // Throws std::logic_error when the alternatives do not match `access`.
  VariantType(std::string_view name, std::vector<Alternative> alternatives, VariantAccess access);

  struct Entry {
    Alternative alt;
    std::unique_ptr<RecordType> fields;  // tuple and struct variants
  };
  const std::vector<Entry>& entries() const { return entries_; }
  const VariantAccess& access() const { return access_; }
  // The index whose name is `text` exactly, or -1.
  ptrdiff_t find(std::string_view text) const;
  // Every name in order, for "unknown variant" texts.
  const std::vector<std::string_view>& names() const { return names_; }

 private:
  std::vector<Entry> entries_;
  std::vector<std::string_view> names_;
  VariantAccess access_;
};

namespace record_detail {

template <class... Ts>
std::variant<Ts...>& base_variant(std::variant<Ts...>& v) {
  return v;
}
template <class... Ts>
const std::variant<Ts...>& base_variant(const std::variant<Ts...>& v) {
  return v;
}
template <class V>
using BaseVariant = std::remove_cvref_t<decltype(base_variant(std::declval<V&>()))>;

template <class V, size_t I>
void* emplace_at(void* value) {
  return &base_variant(*static_cast<V*>(value)).template emplace<I>();
}
template <class V, size_t I>
const void* get_at(const void* value) {
  return std::get_if<I>(&base_variant(*static_cast<const V*>(value)));
}
template <class V>
size_t index_of(const void* value) {
  return base_variant(*static_cast<const V*>(value)).index();
}

template <class V, size_t... I>
VariantAccess variant_access(std::index_sequence<I...>) {
  using B = BaseVariant<V>;
  static void* (*const emplace[])(void*) = {&emplace_at<V, I>...};
  static const void* (*const get[])(const void*) = {&get_at<V, I>...};
  static const void* const tags[] = {&kTypeTag<std::variant_alternative_t<I, B>>...};
  static const bool empty[] = {std::is_empty_v<std::variant_alternative_t<I, B>>...};
  return {sizeof...(I), &index_of<V>, emplace, get, tags, empty};
}

}  // namespace record_detail

template <class V>
class Variant : public VariantType {
 public:
  Variant(std::string_view name, std::vector<Alternative> alternatives)
      : VariantType(
            name, std::move(alternatives),
            record_detail::variant_access<V>(
                std::make_index_sequence<std::variant_size_v<record_detail::BaseVariant<V>>>())) {}
};

// --- Built-in stored types ---------------------------------------------------------

template <>
const StoredType& stored_type<bool>();
template <>
const StoredType& stored_type<uint8_t>();
template <>
const StoredType& stored_type<uint16_t>();
template <>
const StoredType& stored_type<uint32_t>();
template <>
const StoredType& stored_type<uint64_t>();
template <>
const StoredType& stored_type<int32_t>();
template <>
const StoredType& stored_type<int64_t>();
template <>
const StoredType& stored_type<float>();
template <>
const StoredType& stored_type<double>();
template <>
const StoredType& stored_type<std::string>();
template <>
const StoredType& stored_type<char32_t>();
template <>
const StoredType& stored_type<JsonValue>();

// A std::string of raw bytes stored as a list of byte values (integers 0 to 255):
// field<&T::raw>("raw", &byte_list_type).
const StoredType& byte_list_type();

// An optional value whose inner value is stored as `Inner` describes it:
// field<&T::raw>("raw", &optional_as<std::string, &byte_list_type>).
template <class T, const StoredType& (*Inner)()>
const StoredType& optional_as();

// Lists: std::vector<T>.
class ListType : public StoredType {
 public:
  const StoredType& (*element)() = nullptr;
  void* (*append)(void* list) = nullptr;  // a new default element at the end
  void (*clear)(void* list) = nullptr;    // a read replaces a defaulted member's elements
  size_t (*size)(const void* list) = nullptr;
  const void* (*at)(const void* list, size_t index) = nullptr;
  ListType();
};

// Optional values: std::optional<T>.
class OptionalType : public StoredType {
 public:
  const StoredType& (*inner)() = nullptr;
  void* (*emplace)(void* optional) = nullptr;
  const void* (*get)(const void* optional) = nullptr;  // nullptr for none
  OptionalType();
};

// A value stored as another type's value is, through a reader and writer of its own (a
// shared handle stored as what it holds, say).
class WrappedType : public StoredType {
 public:
  const StoredType& (*inner)() = nullptr;
  WrappedType() { kind = StoredKind::Wrapped; }
};

// Id-keyed maps: keys are ids (uint32_t or uint64_t) in quotes, entries in ascending id.
class IdMapType : public StoredType {
 public:
  const StoredType& (*value)() = nullptr;
  bool u32_keys = false;
  // Reads one value and puts it under `id`, replacing an earlier entry.
  bool (*read_entry)(JsonReader& in, void* map, uint64_t id,
                     const StoredType& value_type) = nullptr;
  // Writes every entry (key and value) in ascending id order.
  bool (*write_entries)(JsonWriter& out, const void* map, const StoredType& value_type) = nullptr;
  IdMapType();
};

// How an id-keyed collection type is filled and walked. A map type M names its id type
// and record type as M::key_type and M::mapped_type; for one other than std::map,
// specialize IdMapAccess and StoredTypeOf (in namespace qm::base):
//
//   template <class T> struct IdMapAccess<model::RecordMap<T>> {
//     static void put(model::RecordMap<T>& map, uint64_t id, T&& value) { map.put(id,
//     std::move(value)); } template <class F> static bool for_each(const model::RecordMap<T>& map,
//     F&& f) {
//       for (auto it = map.begin(); it != map.end(); ++it) if (!f(it.key(), *it)) return false;
//       return true;
//     }
//   };
//   template <class T> struct StoredTypeOf<model::RecordMap<T>> {
//     static const StoredType& get() { return id_map_type<model::RecordMap<T>>(); }
//   };
//
// put() replaces an earlier entry under the same id; for_each() visits ascending ids
// and stops when its function returns false.
template <class M>
struct IdMapAccess;
template <class K, class V, class C, class A>
struct IdMapAccess<std::map<K, V, C, A>> {
  static void put(std::map<K, V, C, A>& map, K id, V&& value) {
    map.insert_or_assign(id, std::move(value));
  }
  template <class F>
  static bool for_each(const std::map<K, V, C, A>& map, F&& f) {
    for (const auto& [id, value] : map) {
      if (!f(id, value)) return false;
    }
    return true;
  }
};

// The stored type of C++ containers, by partial specialization.
template <class T>
struct StoredTypeOf;  // a type without a stored form fails to compile here

template <class T>
const StoredType& stored_type() {
  return StoredTypeOf<T>::get();
}

template <class T>
struct StoredTypeOf<std::vector<T>> {
  static const StoredType& get() {
    static const ListType type = [] {
      ListType t;
      t.element = &stored_type<T>;
      t.append = [](void* list) -> void* {
        return &static_cast<std::vector<T>*>(list)->emplace_back();
      };
      t.clear = [](void* list) { static_cast<std::vector<T>*>(list)->clear(); };
      t.size = [](const void* list) { return static_cast<const std::vector<T>*>(list)->size(); };
      t.at = [](const void* list, size_t i) -> const void* {
        return &(*static_cast<const std::vector<T>*>(list))[i];
      };
      return t;
    }();
    return type;
  }
};

template <class T>
struct StoredTypeOf<std::optional<T>> {
  static const StoredType& get() {
    static const OptionalType type = [] {
      OptionalType t;
      t.inner = &stored_type<T>;
      t.emplace = [](void* o) -> void* { return &static_cast<std::optional<T>*>(o)->emplace(); };
      t.get = [](const void* o) -> const void* {
        const auto* opt = static_cast<const std::optional<T>*>(o);
        return opt->has_value() ? &**opt : nullptr;
      };
      t.is_none = [](const void* o) {
        return !static_cast<const std::optional<T>*>(o)->has_value();
      };
      return t;
    }();
    return type;
  }
};

template <class T, const StoredType& (*Inner)()>
const StoredType& optional_as() {
  static const OptionalType type = [] {
    OptionalType t = static_cast<const OptionalType&>(stored_type<std::optional<T>>());
    t.inner = Inner;
    return t;
  }();
  return type;
}

template <class A, class B>
struct StoredTypeOf<std::pair<A, B>> {
  static const StoredType& get() {
    static const RecordType type(
        RecordType::Form::Tuple, "a tuple of size 2", "a tuple of size 2",
        {FieldDesc{"", FieldRule::Required, false, &stored_type<A>,
                   [](void* p) -> void* { return &static_cast<std::pair<A, B>*>(p)->first; }},
         FieldDesc{"", FieldRule::Required, false, &stored_type<B>,
                   [](void* p) -> void* { return &static_cast<std::pair<A, B>*>(p)->second; }}},
        0);
    return type;
  }
};

// The stored type of an id-keyed map type M (see IdMapAccess).
template <class M>
const StoredType& id_map_type() {
  using K = typename M::key_type;
  using V = typename M::mapped_type;
  static_assert(std::is_same_v<K, uint32_t> || std::is_same_v<K, uint64_t>,
                "id-keyed maps are keyed by 32- or 64-bit unsigned ids");
  static const IdMapType type = [] {
    IdMapType t;
    t.value = &stored_type<V>;
    t.u32_keys = std::is_same_v<K, uint32_t>;
    t.read_entry = [](JsonReader& in, void* map, uint64_t id, const StoredType& value_type) {
      V value{};
      if (!value_type.read(in, &value, value_type)) return false;
      IdMapAccess<M>::put(*static_cast<M*>(map), static_cast<K>(id), std::move(value));
      return true;
    };
    t.write_entries = [](JsonWriter& out, const void* map, const StoredType& value_type) {
      return IdMapAccess<M>::for_each(*static_cast<const M*>(map), [&](K id, const V& value) {
        return out.id_key(id) && value_type.write(out, &value, value_type);
      });
    };
    return t;
  }();
  return type;
}

template <class K, class V, class C, class A>
struct StoredTypeOf<std::map<K, V, C, A>> {
  static const StoredType& get() { return id_map_type<std::map<K, V, C, A>>(); }
};

// A stored type with its own typed reader and writer, for the few values whose stored
// form is none of the above (a byte string stored as Base64 text, say). The functions
// follow the conventions of StoredType; fail_invalid_type() and JsonReader::fail()
// report their errors.
template <class T>
class CustomType : public StoredType {
 public:
  CustomType(bool (*read_fn)(JsonReader&, T&), bool (*write_fn)(JsonWriter&, const T&))
      : read_fn_(read_fn), write_fn_(write_fn) {
    kind = StoredKind::Custom;
    read = [](JsonReader& in, void* value, const StoredType& self) {
      return static_cast<const CustomType&>(self).read_fn_(in, *static_cast<T*>(value));
    };
    write = [](JsonWriter& out, const void* value, const StoredType& self) {
      return static_cast<const CustomType&>(self).write_fn_(out, *static_cast<const T*>(value));
    };
  }

 private:
  bool (*read_fn_)(JsonReader&, T&);
  bool (*write_fn_)(JsonWriter&, const T&);
};

}  // namespace qm::base
