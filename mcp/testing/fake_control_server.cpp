#include "mcp/testing/fake_control_server.h"

#include "base/json_value_reader.h"
#include "base/json_value_writer.h"

namespace qm::mcp::testing {

std::string id_text(const base::JsonValue& id) {
  return base::to_json(id).value_or("null");
}

FakeControlServer::FakeControlServer() : server_([this](int fd) { serve(fd); }) {}

std::string FakeControlServer::address() const {
  return "127.0.0.1:" + std::to_string(server_.port());
}

void FakeControlServer::add_reply(Reply reply) {
  std::lock_guard lock(mutex_);
  replies_.push_back(std::move(reply));
}

void FakeControlServer::add_result(base::JsonValue result) {
  add_reply([result = std::move(result)](const base::JsonValue& id) {
    return base::to_json(base::JsonObject{{"id", id}, {"ok", true}, {"result", result}})
               .value_or("") +
           "\n";
  });
}

void FakeControlServer::add_error(std::string text) {
  add_reply([text = std::move(text)](const base::JsonValue& id) {
    return base::to_json(base::JsonObject{{"error", text}, {"id", id}, {"ok", false}})
               .value_or("") +
           "\n";
  });
}

std::vector<std::string> FakeControlServer::requests() {
  std::lock_guard lock(mutex_);
  return requests_;
}

void FakeControlServer::serve(int fd) {
  for (;;) {
    std::string line = net::testing::read_line(fd);
    if (line.empty() || line.back() != '\n') return;  // the client closed or went quiet
    line.pop_back();
    Reply reply;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(line);
      if (!replies_.empty()) {
        reply = std::move(replies_.front());
        replies_.pop_front();
      }
    }
    auto request = base::read_json(line);
    const base::JsonValue* id_member = request ? request->find("id") : nullptr;
    const base::JsonValue id = id_member ? *id_member : base::JsonValue();
    const std::string out =
        reply ? reply(id) : "{\"id\":" + id_text(id) + ",\"ok\":true,\"result\":null}\n";
    const bool close = out.ends_with(kClose);
    if (out != kSilent)
      net::testing::send_all(
          fd, close ? out.substr(0, out.size() - std::string_view(kClose).size()) : out);
    if (close) return;
  }
}

}  // namespace qm::mcp::testing
