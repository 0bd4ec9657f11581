// Command arguments as tools and dialogs send them: every reader takes any JSON without
// crashing, keeps its limits, and a folder reference names an existing folder or none;
// a local date text that reads formats back to the same minute.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/json_value_reader.h"
#include "engine/command_args.h"
#include "engine/folder_ref.h"
#include "engine/local_datetime.h"
#include "engine/pim_items.h"
#include "engine/selection.h"
#include "engine/session.h"
#include "model/default_data_set.h"
#include "model/folder_changes.h"

namespace {

using namespace qm;

engine::Session& session() {
  static engine::Session s = [] {
    model::Mailbox data = model::create_default_mailbox("Fuzz");
    const model::FolderId projects = *model::create_folder(data, 1, "Projects");
    (void)model::create_folder(data, projects, "Q3");
    return engine::Session(data, {});
  }();
  return s;
}

void check_args(const base::JsonValue& args) {
  engine::Session& s = session();
  if (auto list = engine::arg_string_list(args, "to"); list && *list) {
    if ((*list)->size() > engine::kMaxArgListEntries) std::abort();
    if (engine::parse_address_args(**list).size() > engine::kMaxArgListEntries) std::abort();
  }
  if (auto text = engine::arg_text(args, "text"); text && *text) {
    if ((*text)->size() > engine::kMaxArgTextBytes) std::abort();
  }
  (void)engine::arg_opt_bool(args, "on");
  if (auto t = engine::arg_time(args, "at", 60); t && t->state == engine::TimeArg::State::Set) {
    (void)engine::format_iso_local(t->time.unix, t->time.offset_min);
  }
  if (const base::JsonValue* folder = args.find("folder")) {
    if (auto id = engine::resolve_folder_ref(s, *folder); id && !s.data.folders.contains(*id)) {
      std::abort();
    }
  }
  (void)engine::folder_arg(s, args);
  for (model::ItemId id : engine::ids_of_kind(s, args, engine::PimKind::Task)) {
    if (!s.data.tasks.contains(id)) std::abort();
  }
  (void)engine::ids_arg(s, args);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto args = base::read_json(text)) check_args(*args);
  if (auto t = engine::parse_local_datetime(text, 0)) {
    const int64_t minute = t->unix - ((t->unix % 60) + 60) % 60;
    auto back = engine::parse_local_datetime(engine::format_iso_local(minute, 0), 0);
    if (!back || back->unix != minute) std::abort();
  }
  return 0;
}
