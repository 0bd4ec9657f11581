#pragma once

// For tests only: bodies written and read in the compact notation of
// html/testing/doc_dump.h, so that a fixture and an expected result are one line each:
//   P{'ab'{b}'c'}  H2(center){'t'}  UL[[P{'x'}][P{'y'}]]  OL3[...]  Q[...]  BOX[...]
//   PRE"text"  HR  T(border)[C[P{'a'}],C[P{'b'}]|C[P{'c'}]]
//   <href>{inlines}  /  img(src,alt)
// Texts hold no quote characters.

#include <string>
#include <string_view>

#include "compose/body.h"
#include "compose/compose_window.h"

namespace qm::compose::testing {

// The blocks written in the notation; a malformed text fails the calling test.
std::vector<model::Block> parse_blocks(std::string_view text);
Body parse_body(std::string_view text);
std::string dump(const BlockList& blocks);
std::string dump(const Body& body);

// A New window whose body is the notation, with the caret at the given position.
ComposeWindow window_with(std::string_view body, DocPosition caret = {{0}, 0});
// The same with the selection from anchor to focus.
ComposeWindow window_selecting(std::string_view body, DocPosition anchor, DocPosition focus);

}  // namespace qm::compose::testing
