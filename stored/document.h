#pragma once

// The stored form of the rich-text document (a signature's body): Doc, its blocks,
// inline runs, list kinds, table cells and the two styles.
//
//   Doc        {"blocks": [Block], "base": TextStyle, "background": Color or null}
//   Block      "Rule" | {"Paragraph": {"style", "inlines"}} | {"Heading": {"level",
//              "style", "inlines"}} | {"List": {"kind", "items"}} | {"Quote": {"blocks"}}
//              | {"Pre": {"text"}} | {"Table": {"rows", "border", "width_px"}}
//              | {"Container": {"style", "blocks"}}
//   Inline     "LineBreak" | {"Text": {"text", "style"}} | {"Link": {"href", "children"}}
//              | {"Image": {"src", "alt", "width", "height"}}
//   ListKind   "Bullet" | {"Numbered": {"start"}}
//   TableCell  {"blocks", "colspan", "rowspan", "background", "width_px"}
//   TextStyle  eleven optional keys, every one written (null when not set)
//   ParaStyle  {"align", "indent_px", "space_before_px", "space_after_px",
//              "line_height", "background"}
//
// No key has a default in the array form: optional values stand there as null.
// Measures are single-precision floats read from any JSON number.
//
// Documents nest (quotes, containers, list items, table cells, links), and every
// array and object of a stored text takes one level of the reader's budget of 128.
// Writing refuses a document that nests deeper than any reader takes back: the write
// fails (JsonWriteError) instead of producing a text that would not read.

#include "base/record.h"
#include "model/doc.h"

namespace qm::base {

template <>
const StoredType& stored_type<model::TextStyle>();
template <>
const StoredType& stored_type<model::ParaStyle>();
template <>
const StoredType& stored_type<model::Inline>();
template <>
const StoredType& stored_type<model::ListKind>();
template <>
const StoredType& stored_type<model::TableCell>();
template <>
const StoredType& stored_type<model::Block>();
template <>
const StoredType& stored_type<model::Doc>();

}  // namespace qm::base
