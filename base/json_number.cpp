#include "base/json_number.h"

#include "base/ascii.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace qm::base {
namespace {

// A finite value as the shortest decimal digits with the exponent of the first digit.
struct Decimal {
  bool negative = false;
  char digits[24];
  int count = 0;
  int exponent = 0;  // value = d.ddd × 10^exponent
};

template <class F>
Decimal shortest_decimal(F value) {
  char text[48];
  const auto res = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  Decimal d;
  const char* p = text;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; p < res.ptr && *p != 'e'; ++p) {
    if (*p != '.') d.digits[d.count++] = *p;
  }
  ++p;  // 'e'
  const bool negative_exponent = *p == '-';
  ++p;  // sign
  int e = 0;
  for (; p < res.ptr; ++p) e = e * 10 + (*p - '0');
  d.exponent = negative_exponent ? -e : e;
  return d;
}

// Lays `d` out in plain notation ("12.5", "0.001", "100.0").
size_t write_plain(const Decimal& d, char* out) {
  char* o = out;
  if (d.negative) *o++ = '-';
  if (d.exponent < 0) {
    *o++ = '0';
    *o++ = '.';
    for (int i = -1; i > d.exponent; --i) *o++ = '0';
    std::memcpy(o, d.digits, d.count);
    o += d.count;
    return o - out;
  }
  const int int_digits = d.exponent + 1;
  for (int i = 0; i < int_digits; ++i) *o++ = i < d.count ? d.digits[i] : '0';
  *o++ = '.';
  if (d.count > int_digits) {
    std::memcpy(o, d.digits + int_digits, d.count - int_digits);
    o += d.count - int_digits;
  } else {
    *o++ = '0';
  }
  return o - out;
}

// Lays `d` out as "1e16", "1.5e-7" (or "1e+16" with `plus_sign`).
size_t write_scientific(const Decimal& d, bool plus_sign, char* out) {
  char* o = out;
  if (d.negative) *o++ = '-';
  *o++ = d.digits[0];
  if (d.count > 1) {
    *o++ = '.';
    std::memcpy(o, d.digits + 1, d.count - 1);
    o += d.count - 1;
  }
  *o++ = 'e';
  if (d.exponent < 0) {
    *o++ = '-';
  } else if (plus_sign) {
    *o++ = '+';
  }
  const auto res = std::to_chars(o, o + 8, d.exponent < 0 ? -d.exponent : d.exponent);
  return res.ptr - out;
}

// For a token that overflowed or underflowed: whether its magnitude is at least 1.
bool magnitude_at_least_one(std::string_view token) {
  size_t i = 0;
  if (i < token.size() && token[i] == '-') ++i;
  long long position = 0;  // decimal exponent of the first significant digit
  bool found = false;
  long long int_digits = 0;
  for (; i < token.size() && is_ascii_digit(token[i]); ++i, ++int_digits) {
    if (!found && token[i] != '0') {
      found = true;
      position = -int_digits;  // fixed up below once the digit count is known
    }
  }
  if (found) position += int_digits - 1;
  if (i < token.size() && token[i] == '.') {
    ++i;
    for (long long k = 1; i < token.size() && is_ascii_digit(token[i]); ++i, ++k) {
      if (!found && token[i] != '0') {
        found = true;
        position = -k;
      }
    }
  }
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    long long e = 0;
    for (; i < token.size(); ++i) {
      if (e < 1'000'000'000'000LL) e = e * 10 + (token[i] - '0');
    }
    position += negative ? -e : e;
  }
  return position >= 0;
}

template <class F>
F parse_clamped(std::string_view token) {
  F value = 0;
  const auto res = std::from_chars(token.data(), token.data() + token.size(), value);
  if (res.ec == std::errc::result_out_of_range) {
    const bool negative = !token.empty() && token[0] == '-';
    value = magnitude_at_least_one(token) ? std::numeric_limits<F>::max() : F(0);
    if (negative) value = -value;
  }
  return value;
}

}  // namespace

size_t format_json_double(double value, char* out) {
  if (std::isnan(value)) value = 0.0;
  if (std::isinf(value)) value = value > 0 ? DBL_MAX : -DBL_MAX;
  const Decimal d = shortest_decimal(value);
  if (d.exponent >= -5 && d.exponent <= 15) return write_plain(d, out);
  return write_scientific(d, false, out);
}

size_t format_stored_float(float value, char* out) {
  if (std::isnan(value)) value = 0.0f;
  if (std::isinf(value)) value = value > 0 ? FLT_MAX : -FLT_MAX;
  const Decimal d = shortest_decimal(value);
  if (d.exponent >= -6 && d.exponent <= 12) return write_plain(d, out);
  return write_scientific(d, true, out);
}

double json_number_to_double(std::string_view token) {
  return parse_clamped<double>(token);
}

float json_number_to_float(std::string_view token) {
  return parse_clamped<float>(token);
}

}  // namespace qm::base
