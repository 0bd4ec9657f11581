#include <gtest/gtest.h>

#include <variant>

#include "engine/rows/view_rows.h"
#include "engine/testing/view_samples.h"
#include "mcp/headless_backend.h"
#include "mcp/testing/json_text.h"

namespace qm::mcp {
namespace {

using testing::compact;

// The headless backend builds and writes out only the page's rows; what it answers must
// be what cutting the page from the whole list gives, whatever shape the list has.
TEST(HeadlessListPage, AgreesWithThePageOfTheWholeList) {
  struct Shape {
    const char* name;
    bool groups;
    bool conversations;
    bool collapse_first_group;
  };
  const Shape shapes[] = {
      {"groups", true, false, false},
      {"plain", false, false, false},
      {"conversations", true, true, false},
      {"collapsed group", true, false, true},
  };
  for (const Shape& shape : shapes) {
    auto backend = open_headless_sample();
    engine::Session& session = backend->session();
    engine::testing::set_settings(session, session.current_folder, [&](model::ViewSettings& v) {
      v.show_in_groups = shape.groups;
      v.conversations = shape.conversations;
    });
    if (shape.collapse_first_group) {
      const std::vector<engine::ListRow> rows = engine::view_rows(session);
      ASSERT_FALSE(rows.empty());
      const auto* group = std::get_if<engine::ListGroupRow>(&rows.front());
      ASSERT_NE(group, nullptr);
      session.view.collapsed_groups[session.current_folder] = {group->label};
    }
    const uint64_t total = engine::view_row_count(session);
    ASSERT_GT(total, 3u) << shape.name;
    const std::pair<uint64_t, uint64_t> windows[] = {
        {0, 1}, {0, 100}, {1, 2}, {2, total}, {total - 1, 5}, {total, 3}, {total + 10, 1}};
    for (const auto& [offset, limit] : windows) {
      auto paged = backend->list_page(offset, limit);
      auto whole = backend->McpBackend::list_page(offset, limit);
      ASSERT_TRUE(paged.has_value() && whole.has_value()) << shape.name;
      EXPECT_EQ(compact(page_json(std::move(*paged), offset)),
                compact(page_json(std::move(*whole), offset)))
          << shape.name << " offset " << offset << " limit " << limit;
    }
  }
}

}  // namespace
}  // namespace qm::mcp
