#pragma once

// The body of a PDF file being written: numbered objects appended one after another, with
// their offsets kept for the cross-reference table, and the syntax of numbers and strings.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qm::render::pdf {

// A number with at most four decimals and no trailing zeros ("12", "0.75", "-3.1416");
// values that are not finite are written as 0.
void append_number(std::string& out, double value);
// Each value as append_number writes it, followed by one space.
void append_numbers(std::string& out, std::initializer_list<double> values);
std::string number_text(double value);

// A text string: a literal string for printable ASCII, else UTF-16BE with a byte-order mark.
std::string text_string(std::string_view utf8);

// The UTF-16BE code units of a UTF-8 text as hexadecimal digits.
std::string utf16be_hex(std::string_view utf8);

// zlib-compressed bytes for a FlateDecode stream.
std::string deflate_bytes(std::string_view data);

class PdfObjects {
 public:
  PdfObjects();

  // A fresh object number whose object is written later.
  uint32_t reserve();
  // Writes `body` as object `number` ("n 0 obj … endobj").
  void write(uint32_t number, std::string_view body);
  // Writes a stream object: the dictionary entries `dict` (without "<<" ">>"), compressed.
  void write_stream(uint32_t number, std::string_view dict, std::string_view data);

  // The file: header, the objects, the cross-reference table and the trailer naming the
  // catalogue and information dictionary.
  std::string finish(uint32_t catalog, uint32_t info);

 private:
  std::string out_;
  std::vector<uint64_t> offsets_;  // by object number; 0 while not written
};

}  // namespace qm::render::pdf
