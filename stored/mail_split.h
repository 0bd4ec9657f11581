#pragma once

// Reading a large data set text with its mail map cut into pieces that several threads
// read side by side: the mail items are nearly all of a snapshot.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "base/json_reader.h"

namespace qm::stored {

// Texts shorter than this are read by one thread.
inline constexpr size_t kSplitReadMin = size_t{8} << 20;

// Reads `text` by `read_text`, which reads one whole text as read_json_text does (a data
// set somewhere in it through read_mailbox) into an output it first empties; it is called
// more than once. The first mail map that the reading meets, `levels` arrays or objects
// deep, is read in pieces on several threads. False when that cannot be done: an error
// anywhere, a map that does not cut at the places guessed, a text too short to be worth
// it. The caller then reads the text the usual way, which finds the same data set, or the
// error with its place.
bool read_with_split_mail(std::string_view text, uint32_t levels,
                          const std::function<bool(std::string_view)>& read_text,
                          size_t pieces_per_thread = 2, size_t min_size = kSplitReadMin);

}  // namespace qm::stored
