#include "model/doc.h"

namespace qm::model {

// Written out rather than defaulted: the types are recursive through Block and
// Inline, which some compilers cannot default-compare.
bool operator==(const LinkInline& a, const LinkInline& b) {
  return a.href == b.href && a.children == b.children;
}
bool operator==(const ListBlock& a, const ListBlock& b) {
  return a.kind == b.kind && a.items == b.items;
}
bool operator==(const QuoteBlock& a, const QuoteBlock& b) {
  return a.blocks == b.blocks;
}
bool operator==(const TableBlock& a, const TableBlock& b) {
  return a.rows == b.rows && a.border == b.border && a.width_px == b.width_px;
}
bool operator==(const ContainerBlock& a, const ContainerBlock& b) {
  return a.style == b.style && a.blocks == b.blocks;
}
bool operator==(const TableCell& a, const TableCell& b) {
  return a.blocks == b.blocks && a.colspan == b.colspan && a.rowspan == b.rowspan &&
         a.background == b.background && a.width_px == b.width_px;
}

}  // namespace qm::model
