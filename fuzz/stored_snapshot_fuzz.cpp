// The snapshot file reader on arbitrary bytes: no crash; content with the envelope's
// first bytes is read as the envelope, any other as a bare data set; whatever reads is
// written, reads back and writes again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/json_writer.h"
#include "base/record.h"
#include "stored/envelopes.h"
#include "stored/io.h"
#include "stored/mailbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  stored::SnapshotFile snapshot;
  const bool envelope = text.starts_with(stored::kSnapshotEnvelopeStart);
  const auto read = stored::read_json_text(text, [&](base::JsonReader& in) {
    return envelope ? stored::read_snapshot_file(in, snapshot)
                    : stored::read_mailbox(in, snapshot.mailbox);
  });
  if (!read) return 0;

  std::string written;
  base::JsonWriter out(written);
  if (!base::write_stored(out, snapshot)) std::abort();
  // Text that was not UTF-8 is written with U+FFFD, so compare from the first write on.
  const auto back = base::read_stored_text<stored::SnapshotFile>(written);
  if (!back) std::abort();
  const auto again = base::to_stored_text(*back);
  if (!again || *again != written) std::abort();
  return 0;
}
