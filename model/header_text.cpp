#include "model/header_text.h"

#include <algorithm>
#include <string_view>

#include "base/utf8.h"
#include "model/text_helpers.h"

namespace qm::model {
namespace {

void append_list(std::string& out, std::string_view name, const std::vector<mime::Mailbox>& list) {
  if (list.empty()) return;
  out += name;
  const std::vector<std::string> texts = address_texts(list);
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    out += texts[i];
  }
  out += '\n';
}

void append_ids(std::string& out, std::string_view name, const std::vector<std::string>& ids) {
  if (ids.empty()) return;
  out += name;
  out += '<';
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) out += "> <";
    out += ids[i];
  }
  out += ">\n";
}

std::string rebuilt_header_text(const MailItem& item) {
  std::string out;
  if (item.from) out += "From: " + mime::display_mailbox(*item.from) + "\n";
  if (item.sender) out += "Sender: " + mime::display_mailbox(*item.sender) + "\n";
  append_list(out, "To: ", item.to);
  append_list(out, "Cc: ", item.cc);
  append_list(out, "Reply-To: ", item.reply_to);
  out += "Subject: " + item.subject + "\n";
  if (item.message_id) out += "Message-ID: <" + *item.message_id + ">\n";
  append_ids(out, "In-Reply-To: ", item.in_reply_to);
  append_ids(out, "References: ", item.references);
  return out;
}

}  // namespace

std::string header_text(const MailItem& item) {
  if (!item.raw) return rebuilt_header_text(item);
  const std::string_view scan =
      std::string_view(*item.raw).substr(0, std::min(item.raw->size(), kHeaderTextScanBytes));
  const size_t end = std::min(scan.find("\r\n\r\n"), scan.find("\n\n"));
  return base::to_valid_utf8(scan.substr(0, end));
}

}  // namespace qm::model
