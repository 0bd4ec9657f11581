#pragma once

#include <random>
#include <string>

#include "base/json_value.h"
#include "model/mailbox.h"

namespace qm::engine::testing {

struct Invocation {
  std::string id;
  base::JsonValue args;
};

// A command of test_command_table() with arguments drawn from `rng` and the data set:
// mostly changes of mail, folders, contacts and categories, some that fail or throw,
// nested runs, undo and redo. The same generator state and data set give the same
// invocation. With `one_batch`, only commands whose run reaches the journal in at most one
// batch: no plain command running several others (each of those is a command of its own)
// and no command that hands ops on before it fails (its roll-back is a second batch).
Invocation random_command(std::mt19937_64& rng, const model::Mailbox& data, bool one_batch = false);

}  // namespace qm::engine::testing
