#pragma once

// The default signature of a new message or response, and where the quoted original of
// a response begins.

#include <cstdint>
#include <optional>
#include <string_view>

#include "compose/compose_window.h"
#include "model/mailbox.h"

namespace qm::compose {

// Inserts the sending account's default signature (for new messages, or for responses)
// into the body of a newly built window, wrapped in one container, and remembers it in
// `signature`. False, with the window unchanged, for a draft, a window that already has
// one, or no default signature with content.
bool apply_default_signature(const model::Mailbox& data, ComposeWindow& window);

// The account whose address is the From text's mailbox (ASCII case ignored); else the
// default account, else the first; none without accounts.
std::optional<model::AccountId> signature_account(const model::Mailbox& data,
                                                  std::string_view from);

// A signature's blocks: as stored, or one plain paragraph per line of its text.
BlockList signature_blocks(const model::Doc& body, bool plain);

// The top-level index where the quoted original of a reply or forward begins: a rule
// before a paragraph starting "From:", or a paragraph "-----Original Message-----";
// never index 0.
std::optional<uint64_t> quoted_original_start(const ComposeWindow& window);

}  // namespace qm::compose
