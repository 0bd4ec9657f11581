#pragma once

// The sample mailbox behind --sample: a complete data set built in memory from a fixed
// table of content, dated relative to the moment it is built so that it always looks
// current. Nothing of it is ever written to disk by the builder.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "model/mailbox.h"

namespace qm::engine {

// One account ("Quillmere Sample") with its default folders and the user folders
// "Projects" and "Receipts" under the Inbox; 40 messages built as MIME and parsed back,
// five calendar items, six contacts, three tasks and two notes. Messages sit a fixed
// number of days before the UTC day of `now` at a fixed time of day; one that would lie
// after `now` moves to (index + 1) minutes before it. Depends only on `now`; never fails
// (all date arithmetic saturates).
model::Mailbox build_sample_mailbox(base::DateTime now);

struct SampleNewsItem {
  std::string_view title;
  std::string_view text;
};

// The plain-text body of a sample newsletter: the heading, a blank line, then per item
// "* title", "  text" and a blank line.
std::string sample_newsletter_text(std::string_view heading,
                                   const std::vector<SampleNewsItem>& items);

// The HTML body of a sample newsletter: a 600-pixel table with a banner naming the
// sender, the heading, one row per item and a footer with an unsubscribe link at the
// newsletter's domain. Values go in as given (they are the sample's own texts).
std::string sample_newsletter_html(std::string_view sender, std::string_view heading,
                                   const std::vector<SampleNewsItem>& items);

// Exactly `size` bytes: "Quillmere sample attachment: {name}" and a line feed, then
// filler from a fixed generator, so equal names and sizes give equal content.
std::string sample_attachment_content(std::string_view name, uint64_t size);

}  // namespace qm::engine
