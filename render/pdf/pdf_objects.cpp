#include "render/pdf/pdf_objects.h"

#include <cmath>
#include <cstdio>

#include <fmt/format.h>
#include <zlib.h>

#include "base/utf8.h"

namespace qm::render::pdf {

void append_number(std::string& out, double value) {
  if (!std::isfinite(value)) value = 0;
  const double rounded = std::round(value * 10000) / 10000;
  if (rounded == std::trunc(rounded) && std::abs(rounded) < 1e15) {
    fmt::format_to(std::back_inserter(out), "{}", static_cast<int64_t>(rounded));
    return;
  }
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%.4f", rounded);
  while (n > 0 && buf[n - 1] == '0') --n;
  if (n > 0 && buf[n - 1] == '.') --n;
  out.append(buf, static_cast<size_t>(n));
}

void append_numbers(std::string& out, std::initializer_list<double> values) {
  for (double v : values) {
    append_number(out, v);
    out += ' ';
  }
}

std::string number_text(double value) {
  std::string out;
  append_number(out, value);
  return out;
}

std::string utf16be_hex(std::string_view utf8) {
  std::string out;
  auto unit = [&](uint32_t u) { fmt::format_to(std::back_inserter(out), "{:04X}", u); };
  for (size_t pos = 0; pos < utf8.size();) {
    const char32_t c = base::decode_utf8(utf8, pos);
    if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
  }
  return out;
}

std::string text_string(std::string_view utf8) {
  bool plain = true;
  for (char c : utf8) plain = plain && c >= 0x20 && c < 0x7F;
  if (!plain) return "<FEFF" + utf16be_hex(utf8) + ">";
  std::string out = "(";
  for (char c : utf8) {
    if (c == '(' || c == ')' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back(')');
  return out;
}

std::string deflate_bytes(std::string_view data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                6) != Z_OK) {
    // Only a lack of memory makes compress2 fail; that is a fault, not bad input.
    throw std::bad_alloc();
  }
  out.resize(size);
  return out;
}

PdfObjects::PdfObjects() : offsets_(1, 0) {
  // The binary comment tells transfer programs that the file is not text.
  out_ = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
}

uint32_t PdfObjects::reserve() {
  offsets_.push_back(0);
  return static_cast<uint32_t>(offsets_.size() - 1);
}

void PdfObjects::write(uint32_t number, std::string_view body) {
  offsets_[number] = out_.size();
  fmt::format_to(std::back_inserter(out_), "{} 0 obj\n", number);
  out_.append(body);
  out_.append("\nendobj\n");
}

void PdfObjects::write_stream(uint32_t number, std::string_view dict, std::string_view data) {
  const std::string packed = deflate_bytes(data);
  offsets_[number] = out_.size();
  fmt::format_to(std::back_inserter(out_),
                 "{} 0 obj\n<<{} /Filter /FlateDecode /Length {}>>\nstream\n", number, dict,
                 packed.size());
  out_.append(packed);
  out_.append("\nendstream\nendobj\n");
}

std::string PdfObjects::finish(uint32_t catalog, uint32_t info) {
  const uint64_t xref = out_.size();
  fmt::format_to(std::back_inserter(out_), "xref\n0 {}\n0000000000 65535 f \n", offsets_.size());
  for (size_t i = 1; i < offsets_.size(); ++i) {
    // An object reserved but never written is listed as free.
    if (offsets_[i] == 0) {
      out_.append("0000000000 65535 f \n");
    } else {
      fmt::format_to(std::back_inserter(out_), "{:010} 00000 n \n", offsets_[i]);
    }
  }
  fmt::format_to(std::back_inserter(out_),
                 "trailer\n<</Size {} /Root {} 0 R /Info {} 0 R>>\nstartxref\n{}\n%%EOF\n",
                 offsets_.size(), catalog, info, xref);
  return std::move(out_);
}

}  // namespace qm::render::pdf
