#include "stored/document.h"

#include "stored/common.h"
#include "stored/enums.h"

namespace qm::base {

using namespace model;

template <>
const StoredType& stored_type<TextStyle>() {
  static const Record<TextStyle> type("TextStyle",
                                      {
                                          field<&TextStyle::bold>("bold"),
                                          field<&TextStyle::italic>("italic"),
                                          field<&TextStyle::underline>("underline"),
                                          field<&TextStyle::strike>("strike"),
                                          field<&TextStyle::superscript>("superscript"),
                                          field<&TextStyle::subscript>("subscript"),
                                          field<&TextStyle::monospace>("monospace"),
                                          field<&TextStyle::font_family>("font_family"),
                                          field<&TextStyle::size_pt>("size_pt"),
                                          field<&TextStyle::color>("color"),
                                          field<&TextStyle::highlight>("highlight"),
                                      });
  return type;
}

template <>
const StoredType& stored_type<ParaStyle>() {
  static const Record<ParaStyle> type("ParaStyle",
                                      {
                                          field<&ParaStyle::align>("align"),
                                          field<&ParaStyle::indent_px>("indent_px"),
                                          field<&ParaStyle::space_before_px>("space_before_px"),
                                          field<&ParaStyle::space_after_px>("space_after_px"),
                                          field<&ParaStyle::line_height>("line_height"),
                                          field<&ParaStyle::background>("background"),
                                      });
  return type;
}

template <>
const StoredType& stored_type<Inline>() {
  static const Variant<Inline> type(
      "Inline", {
                    struct_variant<TextInline>("Text", {field<&TextInline::text>("text"),
                                                        field<&TextInline::style>("style")}),
                    struct_variant<LinkInline>("Link", {field<&LinkInline::href>("href"),
                                                        field<&LinkInline::children>("children")}),
                    unit("LineBreak"),
                    struct_variant<ImageInline>(
                        "Image", {field<&ImageInline::src>("src"), field<&ImageInline::alt>("alt"),
                                  field<&ImageInline::width>("width"),
                                  field<&ImageInline::height>("height")}),
                });
  return type;
}

template <>
const StoredType& stored_type<ListKind>() {
  static const Variant<ListKind> type(
      "ListKind",
      {
          unit("Bullet"),
          struct_variant<NumberedList>("Numbered", {field<&NumberedList::start>("start")}),
      });
  return type;
}

template <>
const StoredType& stored_type<TableCell>() {
  static const Record<TableCell> type("TableCell", {
                                                       field<&TableCell::blocks>("blocks"),
                                                       field<&TableCell::colspan>("colspan"),
                                                       field<&TableCell::rowspan>("rowspan"),
                                                       field<&TableCell::background>("background"),
                                                       field<&TableCell::width_px>("width_px"),
                                                   });
  return type;
}

template <>
const StoredType& stored_type<Block>() {
  static const Variant<Block> type(
      "Block",
      {
          struct_variant<ParagraphBlock>("Paragraph", {field<&ParagraphBlock::style>("style"),
                                                       field<&ParagraphBlock::inlines>("inlines")}),
          struct_variant<HeadingBlock>("Heading", {field<&HeadingBlock::level>("level"),
                                                   field<&HeadingBlock::style>("style"),
                                                   field<&HeadingBlock::inlines>("inlines")}),
          struct_variant<ListBlock>(
              "List", {field<&ListBlock::kind>("kind"), field<&ListBlock::items>("items")}),
          struct_variant<QuoteBlock>("Quote", {field<&QuoteBlock::blocks>("blocks")}),
          struct_variant<PreBlock>("Pre", {field<&PreBlock::text>("text")}),
          struct_variant<TableBlock>(
              "Table", {field<&TableBlock::rows>("rows"), field<&TableBlock::border>("border"),
                        field<&TableBlock::width_px>("width_px")}),
          unit("Rule"),
          struct_variant<ContainerBlock>("Container", {field<&ContainerBlock::style>("style"),
                                                       field<&ContainerBlock::blocks>("blocks")}),
      });
  return type;
}

template <>
const StoredType& stored_type<Doc>() {
  static const Record<Doc> type("Doc", {
                                           field<&Doc::blocks>("blocks"),
                                           field<&Doc::base>("base"),
                                           field<&Doc::background>("background"),
                                       });
  return type;
}

}  // namespace qm::base
