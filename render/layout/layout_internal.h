#pragma once

// The pieces of the rich-text layout shared by its files: the context of one layout call,
// paragraph text with styled runs, clusters and lines, tables and measuring.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/doc.h"
#include "render/layout/doc_layout.h"
#include "render/layout/segmenter.h"

namespace qm::render::layout {

inline constexpr uint64_t kLineBudget = 262144;
inline constexpr size_t kMaxDepth = 40;
inline constexpr size_t kMaxParagraphBytes = 4194304;
inline constexpr float kMaxWidth = 10000000;
inline constexpr float kMaxSpacing = 10000;

// One layout_doc call: its inputs, the line budget, and caches that live for the call.
struct LayoutContext {
  const FontCatalog* fonts = nullptr;
  const LayoutOptions* options = nullptr;
  float zoom = 1;
  float width = 0;
  uint64_t line_budget = kLineBudget;
  model::Color text_color;
  model::Color link_color;
  // The numbers of the items of the enclosing numbered lists, outermost first.
  std::vector<uint64_t> enclosing_numbers;
  Segmenter segmenter;
  // Scratch space of segmenting, kept so that each paragraph does not allocate it anew.
  std::vector<uint64_t> grapheme_ends;
  std::vector<LineBreak> line_breaks;
  // Recently resolved styles: resolving parses a family list, which a long document of few
  // styles should not repeat per run.
  std::vector<std::pair<model::TextStyle, RunStyle>> style_cache;
  // Advances of the ASCII characters per face and size, for measuring the common clusters
  // of one byte without a lookup per character; already made sane (sane_width).
  struct AsciiAdvances {
    uint16_t face;
    float size;
    float advance[128];
  };
  std::vector<AsciiAdvances> ascii_cache;

  RunStyle run_style(const model::TextStyle& style);
  const AsciiAdvances& ascii_advances(uint16_t face, float size);
};

struct LayoutRegion {
  size_t depth = 0;
  size_t list_level = 0;
  float x = 0, y = 0, width = 0;
};

enum class RunKind : uint8_t { Text, LineBreak, Picture };

struct TextRun {
  bool in_link = false;
  uint64_t link = 0;
  RunKind kind = RunKind::Text;
  uint64_t picture = 0;
  uint64_t start = 0, end = 0;
  uint64_t style = 0;
};

struct InlineImage {
  std::string src;
  std::string alt;
  float width = 0, height = 0;
};

struct ParagraphText {
  std::string text;
  std::vector<TextRun> runs;
  std::vector<RunStyle> styles;
  std::vector<std::string> links;
  std::vector<InlineImage> images;
  std::optional<RunStyle> strut;
  float zoom = 1;
};

enum class ClusterKind : uint8_t { Text, Space, Tab, LineEnd, Picture };

// 32 bits hold every index and offset: paragraph text stops at kMaxParagraphBytes. A small
// cluster keeps the many passes over a paragraph's clusters in cache.
struct Cluster {
  ClusterKind kind = ClusterKind::Text;
  uint8_t break_class = 0;  // 0 none, 1 allowed before, 2 required before
  uint32_t picture = 0;
  uint32_t start = 0, end = 0;
  uint32_t offset = 0;      // characters before the cluster
  uint32_t end_offset = 0;  // characters up to its end
  uint32_t run = 0;
  float width = 0;
};
static_assert(kMaxParagraphBytes <= UINT32_MAX);

struct FittedLine {
  size_t first = 0, end = 0;
  bool hard = false;
};

// Paragraph text.
void add_inlines(LayoutContext& context, const std::vector<model::Inline>& inlines,
                 const model::TextStyle& style, ParagraphText& text);
void push_run(ParagraphText& text, std::string_view bytes, const RunStyle& style, bool in_link,
              uint64_t link, RunKind kind, uint64_t picture);
std::vector<Cluster> segment_paragraph(LayoutContext& context, const ParagraphText& text);
// The room a tab takes at `position`: to the next multiple of 8 spaces.
float tab_width(float position, float space_advance);
std::vector<FittedLine> fit_lines(const ParagraphText& text, const std::vector<Cluster>& clusters,
                                  float width, bool wrap, uint64_t max_lines);

// Paragraph lines.
float layout_paragraph(LayoutContext& context, const model::ParaStyle& style,
                       const std::vector<model::Inline>& inlines, const model::TextStyle& base,
                       std::optional<float> heading_spacing, BlockPath& path,
                       const LayoutRegion& region, DocLayout& out);
float layout_lines(LayoutContext& context, ParagraphText& text, model::Align align,
                   std::optional<float> line_height, const BlockPath& path,
                   const LayoutRegion& region, DocLayout& out, bool wrap);

// Blocks.
float layout_blocks(LayoutContext& context, const std::vector<model::Block>& blocks,
                    const model::TextStyle& base, BlockPath& path, const LayoutRegion& region,
                    DocLayout& out);
// The style of a heading of `level` over `base`: bold, the level's factor of the base size.
model::TextStyle heading_style(const model::TextStyle& base, uint8_t level);
// The base size in points: positive, else 12, within 1 to 400.
float point_size(const model::TextStyle& style);
// An item index reserved now and filled in after the content it lies under.
size_t reserve_item(DocLayout& out);

// Tables.
struct WidthRange {
  float min = 0, max = 0;
};
float layout_table(LayoutContext& context, const model::TableBlock& table,
                   const model::TextStyle& base, BlockPath& path, const LayoutRegion& region,
                   DocLayout& out);
WidthRange measure_blocks(LayoutContext& context, const std::vector<model::Block>& blocks,
                          const model::TextStyle& style, size_t depth);
WidthRange measure_inlines(LayoutContext& context, const std::vector<model::Inline>& inlines,
                           const model::TextStyle& style);
void merge_sublayout(DocLayout& out, const DocLayout& part, float dx, float dy);

// A width that is negative or not finite counts as 0; at most kMaxWidth.
float sane_width(float width);
// A spacing or indent: positive values capped at kMaxSpacing, times the zoom; else 0.
float spacing(float value, float zoom);

}  // namespace qm::render::layout
