// Request lines of the tool server, answered over a backend that gives fixed answers:
// any bytes get at most one answer, on one line, that is JSON-RPC: an answer object with
// "jsonrpc": "2.0", or a non-empty array of them for a batch.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/json_value_reader.h"
#include "mcp/backend.h"
#include "mcp/protocol.h"

namespace {

using namespace qm;

base::JsonValue fixed(std::string_view json) {
  return *base::read_json(json);
}

class FixedBackend : public mcp::McpBackend {
 public:
  std::string describe() const override { return "fuzz: fixed answers"; }
  std::expected<base::JsonValue, std::string> run_command(std::string_view id,
                                                          const base::JsonValue& params) override {
    if (id.size() % 2 == 0) return std::unexpected("failed");
    return params;
  }
  std::expected<base::JsonValue, std::string> query(std::string_view name,
                                                    const base::JsonValue&) override {
    if (name == "list_rows")
      return fixed(R"([{"Group":{"label":"Today"}},{"Item":{"id":1}},{"Item":2},{},7])");
    if (name == "reading_header") return fixed(R"({"subject":"Hi"})");
    if (name == "commands")
      return fixed(R"([{"id":"a.b","label":"Ä","location":"x","enabled":true}])");
    if (name == "status") return fixed(R"({"folder":1,"view":{"search":""}})");
    return std::unexpected("unknown query");
  }
  std::expected<std::vector<mcp::FolderEntry>, std::string> all_folders() override {
    return std::vector<mcp::FolderEntry>{{1, "Inbox", "Inbox", "Mail"}, {2, "Q3", "Inbox\\Q3", ""}};
  }
  std::expected<std::optional<std::string>, std::string> read_body(uint64_t item) override {
    if (item % 3 == 0) return std::nullopt;
    return std::string("h\xC3\xA9llo w\xF0\x9F\x98\x80rld");
  }
  std::vector<base::JsonValue> take_notices() override { return {fixed(R"({"Info":"x"})")}; }
};

bool is_answer(const base::JsonValue& answer) {
  const base::JsonValue* version = answer.find("jsonrpc");
  return version != nullptr && version->as_string() != nullptr && *version->as_string() == "2.0" &&
         answer.find("id") != nullptr &&
         (answer.find("result") != nullptr) != (answer.find("error") != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FixedBackend backend;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto answer = mcp::handle_mcp_line(backend, line);
  if (!answer) return 0;
  if (answer->find('\n') != std::string::npos) std::abort();
  const auto parsed = base::read_json(*answer);
  if (!parsed) std::abort();
  if (const base::JsonArray* batch = parsed->as_array()) {
    if (batch->empty()) std::abort();
    for (const base::JsonValue& element : *batch) {
      if (!is_answer(element)) std::abort();
    }
  } else if (!is_answer(*parsed)) {
    std::abort();
  }
  return 0;
}
