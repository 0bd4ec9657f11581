#include "base/json_value.h"

#include <algorithm>
#include <cstdint>

namespace qm::base {

JsonObject::JsonObject(std::initializer_list<Member> members)
    : JsonObject(from_members(std::vector<Member>(members))) {}

JsonObject JsonObject::from_members(std::vector<Member> members) {
  JsonObject object;
  object.members_ = sorted_members(members.data(), members.size());
  return object;
}

std::vector<JsonObject::Member> JsonObject::sorted_members(Member* m, size_t n) {
  std::vector<Member> out;
  out.reserve(n);
  bool sorted_unique = true;
  for (size_t i = 1; i < n && sorted_unique; ++i) sorted_unique = m[i - 1].first < m[i].first;
  if (sorted_unique) {
    for (size_t i = 0; i < n; ++i) out.push_back(std::move(m[i]));
    return out;
  }
  // A stable sort of positions: of equal keys the later member stays last and is kept.
  // Objects are mostly small, where insertion sort is quickest.
  // Positions live on the stack for the usual small object.
  constexpr size_t kSmall = 16;
  uint32_t small[kSmall];
  std::vector<uint32_t> large;
  if (n > kSmall) large.resize(n);
  uint32_t* const order = n > kSmall ? large.data() : small;
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
  // Keys mostly differ in their first byte: compare that before the rest.
  const auto by_key = [m](uint32_t a, uint32_t b) {
    const std::string& x = m[a].first;
    const std::string& y = m[b].first;
    if (!x.empty() && !y.empty() && x[0] != y[0]) {
      return static_cast<unsigned char>(x[0]) < static_cast<unsigned char>(y[0]);
    }
    return x < y;
  };
  if (n <= kSmall) {
    for (size_t i = 1; i < n; ++i) {
      const uint32_t x = order[i];
      size_t j = i;
      for (; j > 0 && by_key(x, order[j - 1]); --j) order[j] = order[j - 1];
      order[j] = x;
    }
  } else {
    std::stable_sort(order, order + n, by_key);
  }
  for (size_t k = 0; k < n; ++k) {
    if (k + 1 < n && m[order[k + 1]].first == m[order[k]].first) continue;
    out.push_back(std::move(m[order[k]]));
  }
  return out;
}

size_t JsonObject::lower_bound(std::string_view key) const {
  const auto it = std::lower_bound(members_.begin(), members_.end(), key,
                                   [](const Member& m, std::string_view k) { return m.first < k; });
  return static_cast<size_t>(it - members_.begin());
}

const JsonValue* JsonObject::find(std::string_view key) const {
  const size_t i = lower_bound(key);
  return i < members_.size() && members_[i].first == key ? &members_[i].second : nullptr;
}

JsonValue* JsonObject::find(std::string_view key) {
  const size_t i = lower_bound(key);
  return i < members_.size() && members_[i].first == key ? &members_[i].second : nullptr;
}

JsonValue& JsonObject::operator[](std::string_view key) {
  const size_t i = lower_bound(key);
  if (i < members_.size() && members_[i].first == key) return members_[i].second;
  return members_
      .emplace(members_.begin() + static_cast<std::ptrdiff_t>(i), std::string(key), JsonValue())
      ->second;
}

void JsonObject::set(std::string_view key, JsonValue value) {
  (*this)[key] = std::move(value);
}

bool JsonObject::erase(std::string_view key) {
  const size_t i = lower_bound(key);
  if (i == members_.size() || members_[i].first != key) return false;
  members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

bool operator==(const JsonObject& a, const JsonObject& b) {
  return a.members_ == b.members_;
}

std::optional<bool> JsonValue::as_bool() const {
  if (const bool* b = std::get_if<bool>(&v_)) return *b;
  return std::nullopt;
}

std::optional<uint64_t> JsonValue::as_u64() const {
  if (const uint64_t* u = std::get_if<uint64_t>(&v_)) return *u;
  return std::nullopt;
}

std::optional<int64_t> JsonValue::as_i64() const {
  if (const int64_t* i = std::get_if<int64_t>(&v_)) return *i;
  if (const uint64_t* u = std::get_if<uint64_t>(&v_); u && *u <= static_cast<uint64_t>(INT64_MAX)) {
    return static_cast<int64_t>(*u);
  }
  return std::nullopt;
}

std::optional<double> JsonValue::as_f64() const {
  switch (kind()) {
    case JsonKind::Unsigned:
      return static_cast<double>(std::get<uint64_t>(v_));
    case JsonKind::Signed:
      return static_cast<double>(std::get<int64_t>(v_));
    case JsonKind::Float:
      return std::get<double>(v_);
    default:
      return std::nullopt;
  }
}

const JsonValue* JsonValue::find(std::string_view key) const {
  const JsonObject* object = as_object();
  return object ? object->find(key) : nullptr;
}

}  // namespace qm::base
