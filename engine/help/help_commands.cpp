#include "engine/help/help_commands.h"

#include <fmt/format.h>

#include "base/unicode.h"
#include "base/version.h"
#include "engine/command_args.h"
#include "engine/dialog_requests.h"
#include "engine/session.h"

namespace qm::engine {

namespace {

using base::JsonObject;
using base::JsonValue;

constexpr std::string_view kLicense =
    "Quillmere is provided as is, without warranty of any kind. You may use, copy and "
    "share it under the terms that came with your copy.";

constexpr std::string_view kArch =
#if defined(__x86_64__)
    "x86_64";
#elif defined(__aarch64__)
    "aarch64";
#else
    "unknown";
#endif

CommandResult help_help(Session& s, const JsonValue& args) {
  JsonValue topic;
  if (std::optional<std::string_view> text = arg_str(args, "topic")) {
    const std::string_view trimmed = base::trim_white_space(*text);
    if (!trimmed.empty()) topic = JsonValue(trimmed);
  }
  return dialog_result(s, "help", JsonObject{{"topic", std::move(topic)}});
}

CommandResult help_about(Session& s, const JsonValue&) {
  JsonValue info = product_info();
  queue_ui_request(s, ui::Dialog{"about", info});
  return info;
}

CommandResult help_feedback(Session& s, const JsonValue& args) {
  std::string_view kind = "feedback";
  if (std::optional<std::string_view> given = arg_str(args, "kind")) {
    if (*given != "feedback" && *given != "suggestion") {
      return std::unexpected(command_failed(fmt::format("unknown feedback kind `{}`", *given)));
    }
    kind = *given;
  }
  return dialog_result(s, "feedback", JsonObject{{"about", product_info()}, {"kind", kind}});
}

CommandResult help_show_training(Session& s, const JsonValue&) {
  return dialog_result(s, "help", JsonObject{{"topic", "getting-started"}});
}

CommandResult help_whats_new(Session& s, const JsonValue&) {
  return dialog_result(s, "whatsNew", JsonObject{{"version", base::version_number()}});
}

CommandResult help_contact_support(Session& s, const JsonValue&) {
  return dialog_result(s, "contactSupport", JsonObject{{"about", product_info()}});
}

constexpr std::string_view kHelpTab = "Help \u203a Help";

}  // namespace

JsonValue product_info() {
  return JsonObject{{"arch", kArch},
                    {"license", kLicense},
                    {"name", "Quillmere"},
                    {"os", "linux"},
                    {"version", base::version_number()}};
}

std::vector<CommandSpec> help_command_table() {
  return {
      {"help.help", "Help", kHelpTab, "F1", R"({"topic"?: string})", &always_available, &help_help,
       false},
      {"help.about", "About Quillmere", kHelpTab, "", "", &always_available, &help_about, false},
      {"help.feedback", "Feedback", kHelpTab, "", R"({"kind"?: "feedback"|"suggestion"})",
       &always_available, &help_feedback, false},
      {"help.showTraining", "Show Training", kHelpTab, "", "", &always_available,
       &help_show_training, false},
      {"help.whatsNew", "What's New", kHelpTab, "", "", &always_available, &help_whats_new, false},
      {"help.contactSupport", "Contact Support", kHelpTab, "", "", &always_available,
       &help_contact_support, false},
  };
}

}  // namespace qm::engine
