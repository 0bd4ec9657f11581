#include "engine/options/options_pages.h"

#include <fmt/format.h>

#include "base/unicode.h"
#include "base/utf8.h"
#include "engine/command_args.h"
#include "engine/dialog_requests.h"

namespace qm::engine {

namespace {

struct Page {
  std::string_view id;
  std::string_view label;
};

constexpr Page kPages[] = {
    {"general", "General"},
    {"mail", "Mail"},
    {"calendar", "Calendar"},
    {"groups", "Groups"},
    {"people", "People"},
    {"tasks", "Tasks"},
    {"search", "Search"},
    {"language", "Language"},
    {"accessibility", "Accessibility"},
    {"advanced", "Advanced"},
    {"customizeRibbon", "Customize Ribbon"},
    {"quickAccessToolbar", "Quick Access Toolbar"},
    {"addIns", "Add-ins"},
    {"trustCenter", "Trust Center"},
};

struct PageAlias {
  std::string_view name;
  std::string_view page;
  std::string_view section;
};

constexpr PageAlias kAliases[] = {
    {"signatures", "mail", "signatures"},
    {"editorAdvanced", "mail", "Editor Options \u203a Cut, copy, and paste"},
    {"setDefaultPaste", "mail", "Editor Options \u203a Cut, copy, and paste"},
    {"editorProofing", "mail", "Editor Options \u203a Proofing"},
    {"readingPane", "mail", "readingPane"},
    {"sendReceive", "advanced", "sendReceive"},
    {"workHours", "calendar", "Work time"},
    {"translation", "language", "Translation"},
};

constexpr size_t kPageEchoChars = 40;

}  // namespace

std::vector<std::string_view> options_page_names() {
  std::vector<std::string_view> names;
  for (const Page& page : kPages) names.push_back(page.id);
  for (const PageAlias& alias : kAliases) names.push_back(alias.name);
  return names;
}

CommandResult open_options_page(Session& session, const base::JsonValue& args) {
  const std::string_view text = base::trim_white_space(arg_str(args, "page").value_or("general"));
  for (const PageAlias& alias : kAliases) {
    if (base::equals_ignore_ascii_case(text, alias.name)) {
      return dialog_result(session, "options",
                           base::JsonObject{{"page", alias.page}, {"section", alias.section}});
    }
  }
  for (const Page& page : kPages) {
    if (base::equals_ignore_ascii_case(text, page.id) ||
        base::equals_ignore_ascii_case(text, page.label)) {
      return dialog_result(session, "options",
                           base::JsonObject{{"page", page.id}, {"section", nullptr}});
    }
  }
  return std::unexpected(bad_params(fmt::format("unknown options page `{}` (known: {})",
                                                base::truncate_scalars(text, kPageEchoChars),
                                                fmt::join(options_page_names(), ", "))));
}

}  // namespace qm::engine
