#pragma once

#include "base/clock.h"
#include "store/file_system.h"

namespace qm::store {

// The outside services a store uses: the file system and the clock. Programs keep the
// defaults; tests pass a FaultFileSystem or a FixedClock.
struct StoreEnv {
  FileSystem* fs = &default_file_system();
  const base::Clock* clock = &base::system_clock();
};

}  // namespace qm::store
