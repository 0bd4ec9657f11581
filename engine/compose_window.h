#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/doc.h"
#include "model/ids.h"
#include "model/mail_item.h"

namespace qm::engine {

enum class ComposeKind : uint8_t { New, Reply, ReplyAll, Forward, Draft };

// Whether a sent copy is kept: as the options say, or not at all.
enum class SaveSent : uint8_t { Default, DontSave };

struct ComposeAttachment {
  std::string name;
  std::string content_type;
  std::string bytes;

  friend bool operator==(const ComposeAttachment&, const ComposeAttachment&) = default;
};

// A message being composed, kept by the session under its window id. The members the
// engine core sets when a window opens; the compose commands add the editor's state.
struct ComposeWindow {
  uint64_t id = 0;
  ComposeKind kind = ComposeKind::New;
  std::optional<model::ItemId> source;  // the message replied to or forwarded
  std::optional<model::ItemId> draft;   // the draft saved for it
  bool inline_reply = false;            // shown in the reading pane, not a window of its own
  std::string to;
  std::string cc;
  std::string bcc;
  std::string subject;
  model::Doc body;  // base.font_family and base.size_pt are the body's default font
  std::vector<ComposeAttachment> attachments;
  std::optional<model::BodyFormat> format;  // none until chosen
  model::Importance importance = model::Importance::Normal;
  model::Sensitivity sensitivity = model::Sensitivity::Normal;
  bool show_bcc = false;
  bool show_from = false;
  bool request_read_receipt = false;
  bool request_delivery_receipt = false;
  SaveSent save_sent = SaveSent::Default;
  std::optional<std::string> language;
  bool dirty = false;  // has changes that are not saved

  friend bool operator==(const ComposeWindow&, const ComposeWindow&) = default;
};

}  // namespace qm::engine
