#pragma once

#include <string>
#include <variant>

#include "base/json_value.h"
#include "model/ids.h"

namespace qm::engine {

// Requests from commands to the user interface, queued in the session in the order
// pushed; the windowed program takes them every frame, oldest first.
namespace ui {

struct Info {  // shown as an information notice
  std::string text;
  friend bool operator==(const Info&, const Info&) = default;
};
struct Error {  // shown as an error notice
  std::string text;
  friend bool operator==(const Error&, const Error&) = default;
};
// Opens the dialog of that name with the payload as its arguments ("reminders" and
// "searchBox" are handled apart). Names are camel-case words, not command ids.
struct Dialog {
  std::string name;
  base::JsonValue payload;
  friend bool operator==(const Dialog&, const Dialog&) = default;
};
// A compose window was opened; the window itself is in the session's compose_by_id.
struct ComposeOpened {
  uint64_t window = 0;
  friend bool operator==(const ComposeOpened&, const ComposeOpened&) = default;
};
// A rule's desktop alert about a mail item; shown as a notice.
struct Alert {
  std::string text;
  model::ItemId item = 0;
  friend bool operator==(const Alert&, const Alert&) = default;
};

}  // namespace ui

using UiRequest = std::variant<ui::Info, ui::Error, ui::Dialog, ui::ComposeOpened, ui::Alert>;

}  // namespace qm::engine
