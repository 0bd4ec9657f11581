#pragma once

// A session over the sample mailbox, built at one fixed moment, for tests of commands.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/date_time.h"
#include "engine/session.h"

namespace qm::engine::testing {

// 2024-03-14 10:30 UTC, a Thursday.
inline constexpr base::DateTime kSampleNow{1710412200, 0};

// The sample mailbox built at kSampleNow, with every registered command and the test
// commands, plain module rows (plain_module_rows.h) and the session clock at kSampleNow.
Session sample_session();

// The id of the sample message with that table index (its Message-ID names the index).
model::ItemId sample_mail_id(const model::Mailbox& data, size_t index);

// The first folder with that name.
model::FolderId folder_named(const model::Mailbox& data, std::string_view name);

// Runs a command with arguments written as JSON; the outcome as testing::outcome shows it.
std::string run(Session& session, std::string_view id, std::string_view args = "{}");

}  // namespace qm::engine::testing
