#pragma once

// Random data sets for the tests and benchmarks of the stored records. Every record of
// the data set is filled member by member (records are plain aggregates, visited through
// structured bindings), so a member added to a record is generated without a change
// here. Values lean to the edges: 0 and the largest and smallest integers, times before
// 1970, empty, escaped and long texts, the floats that are hard to print, every
// enumeration value and every variant alternative.

#include <cfloat>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/date_time.h"
#include "base/record.h"
#include "model/mailbox.h"
#include "stored/enums.h"

namespace qm::stored::samples {

namespace detail {

// Converts to anything; counts the members an aggregate can be initialised with.
struct AnyMember {
  template <class T>
  operator T() const;  // NOLINT: declared only, for unevaluated initialisation
};

template <class T, class... A>
constexpr size_t member_count() {
  if constexpr (requires { T{A{}..., AnyMember{}}; }) {
    return member_count<T, A..., AnyMember>();
  } else {
    return sizeof...(A);
  }
}

template <class T>
struct IsVariant : std::false_type {};
template <class... Ts>
struct IsVariant<std::variant<Ts...>> : std::true_type {};
template <class T>
concept VariantLike = requires(T& t) {
  []<class... Ts>(std::variant<Ts...>&) {}(t);
};

}  // namespace detail

// Calls f on every member of the aggregate `value`, in declaration order.
template <class T, class F>
void for_each_member(T& value, F&& f) {
  constexpr size_t n = detail::member_count<T>();
  if constexpr (n == 0) {
    (void)value;
    (void)f;
  } else if constexpr (n == 1) {
    auto& [m0] = value;
    f(m0);
  } else if constexpr (n == 2) {
    auto& [m0, m1] = value;
    f(m0);
    f(m1);
  } else if constexpr (n == 3) {
    auto& [m0, m1, m2] = value;
    f(m0);
    f(m1);
    f(m2);
  } else if constexpr (n == 4) {
    auto& [m0, m1, m2, m3] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
  } else if constexpr (n == 5) {
    auto& [m0, m1, m2, m3, m4] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
  } else if constexpr (n == 6) {
    auto& [m0, m1, m2, m3, m4, m5] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
  } else if constexpr (n == 7) {
    auto& [m0, m1, m2, m3, m4, m5, m6] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
  } else if constexpr (n == 8) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
  } else if constexpr (n == 9) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
  } else if constexpr (n == 10) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
  } else if constexpr (n == 11) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
  } else if constexpr (n == 12) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
    f(m11);
  } else if constexpr (n == 13) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
    f(m11);
    f(m12);
  } else if constexpr (n == 14) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
    f(m11);
    f(m12);
    f(m13);
  } else if constexpr (n == 15) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
    f(m11);
    f(m12);
    f(m13);
    f(m14);
  } else if constexpr (n == 16) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
    f(m11);
    f(m12);
    f(m13);
    f(m14);
    f(m15);
  } else if constexpr (n == 17) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
    f(m11);
    f(m12);
    f(m13);
    f(m14);
    f(m15);
    f(m16);
  } else if constexpr (n == 18) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
    f(m11);
    f(m12);
    f(m13);
    f(m14);
    f(m15);
    f(m16);
    f(m17);
  } else if constexpr (n == 19) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18] =
        value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
    f(m11);
    f(m12);
    f(m13);
    f(m14);
    f(m15);
    f(m16);
    f(m17);
    f(m18);
  } else if constexpr (n == 20) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18,
           m19] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
    f(m11);
    f(m12);
    f(m13);
    f(m14);
    f(m15);
    f(m16);
    f(m17);
    f(m18);
    f(m19);
  } else if constexpr (n == 21) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
           m20] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
    f(m11);
    f(m12);
    f(m13);
    f(m14);
    f(m15);
    f(m16);
    f(m17);
    f(m18);
    f(m19);
    f(m20);
  } else if constexpr (n == 22) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
           m20, m21] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
    f(m11);
    f(m12);
    f(m13);
    f(m14);
    f(m15);
    f(m16);
    f(m17);
    f(m18);
    f(m19);
    f(m20);
    f(m21);
  } else if constexpr (n == 23) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
           m20, m21, m22] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
    f(m11);
    f(m12);
    f(m13);
    f(m14);
    f(m15);
    f(m16);
    f(m17);
    f(m18);
    f(m19);
    f(m20);
    f(m21);
    f(m22);
  } else if constexpr (n == 24) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
           m20, m21, m22, m23] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
    f(m11);
    f(m12);
    f(m13);
    f(m14);
    f(m15);
    f(m16);
    f(m17);
    f(m18);
    f(m19);
    f(m20);
    f(m21);
    f(m22);
    f(m23);
  } else if constexpr (n == 25) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
           m20, m21, m22, m23, m24] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
    f(m11);
    f(m12);
    f(m13);
    f(m14);
    f(m15);
    f(m16);
    f(m17);
    f(m18);
    f(m19);
    f(m20);
    f(m21);
    f(m22);
    f(m23);
    f(m24);
  } else if constexpr (n == 26) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
           m20, m21, m22, m23, m24, m25] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
    f(m11);
    f(m12);
    f(m13);
    f(m14);
    f(m15);
    f(m16);
    f(m17);
    f(m18);
    f(m19);
    f(m20);
    f(m21);
    f(m22);
    f(m23);
    f(m24);
    f(m25);
  } else if constexpr (n == 27) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
           m20, m21, m22, m23, m24, m25, m26] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
    f(m11);
    f(m12);
    f(m13);
    f(m14);
    f(m15);
    f(m16);
    f(m17);
    f(m18);
    f(m19);
    f(m20);
    f(m21);
    f(m22);
    f(m23);
    f(m24);
    f(m25);
    f(m26);
  } else if constexpr (n == 28) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
           m20, m21, m22, m23, m24, m25, m26, m27] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
    f(m11);
    f(m12);
    f(m13);
    f(m14);
    f(m15);
    f(m16);
    f(m17);
    f(m18);
    f(m19);
    f(m20);
    f(m21);
    f(m22);
    f(m23);
    f(m24);
    f(m25);
    f(m26);
    f(m27);
  } else if constexpr (n == 29) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
           m20, m21, m22, m23, m24, m25, m26, m27, m28] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
    f(m11);
    f(m12);
    f(m13);
    f(m14);
    f(m15);
    f(m16);
    f(m17);
    f(m18);
    f(m19);
    f(m20);
    f(m21);
    f(m22);
    f(m23);
    f(m24);
    f(m25);
    f(m26);
    f(m27);
    f(m28);
  } else if constexpr (n == 30) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
           m20, m21, m22, m23, m24, m25, m26, m27, m28, m29] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
    f(m11);
    f(m12);
    f(m13);
    f(m14);
    f(m15);
    f(m16);
    f(m17);
    f(m18);
    f(m19);
    f(m20);
    f(m21);
    f(m22);
    f(m23);
    f(m24);
    f(m25);
    f(m26);
    f(m27);
    f(m28);
    f(m29);
  } else if constexpr (n == 31) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
           m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
    f(m11);
    f(m12);
    f(m13);
    f(m14);
    f(m15);
    f(m16);
    f(m17);
    f(m18);
    f(m19);
    f(m20);
    f(m21);
    f(m22);
    f(m23);
    f(m24);
    f(m25);
    f(m26);
    f(m27);
    f(m28);
    f(m29);
    f(m30);
  } else if constexpr (n == 32) {
    auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
           m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30, m31] = value;
    f(m0);
    f(m1);
    f(m2);
    f(m3);
    f(m4);
    f(m5);
    f(m6);
    f(m7);
    f(m8);
    f(m9);
    f(m10);
    f(m11);
    f(m12);
    f(m13);
    f(m14);
    f(m15);
    f(m16);
    f(m17);
    f(m18);
    f(m19);
    f(m20);
    f(m21);
    f(m22);
    f(m23);
    f(m24);
    f(m25);
    f(m26);
    f(m27);
    f(m28);
    f(m29);
    f(m30);
    f(m31);
  } else {
    static_assert(n <= 32, "more members than the visitor knows");
  }
}

