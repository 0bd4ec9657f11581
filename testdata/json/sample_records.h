#pragma once

// Sample records for the stored-record tests and fuzz target: realistic shapes
// described once, as the data set's real records are (see base/record.h).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/json_value.h"
#include "base/record.h"

namespace qm::base::samples {

// A point in time with its UTC offset.
struct Stamp {
  int64_t unix = 0;
  int32_t offset_min = 0;
  friend bool operator==(const Stamp&, const Stamp&) = default;
};

enum class Mood { Calm, Busy, Away };
enum class Switch { Off, On };
enum class Lonely { Only };

// A record with required, optional and defaulted fields of most kinds.
struct Person {
  uint64_t id = 0;
  std::string name;
  std::optional<std::string> nickname;  // optional: absent key is none
  Stamp born;
  uint8_t age = 0;
  float height = 0;
  Mood mood = Mood::Calm;
  std::vector<std::pair<std::string, std::string>> phones;
  std::optional<char32_t> initial;
  std::optional<std::string> raw;  // bytes, stored as a list of byte values
  // Defaulted from here on: absent keys and a short array form keep these.
  bool active = true;
  std::vector<std::string> tags;
  std::optional<Stamp> seen;
  friend bool operator==(const Person&, const Person&) = default;
};

// A record whose every field has a default.
struct Limits {
  uint32_t soft = 10;
  uint32_t hard = 20;
  Switch state = Switch::On;
  friend bool operator==(const Limits&, const Limits&) = default;
};

// A record that rejects unknown keys.
struct Header {
  uint32_t format = 0;
  uint64_t generation = 0;
  friend bool operator==(const Header&, const Header&) = default;
};

// A record without fields.
struct Nothing {
  friend bool operator==(const Nothing&, const Nothing&) = default;
};

// A tagged variant with every kind of alternative.
struct ShapeEmpty {
  friend bool operator==(const ShapeEmpty&, const ShapeEmpty&) = default;
};
struct ShapeCircle {
  float radius = 0;
  friend bool operator==(const ShapeCircle&, const ShapeCircle&) = default;
};
struct ShapeSegment {
  int32_t from = 0;
  int32_t to = 0;
  friend bool operator==(const ShapeSegment&, const ShapeSegment&) = default;
};
struct ShapeRect {
  uint32_t w = 0;
  uint32_t h = 0;
  std::optional<std::string> label;
  friend bool operator==(const ShapeRect&, const ShapeRect&) = default;
};
struct Shape : std::variant<ShapeEmpty, ShapeCircle, ShapeSegment, ShapeRect, Stamp> {
  using variant::variant;
};

// A recursive variant: a tree of nodes, as documents nest blocks.
struct Node;
struct NodeLeaf {
  std::string text;
  friend bool operator==(const NodeLeaf&, const NodeLeaf&) = default;
};
struct NodeBranch {
  std::vector<Node> children;
  friend bool operator==(const NodeBranch&, const NodeBranch&);
};
struct Node : std::variant<NodeLeaf, NodeBranch> {
  using variant::variant;
};
inline bool operator==(const NodeBranch& a, const NodeBranch& b) {
  return a.children == b.children;
}

// Id-keyed maps and a free JSON value.
struct Directory {
  std::map<uint64_t, Person> people;
  std::map<uint32_t, Shape> shapes;
  std::vector<Node> trees;
  Limits limits;
  JsonValue extra;
  std::optional<Stamp> stamp;  // left out of the written form when none
  friend bool operator==(const Directory&, const Directory&) = default;
};

}  // namespace qm::base::samples

namespace qm::base {

template <>
inline const StoredType& stored_type<samples::Stamp>() {
  using samples::Stamp;
  static const Record<Stamp> type("Stamp", {
                                               field<&Stamp::unix>("unix"),
                                               field<&Stamp::offset_min>("offset_min"),
                                           });
  return type;
}

template <>
inline const StoredType& stored_type<samples::Mood>() {
  static const Enum<samples::Mood> type("Mood", {"Calm", "Busy", "Away"});
  return type;
}

template <>
inline const StoredType& stored_type<samples::Switch>() {
  static const Enum<samples::Switch> type("Switch", {"Off", "On"});
  return type;
}

template <>
inline const StoredType& stored_type<samples::Lonely>() {
  static const Enum<samples::Lonely> type("Lonely", {"Only"});
  return type;
}

template <>
inline const StoredType& stored_type<samples::Person>() {
  using samples::Person;
  static const Record<Person> type(
      "Person", {
                    field<&Person::id>("id"),
                    field<&Person::name>("name"),
                    field<&Person::nickname>("nickname"),
                    field<&Person::born>("born"),
                    field<&Person::age>("age"),
                    field<&Person::height>("height"),
                    field<&Person::mood>("mood"),
                    field<&Person::phones>("phones"),
                    field<&Person::initial>("initial"),
                    field<&Person::raw>("raw", &optional_as<std::string, &byte_list_type>),
                    field<&Person::active>("active").defaulted(),
                    field<&Person::tags>("tags").defaulted(),
                    field<&Person::seen>("seen").defaulted(),
                });
  return type;
}

template <>
inline const StoredType& stored_type<samples::Limits>() {
  using samples::Limits;
  static const Record<Limits> type("Limits",
                                   {
                                       field<&Limits::soft>("soft"),
                                       field<&Limits::hard>("hard"),
                                       field<&Limits::state>("state"),
                                   },
                                   kEveryFieldDefaulted);
  return type;
}

template <>
inline const StoredType& stored_type<samples::Header>() {
  using samples::Header;
  static const Record<Header> type("Header",
                                   {
                                       field<&Header::format>("format"),
                                       field<&Header::generation>("generation"),
                                   },
                                   kRejectUnknownKeys);
  return type;
}

template <>
inline const StoredType& stored_type<samples::Nothing>() {
  static const Record<samples::Nothing> type("Nothing", {}, kRejectUnknownKeys);
  return type;
}

template <>
inline const StoredType& stored_type<samples::Shape>() {
  using namespace samples;
  static const Variant<Shape> type(
      "Shape", {
                   unit("Empty"),
                   newtype<&ShapeCircle::radius>("Circle"),
                   tuple_variant<&ShapeSegment::from, &ShapeSegment::to>("Segment"),
                   struct_variant<ShapeRect>("Rect",
                                             {
                                                 field<&ShapeRect::w>("w"),
                                                 field<&ShapeRect::h>("h"),
                                                 field<&ShapeRect::label>("label"),
                                             }),
                   newtype_of<Stamp>("At"),
               });
  return type;
}

template <>
inline const StoredType& stored_type<samples::Node>() {
  using namespace samples;
  static const Variant<Node> type(
      "Node", {
                  newtype<&NodeLeaf::text>("Leaf"),
                  struct_variant<NodeBranch>("Branch", {field<&NodeBranch::children>("children")}),
              });
  return type;
}

template <>
inline const StoredType& stored_type<samples::Directory>() {
  using samples::Directory;
  static const Record<Directory> type("Directory",
                                      {
                                          field<&Directory::people>("people"),
                                          field<&Directory::shapes>("shapes"),
                                          field<&Directory::trees>("trees").defaulted(),
                                          field<&Directory::limits>("limits").defaulted(),
                                          field<&Directory::extra>("extra").defaulted(),
                                          field<&Directory::stamp>("stamp").omit_when_none(),
                                      });
  return type;
}

}  // namespace qm::base
