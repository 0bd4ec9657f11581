#include "engine/testing/sample_session.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/command_registry.h"
#include "engine/dispatcher.h"
#include "engine/sample/sample_mailbox.h"
#include "engine/testing/plain_module_rows.h"
#include "engine/testing/state_samples.h"
#include "engine/testing/test_commands.h"

namespace qm::engine::testing {

Session sample_session() {
  std::vector<CommandSpec> commands = command_registry();
  std::vector<CommandSpec> tests = test_command_table();
  commands.insert(commands.end(), tests.begin(), tests.end());
  Session session(build_sample_mailbox(kSampleNow), std::move(commands));
  use_plain_module_rows(session);
  session.clock = kSampleNow;
  return session;
}

model::ItemId sample_mail_id(const model::Mailbox& data, size_t index) {
  const std::string prefix = fmt::format("sample-{:02}.", index);
  for (const model::MailItem& item : data.mail) {
    if (item.message_id && item.message_id->starts_with(prefix)) return item.id;
  }
  throw std::invalid_argument("no sample message " + prefix);
}

model::FolderId folder_named(const model::Mailbox& data, std::string_view name) {
  for (const model::Folder& f : data.folders) {
    if (f.name == name) return f.id;
  }
  throw std::invalid_argument("no folder " + std::string(name));
}

std::string run(Session& session, std::string_view id, std::string_view args) {
  return outcome(execute_command(session, id, parse_json(args)));
}

}  // namespace qm::engine::testing
