#pragma once

#include <cstdint>

#include "engine/compose_window.h"

namespace qm::engine {

struct Session;

// Registers a new compose window with the user's defaults applied: Bcc and From shown as
// the options say; for every kind but Draft the receipt requests, no sent copy when
// sent copies are off, a reply or forward in a window of its own when the options ask;
// for a new message without source or draft the default format, importance,
// sensitivity, font and language. The window gets the next id, replaces any window of
// that id, a ComposeOpened request is queued, and the id is returned.
uint64_t compose_defaults(Session& session, ComposeWindow window);

}  // namespace qm::engine