// What a generated data set holds.
struct Shape {
  size_t records = 3;            // entries per id-keyed map and per list at the top
  size_t list_elements = 3;      // at most this many elements in a nested list
  size_t max_text_bytes = 4096;  // the longest generated text
  int max_depth = 6;             // nesting of documents and other recursive values
};

class Generator {
 public:
  explicit Generator(uint64_t seed, Shape shape = {}) : rng_(seed), shape_(shape) {}

  model::Mailbox mailbox() {
    model::Mailbox box;
    fill(box, 0);
    return box;
  }

  template <class T>
  T make() {
    T value{};
    fill(value, 0);
    return value;
  }

  template <class T>
  void fill(T& value, int depth) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
      value = pick(2) == 1;
    } else if constexpr (std::is_same_v<U, char32_t>) {
      value = character();
    } else if constexpr (std::is_integral_v<U>) {
      value = integer<U>();
    } else if constexpr (std::is_floating_point_v<U>) {
      value = static_cast<U>(floating());
    } else if constexpr (std::is_enum_v<U>) {
      const auto& names = static_cast<const base::EnumType&>(base::stored_type<U>()).names();
      value = static_cast<U>(pick(names.size()));
    } else if constexpr (std::is_same_v<U, std::string>) {
      value = text();
    } else if constexpr (std::is_same_v<U, base::DateTime>) {
      static constexpr int64_t kUnix[] = {0, -1, -86400, 1700000000, INT64_MIN, INT64_MAX};
      static constexpr int32_t kOffset[] = {0, 60, -300, 840, INT32_MIN, INT32_MAX};
      value.unix = pick(3) == 0 ? kUnix[pick(6)] : static_cast<int64_t>(rng_()) >> pick(40);
      value.offset_min = kOffset[pick(6)];
    } else if constexpr (requires {
                           value.has_value();
                           value.emplace();
                         }) {  // std::optional
      if (pick(3) != 0) fill(value.emplace(), depth);
    } else if constexpr (requires { value.edit(); }) {  // model::Shared
      fill(value.edit(), depth);
    } else if constexpr (requires {
                           typename U::Handle;
                           value.put(uint64_t{}, typename U::mapped_type{});
                         }) {
      for (size_t n = shape_.records; n > 0; --n) {
        typename U::mapped_type record{};
        fill(record, depth + 1);
        value.put(id(), std::move(record));
      }
    } else if constexpr (requires {
                           typename U::key_type;
                           typename U::mapped_type;
                         }) {  // std::map
      for (size_t n = pick(shape_.list_elements + 1); n > 0; --n) fill(value[id()], depth + 1);
    } else if constexpr (requires { value.emplace_back(); }) {  // std::vector
      const size_t n = depth >= shape_.max_depth ? 0 : pick(shape_.list_elements + 1);
      for (size_t i = 0; i < n; ++i) fill(value.emplace_back(), depth + 1);
    } else if constexpr (requires {
                           value.first;
                           value.second;
                         }) {
      fill(value.first, depth);
      fill(value.second, depth);
    } else if constexpr (detail::VariantLike<U>) {
      fill_variant(value, depth);
    } else {
      for_each_member(value, [&](auto& member) { fill(member, depth + 1); });
    }
  }

  // Top-level lists of the data set get `records` elements.
  void fill(model::Mailbox& box, int depth) {
    for_each_member(box, [&](auto& member) {
      using M = std::remove_cvref_t<decltype(member)>;
      if constexpr (requires { member.edit().emplace_back(); }) {
        auto& list = member.edit();
        for (size_t n = shape_.records; n > 0; --n) fill(list.emplace_back(), depth + 1);
      } else if constexpr (!std::is_same_v<M, uint64_t>) {
        fill(member, depth + 1);
      } else {
        member = integer<uint64_t>();
      }
    });
  }

  size_t pick(size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng_() % n); }

 private:
  template <class V>
  void fill_variant(V& value, int depth) {
    auto& base = as_variant(value);
    using B = std::remove_cvref_t<decltype(base)>;
    // Deep down, the first alternative ends recursion in every recursive variant here.
    const size_t index = depth >= shape_.max_depth ? 0 : pick(std::variant_size_v<B>);
    emplace_at(base, index, depth, std::make_index_sequence<std::variant_size_v<B>>());
  }
  template <class... Ts>
  static std::variant<Ts...>& as_variant(std::variant<Ts...>& v) {
    return v;
  }
  template <class B, size_t... I>
  void emplace_at(B& base, size_t index, int depth, std::index_sequence<I...>) {
    ((I == index ? (fill(base.template emplace<I>(), depth + 1), 0) : 0), ...);
  }

  template <class U>
  U integer() {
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

  double floating() {
    static constexpr float kHard[] = {0.1f,   1e13f,  1.5e-7f, FLT_TRUE_MIN, -0.0f,    1.0f,
                                      100.0f, 0.001f, 1e-6f,   FLT_MAX,      -FLT_MIN, 123456.78f};
    if (pick(2) == 0) return kHard[pick(std::size(kHard))];
    std::uniform_real_distribution<float> any(-1e6f, 1e6f);
    return any(rng_);
  }

  char32_t character() {
    static constexpr char32_t kChars[] = {U'/',      U'.',          U'"',     U'\\',
                                          U'\n',     U'\x01',       U'\x7F',  U'\u00E9',
                                          U'\u2028', U'\U0001F600', U'\uFFFF'};
    return kChars[pick(std::size(kChars))];
  }

  uint64_t id() { return pick(4) == 0 ? UINT64_MAX - pick(3) : pick(1000) + 1; }

  std::string text() {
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

  std::mt19937_64 rng_;
  Shape shape_;
};

}  // namespace qm::stored::samples
