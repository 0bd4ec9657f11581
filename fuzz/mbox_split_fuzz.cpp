// The mbox splitter over outside files: no crash, the result does not depend on how the
// file arrives in reads, and messages written back by the mbox writer split again into
// the same messages.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "mailfiles/mbox_reader.h"
#include "mailfiles/mbox_writer.h"

namespace {

using qm::mailfiles::MboxMessage;
using qm::mailfiles::MboxReader;

std::vector<MboxMessage> split_all(MboxReader reader) {
  std::vector<MboxMessage> out;
  for (;;) {
    auto next = reader.next();
    if (!next) std::abort();  // in-memory reads never fail
    if (!*next) return out;
    out.push_back(std::move(**next));
  }
}

bool same(const MboxMessage& a, const MboxMessage& b) {
  return a.bytes == b.bytes && a.from_line == b.from_line && a.oversized == b.oversized;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<MboxMessage> whole = split_all(MboxReader::over_bytes(input));

  // The same bytes in reads of 1 to 16 bytes, sizes taken from the input itself.
  size_t pos = 0;
  size_t turn = 0;
  const std::vector<MboxMessage> trickled = split_all(MboxReader([&](char* buffer, size_t room) {
    const size_t want = 1 + (size == 0 ? 0 : data[turn++ % size] % 16);
    const size_t n = std::min({room, want, size - pos});
    if (n > 0) std::memcpy(buffer, data + pos, n);
    pos += n;
    return qm::store::SysResult<size_t>(n);
  }));
  if (whole.size() != trickled.size()) std::abort();
  for (size_t i = 0; i < whole.size(); ++i) {
    if (!same(whole[i], trickled[i])) std::abort();
    if (whole[i].from_line && !qm::base::is_valid_utf8(*whole[i].from_line)) std::abort();
  }

  // Messages with LF line ends and a last line end survive the writer and reader.
  std::vector<std::string> kept;
  std::string file;
  for (const MboxMessage& m : whole) {
    if (m.oversized || m.bytes.find('\r') != std::string::npos) continue;
    if (!m.bytes.empty() && m.bytes.back() != '\n') continue;
    qm::mailfiles::write_mbox_message(file, "sender@x", 0, m.bytes);
    kept.push_back(m.bytes);
  }
  const std::vector<MboxMessage> again = split_all(MboxReader::over_bytes(file));
  if (again.size() != kept.size()) std::abort();
  for (size_t i = 0; i < kept.size(); ++i) {
    if (again[i].bytes != kept[i]) std::abort();
  }
  return 0;
}
