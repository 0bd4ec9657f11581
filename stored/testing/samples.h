#pragma once

// Random data sets for the tests and benchmarks of the stored records. The generator
// walks the stored descriptions of the records (every member of a record is described,
// as the record engine checks), writes a stored text that fills each of them, and reads
// it back as the value: so a member added to a record is generated without a change
// here. Values lean to the edges: 0 and the largest and smallest integers, times before
// 1970, empty, escaped and long texts, the floats that are hard to print, every
// enumeration value and every variant alternative.

#include <cstddef>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>

#include "base/json_writer.h"
#include "base/record.h"
#include "model/mailbox.h"

namespace qm::stored::samples {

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

  model::Mailbox mailbox();

  // A value of T made at random. Throws std::logic_error when the text made for it does
  // not read (a description the generator does not know how to fill).
  template <class T>
  T make() {
    auto read = base::read_stored_text<T>(text(base::stored_type<T>()));
    if (!read) throw std::logic_error("generated text does not read: " + read.error().text());
    return std::move(*read);
  }

  // A stored text of `type`, made at random.
  std::string text(const base::StoredType& type);

  size_t pick(size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng_() % n); }

 private:
  void value(base::JsonWriter& out, const base::StoredType& type, int depth);
  void record(base::JsonWriter& out, const base::RecordType& type, int depth);
  void variant(base::JsonWriter& out, const base::VariantType& type, int depth);
  void scalar(base::JsonWriter& out, const base::StoredType& type);
  // How many elements a list or map at `depth` gets.
  size_t count(int depth);

  template <class U>
  U integer();
  double floating();
  char32_t character();
  uint64_t id(bool u32);
  std::string words();

  std::mt19937_64 rng_;
  Shape shape_;
  bool data_set_ = false;  // making a whole data set
};

}  // namespace qm::stored::samples
