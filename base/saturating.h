#pragma once

// Arithmetic on outside numbers that stops at the type's limits instead of wrapping.

#include <limits>
#include <type_traits>

namespace qm::base {

template <class T>
constexpr T saturating_add(T a, T b) {
  static_assert(std::is_integral_v<T>);
  T out{};
  if (!__builtin_add_overflow(a, b, &out)) return out;
  if constexpr (std::is_signed_v<T>) {
    return b < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  } else {
    return std::numeric_limits<T>::max();
  }
}

template <class T>
constexpr T saturating_sub(T a, T b) {
  static_assert(std::is_integral_v<T>);
  T out{};
  if (!__builtin_sub_overflow(a, b, &out)) return out;
  if constexpr (std::is_signed_v<T>) {
    return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
  } else {
    return std::numeric_limits<T>::min();
  }
}

template <class T>
constexpr T saturating_mul(T a, T b) {
  static_assert(std::is_integral_v<T>);
  T out{};
  if (!__builtin_mul_overflow(a, b, &out)) return out;
  if constexpr (std::is_signed_v<T>) {
    return (a < 0) != (b < 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  } else {
    return std::numeric_limits<T>::max();
  }
}

}  // namespace qm::base
