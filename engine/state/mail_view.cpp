#include "engine/state/mail_view.h"

#include <algorithm>

#include "base/unicode.h"
#include "engine/session.h"
#include "engine/state/clean_text.h"
#include "engine/state/mail_columns.h"
#include "engine/state/state_entries.h"
#include "engine/state/string_map_form.h"
#include "engine/state/value_form.h"

namespace qm::base {

using engine::ColumnFormat;
using engine::MailView;

template <>
const StoredType& stored_type<ColumnFormat>() {
  static const Record<ColumnFormat> type("ColumnFormat",
                                         {
                                             field<&ColumnFormat::label>("label"),
                                             field<&ColumnFormat::format>("format"),
                                             field<&ColumnFormat::align>("align"),
                                         },
                                         kEveryFieldDefaulted);
  return type;
}

template <>
const StoredType& stored_type<MailView>() {
  static const Record<MailView> type(
      "MailView",
      {
          field<&MailView::columns>("columns"),
          field<&MailView::widths>("widths", &engine::state::string_map_type<uint16_t>),
          field<&MailView::formats>("formats", &engine::state::string_map_type<ColumnFormat>),
          field<&MailView::rules>("rules"),
          field<&MailView::filter>("filter"),
          field<&MailView::name>("name"),
      },
      kEveryFieldDefaulted);
  return type;
}

}  // namespace qm::base

namespace qm::engine {
namespace {

constexpr size_t kMaxViewTextChars = 64;
constexpr uint16_t kMinWidth = 16;
constexpr uint16_t kMaxWidth = 1200;

std::string clean(std::string_view text) {
  return clean_text(text, kMaxViewTextChars);
}

bool is_format_of(const ColumnDef& column, std::string_view format) {
  const auto formats = column_formats(column.kind);
  return std::any_of(formats.begin(), formats.end(),
                     [&](const ColumnFormatDef& f) { return f.id == format; });
}

bool is_default_columns(const std::vector<std::string>& columns) {
  const auto defaults = default_mail_columns();
  return std::equal(columns.begin(), columns.end(), defaults.begin(), defaults.end());
}

}  // namespace

std::expected<MailView, std::string> mail_view_from_value(const base::JsonValue& value) {
  return state::from_value<MailView>(value);
}

std::expected<MailView, std::string> read_mail_view(std::string_view text) {
  return state::from_text<MailView>(text);
}

std::expected<std::string, std::string> write_mail_view(const MailView& view) {
  auto text = base::to_stored_text(view);
  if (!text) return std::unexpected(text.error().message);
  return std::move(*text);
}

MailView normalise_mail_view(MailView view) {
  std::vector<std::string> columns;
  for (const std::string& text : view.columns) {
    if (columns.size() == kMaxViewColumns) break;
    const ColumnDef* column = find_column(text);
    if (column == nullptr ||
        std::find(columns.begin(), columns.end(), column->id) != columns.end()) {
      continue;
    }
    columns.emplace_back(column->id);
  }
  view.columns = is_default_columns(columns) ? std::vector<std::string>() : std::move(columns);

  // Maps iterate in ascending byte order of the keys as read, so of two keys naming one
  // column the later one is assigned last and wins.
  std::map<std::string, uint16_t> widths;
  for (const auto& [key, width] : view.widths) {
    if (const ColumnDef* column = find_column(key)) {
      widths.insert_or_assign(std::string(column->id), std::clamp(width, kMinWidth, kMaxWidth));
    }
  }
  view.widths = std::move(widths);

  std::map<std::string, ColumnFormat> formats;
  for (const auto& [key, format] : view.formats) {
    const ColumnDef* column = find_column(key);
    if (column == nullptr) continue;
    ColumnFormat clean_format{clean(format.label), format.format, format.align};
    if (!is_format_of(*column, clean_format.format)) clean_format.format.clear();
    if (clean_format.align != "left" && clean_format.align != "right" &&
        clean_format.align != "center") {
      clean_format.align.clear();
    }
    if (clean_format == ColumnFormat{}) continue;
    formats.insert_or_assign(std::string(column->id), std::move(clean_format));
  }
  view.formats = std::move(formats);

  if (view.rules) {
    std::vector<FormatRule> rules;
    for (FormatRule& rule : *view.rules) {
      if (rules.size() == kMaxFormatRules) break;
      if (auto normal = normalise_format_rule(std::move(rule))) rules.push_back(std::move(*normal));
    }
    view.rules = std::move(rules);
  }
  if (view.filter) {
    view.filter = normalise_custom_filter(std::move(*view.filter));
    if (*view.filter == CustomFilter{}) view.filter.reset();
  }
  view.name = clean(view.name);
  return view;
}

MailView mail_view_of_folder(const Session& session, model::FolderId folder) {
  const auto text = tagged_entry(session.view, folder, kMailViewTag);
  if (!text) return MailView{};
  auto view = read_mail_view(*text);
  if (!view) return MailView{};
  return normalise_mail_view(std::move(*view));
}

void save_mail_view(Session& session, model::FolderId folder, const MailView& view) {
  const MailView normal = normalise_mail_view(view);
  if (normal == MailView{}) {
    set_tagged_entry(session.view, folder, kMailViewTag, std::nullopt);
    return;
  }
  // A normalised view nests a few levels only, so writing cannot fail.
  set_tagged_entry(session.view, folder, kMailViewTag, write_mail_view(normal).value_or("{}"));
}

}  // namespace qm::engine
