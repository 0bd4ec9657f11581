// Stored records described once (testdata/json/sample_records.h): the written form, its
// reading back, the two destinations, and the checks on the descriptions themselves.

#include "base/record.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/json_value.h"
#include "base/testing/temp_file.h"
#include "testdata/json/sample_records.h"

namespace qm::base {
namespace {

using namespace samples;

Person sample_person() {
  Person p;
  p.id = UINT64_MAX;
  p.name = "q\" b\\ t\t \x01 \x1F \x7F / \xC3\xA9";
  p.born = {-86400, -300};
  p.age = 255;
  p.height = 0.1f;
  p.mood = Mood::Away;
  p.phones = {{"home", "+1 555"}, {"", ""}};
  p.initial = U'\U0001F600';
  p.raw = std::string("a\r\nb\0\xFF", 6);
  p.active = false;
  p.tags = {"x"};
  p.seen = Stamp{1, 0};
  return p;
}

Directory sample_directory() {
  Directory d;
  d.people[100] = sample_person();
  d.people[9] = Person{};
  d.people[10].id = 10;
  d.people[10].name = "ten";
  d.shapes[3] = ShapeRect{1, 2, "r"};
  d.shapes[1] = ShapeEmpty{};
  d.shapes[2] = ShapeCircle{1e13f};
  d.shapes[4] = ShapeSegment{-1, 1};
  d.shapes[5] = Stamp{7, 8};
  d.trees = {NodeBranch{{NodeLeaf{"a"}, NodeBranch{}}}};
  d.limits.state = Switch::Off;
  d.extra = JsonObject{{"b", JsonArray{1, -2, 1.5, nullptr, true}}, {"a", "x"}};
  return d;
}

TEST(StoredRecord, WritesTheCompactFormInFieldOrder) {
  EXPECT_EQ(
      to_stored_text(sample_person()).value(),
      R"({"id":18446744073709551615,"name":"q\" b\\ t\t \u0001 \u001f )"
      "\x7F / \xC3\xA9"
      R"(","nickname":null,"born":{"unix":-86400,"offset_min":-300},"age":255,)"
      R"("height":0.1,"mood":"Away","phones":[["home","+1 555"],["",""]],)"
      "\"initial\":\"\xF0\x9F\x98\x80\","
      R"("raw":[97,13,10,98,0,255],"active":false,"tags":["x"],"seen":{"unix":1,"offset_min":0}})");
}

TEST(StoredRecord, WritesMapsByAscendingIdAndVariantsByName) {
  const std::string text = to_stored_text(sample_directory()).value();
  EXPECT_NE(text.find(R"("people":{"9":{"id":0,)"), std::string::npos) << text;
  EXPECT_LT(text.find(R"("9":{"id":0)"), text.find(R"("10":{"id":10)"));
  EXPECT_LT(text.find(R"("10":{"id":10)"), text.find(R"("100":{"id":18446744073709551615)"));
  EXPECT_NE(
      text.find(
          R"("shapes":{"1":"Empty","2":{"Circle":1e+13},"3":{"Rect":{"w":1,"h":2,"label":"r"}},)"
          R"("4":{"Segment":[-1,1]},"5":{"At":{"unix":7,"offset_min":8}}})"),
      std::string::npos)
      << text;
  EXPECT_NE(
      text.find(R"("trees":[{"Branch":{"children":[{"Leaf":"a"},{"Branch":{"children":[]}}]}}])"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("extra":{"a":"x","b":[1,-2,1.5,null,true]})"), std::string::npos) << text;
  // An optional key marked so is left out while it holds none.
  EXPECT_EQ(text.find("stamp"), std::string::npos);
  Directory d;
  d.stamp = Stamp{1, 2};
  EXPECT_NE(to_stored_text(d).value().find(R"(,"stamp":{"unix":1,"offset_min":2}})"),
            std::string::npos);
}

TEST(StoredRecord, WhatIsWrittenReadsBackEqual) {
  const Directory d = sample_directory();
  const auto back = read_stored_text<Directory>(to_stored_text(d).value());
  ASSERT_TRUE(back.has_value()) << back.error().text();
  EXPECT_EQ(*back, d);
  // The same data in array form reads to the same record.
  const auto from_array = read_stored_text<Stamp>("[-86400,-300]");
  ASSERT_TRUE(from_array.has_value());
  EXPECT_EQ(*from_array, (Stamp{-86400, -300}));
}

TEST(StoredRecord, FloatsThatNoReaderTakesAreWrittenAsTheirClamp) {
  // An infinite measure is written as the largest finite single-precision value and NaN
  // as 0.0, so that the record reads back (to a finite value).
  Person p;
  for (const float f :
       {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN()}) {
    p.height = f;
    const auto back = read_stored_text<Person>(to_stored_text(p).value());
    ASSERT_TRUE(back.has_value()) << back.error().text();
    EXPECT_EQ(back->height, std::isnan(f) ? 0.0f : (f > 0 ? FLT_MAX : -FLT_MAX));
  }
}

TEST(StoredRecord, RefusesToWriteNestingNoReaderTakes) {
  // Each branch costs three levels; the directory and its list two, a leaf one.
  const auto tree = [](int depth) {
    Node node = NodeLeaf{"x"};
    for (int i = 0; i < depth; ++i) node = NodeBranch{{std::move(node)}};
    Directory d;
    d.trees = {std::move(node)};
    return d;
  };
  const auto fits = to_stored_text(tree(41));
  ASSERT_TRUE(fits.has_value());
  EXPECT_TRUE(read_stored_text<Directory>(*fits).has_value());
  const auto too_deep = to_stored_text(tree(42));
  ASSERT_FALSE(too_deep.has_value());
  EXPECT_EQ(too_deep.error().message, "cannot write JSON nested deeper than 127 levels");
}

TEST(StoredRecord, JournalBufferAndSnapshotFileGetTheSameBytes) {
  const Directory d = sample_directory();
  std::string journal = "prefix ";
  JsonWriter to_buffer(journal);
  ASSERT_TRUE(write_stored(to_buffer, d));

  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  JsonFileSink sink(fileno(file));
  JsonWriter to_file(sink);
  ASSERT_TRUE(sink.write("prefix "));
  ASSERT_TRUE(write_stored(to_file, d));
  ASSERT_TRUE(sink.flush());
  EXPECT_EQ(read_all_and_close(file), journal);
}

TEST(StoredRecord, AFailingSnapshotFileStopsTheWrite) {
  const int fd = ::open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  Directory d;
  for (uint64_t id = 0; id < 500; ++id) d.people[id] = sample_person();
  JsonFileSink sink(fd);
  JsonWriter out(sink);
  EXPECT_FALSE(write_stored(out, d));
  EXPECT_EQ(out.error().error_number, ENOSPC);
  EXPECT_FALSE(write_stored(out, Stamp{}));
  ::close(fd);
}

// A colour kept as "#rrggbb" text: a stored form that no built-in type gives, with an
// error text of its own.
struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

bool read_rgb(JsonReader& in, Rgb& out) {
  if (in.peek() != '"') return fail_invalid_type(in, "a colour");
  std::string_view text;
  if (!in.read_string(text)) return false;
  unsigned r, g, b;
  if (text.size() != 7 || std::sscanf(std::string(text).c_str(), "#%2x%2x%2x", &r, &g, &b) != 3) {
    return in.fail("invalid colour");
  }
  out = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
  return true;
}

bool write_rgb(JsonWriter& out, const Rgb& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return out.write_string(text);
}

const StoredType& rgb_type() {
  static const CustomType<Rgb> type(&read_rgb, &write_rgb);
  return type;
}

struct Swatch {
  std::string name;
  Rgb color;
  friend bool operator==(const Swatch&, const Swatch&) = default;
};

}  // namespace

template <>
const StoredType& stored_type<Swatch>() {
  static const Record<Swatch> type("Swatch", {
                                                 field<&Swatch::name>("name"),
                                                 field<&Swatch::color>("color", &rgb_type),
                                             });
  return type;
}

namespace {

TEST(StoredRecord, CustomStoredTypes) {
  const Swatch s{"sky", {0x12, 0xab, 0xff}};
  EXPECT_EQ(to_stored_text(s).value(), R"({"name":"sky","color":"#12abff"})");
  EXPECT_EQ(read_stored_text<Swatch>(R"(["sky","#12abff"])").value(), s);
  EXPECT_EQ(read_stored_text<Swatch>(R"({"name":"x","color":"red"})").error().text(),
            "invalid colour at line 1 column 25");
  EXPECT_EQ(read_stored_text<Swatch>(R"({"name":"x","color":7})").error().text(),
            "invalid type: integer `7`, expected a colour at line 1 column 21");
}

// An id-keyed collection of another type than std::map: ids and values side by side.
struct IdList {
  using key_type = uint32_t;
  using mapped_type = std::string;
  std::vector<std::pair<uint32_t, std::string>> entries;  // ascending ids
  friend bool operator==(const IdList&, const IdList&) = default;
};

}  // namespace

template <>
struct IdMapAccess<IdList> {
  static void put(IdList& map, uint32_t id, std::string&& value) {
    auto it = std::lower_bound(map.entries.begin(), map.entries.end(), id,
                               [](const auto& e, uint32_t k) { return e.first < k; });
    if (it != map.entries.end() && it->first == id) {
      it->second = std::move(value);
    } else {
      map.entries.insert(it, {id, std::move(value)});
    }
  }
  template <class F>
  static bool for_each(const IdList& map, F&& f) {
    for (const auto& [id, value] : map.entries) {
      if (!f(id, value)) return false;
    }
    return true;
  }
};

template <>
struct StoredTypeOf<IdList> {
  static const StoredType& get() { return id_map_type<IdList>(); }
};

namespace {

TEST(StoredRecord, IdKeyedCollectionsOfAnyMapType) {
  const auto list = read_stored_text<IdList>(R"({"10":"b","9":"a","10":"c"})");
  ASSERT_TRUE(list.has_value()) << list.error().text();
  EXPECT_EQ(list->entries, (std::vector<std::pair<uint32_t, std::string>>{{9, "a"}, {10, "c"}}));
  EXPECT_EQ(to_stored_text(*list).value(), R"({"9":"a","10":"c"})");
}

struct Two : std::variant<ShapeEmpty, ShapeCircle> {
  using variant::variant;
};

TEST(StoredRecord, DescriptionsThatDoNotMatchTheirTypeAreRefused) {
  // Alternatives out of order, too few, and a unit for an alternative with members.
  EXPECT_THROW(Variant<Two>("Two", {newtype<&ShapeCircle::radius>("Circle"), unit("Empty")}),
               std::logic_error);
  EXPECT_THROW(Variant<Two>("Two", {unit("Empty")}), std::logic_error);
  EXPECT_THROW(Variant<Two>("Two", {unit("Empty"), unit("Circle")}), std::logic_error);
  EXPECT_NO_THROW(Variant<Two>("Two", {unit("Empty"), newtype<&ShapeCircle::radius>("Circle")}));
  // Only an optional member can be left out of the written form.
  EXPECT_THROW(Record<Stamp>("Stamp", {field<&Stamp::unix>("unix").omit_when_none(),
                                       field<&Stamp::offset_min>("offset_min")}),
               std::logic_error);
  // Every member is described, so that one added to a record is not silently dropped.
  try {
    Record<Stamp>("Stamp", {field<&Stamp::unix>("unix")});
    ADD_FAILURE() << "a record without its second member was accepted";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Stamp: 1 members described of 2");
  }
  EXPECT_THROW(struct_variant<ShapeSegment>("Segment", {field<&ShapeSegment::from>("from")}),
               std::logic_error);
  EXPECT_THROW(tuple_variant<&ShapeSegment::from>("Segment"), std::logic_error);
  EXPECT_NO_THROW((tuple_variant<&ShapeSegment::from, &ShapeSegment::to>("Segment")));
  // An enumeration value without a spelling is a programming fault, not a stored form.
  Limits limits;
  limits.state = static_cast<Switch>(7);
  EXPECT_THROW((void)to_stored_text(limits), std::logic_error);
}

// A record whose list member has a default of its own.
struct Toolbar {
  std::vector<std::string> buttons = {"undo", "redo"};
  friend bool operator==(const Toolbar&, const Toolbar&) = default;
};

}  // namespace

template <>
const StoredType& stored_type<Toolbar>() {
  static const Record<Toolbar> type("Toolbar", {field<&Toolbar::buttons>("buttons")},
                                    kEveryFieldDefaulted);
  return type;
}

namespace {

TEST(StoredRecord, AListThatIsGivenReplacesTheDefaultList) {
  EXPECT_EQ(read_stored_text<Toolbar>("{}").value(), Toolbar{});
  EXPECT_EQ(read_stored_text<Toolbar>(R"({"buttons":["send"]})").value().buttons,
            std::vector<std::string>{"send"});
  EXPECT_EQ(read_stored_text<Toolbar>("[[]]").value().buttons, std::vector<std::string>{});
}

}  // namespace
}  // namespace qm::base
