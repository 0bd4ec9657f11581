#include "base/json_value.h"

#include <algorithm>
#include <cstdint>

namespace qm::base {

JsonObject::JsonObject(std::initializer_list<Member> members)
    : JsonObject(from_members(std::vector<Member>(members))) {}

JsonObject JsonObject::from_members(std::vector<Member> members) {
  JsonObject object;
  const auto by_key = [](const Member& a, const Member& b) { return a.first < b.first; };
  bool sorted_unique = true;
  for (size_t i = 1; i < members.size() && sorted_unique; ++i) {
    sorted_unique = members[i - 1].first < members[i].first;
  }
  if (!sorted_unique) {
    // Stable, so that of equal keys the later member is last and survives.
    std::stable_sort(members.begin(), members.end(), by_key);
    size_t out = 0;
    for (size_t i = 0; i < members.size(); ++i) {
      if (i + 1 < members.size() && members[i + 1].first == members[i].first) continue;
      if (out != i) members[out] = std::move(members[i]);
      ++out;
    }
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(out), members.end());
  }
  object.members_ = std::move(members);
  return object;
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
  return members_.emplace(members_.begin() + static_cast<std::ptrdiff_t>(i), std::string(key), JsonValue())
      ->second;
}

void JsonObject::set(std::string_view key, JsonValue value) { (*this)[key] = std::move(value); }

bool JsonObject::erase(std::string_view key) {
  const size_t i = lower_bound(key);
  if (i == members_.size() || members_[i].first != key) return false;
  members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

bool operator==(const JsonObject& a, const JsonObject& b) { return a.members_ == b.members_; }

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
