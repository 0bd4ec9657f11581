#pragma once

// For tests only: random documents with every kind of block and inline, ragged tables,
// empty containers, and now and then a chain of containers nested past the limit.

#include <random>

#include "model/doc.h"

namespace qm::compose::testing {

struct RandomDocOptions {
  int max_blocks = 6;    // per block list
  int max_depth = 4;     // ordinary nesting of containers
  int deep_chance = 10;  // percent: one chain of 60 to 80 containers somewhere
};

model::Doc random_doc(std::mt19937& rng, const RandomDocOptions& options = {});
model::TextStyle random_text_style(std::mt19937& rng);
std::vector<model::Inline> random_inlines(std::mt19937& rng, int link_depth);

}  // namespace qm::compose::testing
