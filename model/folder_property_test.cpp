// Random sequences of folder and mail changes must keep the folder tree's invariants
// after every step, leave the data set exactly as it was when they fail, never disturb
// a copy taken before the step, and be reported by diff_mailbox exactly.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <random>
#include <set>
#include <unordered_set>

#include "base/unicode.h"
#include "model/account_setup.h"
#include "model/folder_changes.h"
#include "model/folder_favorites.h"
#include "model/folder_name.h"
#include "model/folder_tree.h"
#include "model/mail_changes.h"
#include "model/mailbox_diff.h"
#include "model/testing/fixture.h"

namespace qm::model {
namespace {

using namespace fixture;

// Everything about folders and mail that the operations may change, as text.
std::map<uint64_t, std::string> fingerprint(const Mailbox& mb) {
  std::map<uint64_t, std::string> out;
  for (auto it = mb.folders.begin(); it != mb.folders.end(); ++it) {
    const Folder& f = *it;
    out[it.key()] = fmt::format("F{} {} {} {} {} {} {}", f.id, f.account, f.parent.value_or(0),
                                f.name, f.favorite_pos.value_or(99999), f.manual_pos.value_or(7),
                                static_cast<int>(f.kind));
  }
  for (auto it = mb.mail.begin(); it != mb.mail.end(); ++it) {
    out[it.key()] = fmt::format("M{} {}", it->id, it->folder);
  }
  return out;
}

void check_invariants(const Mailbox& mb, const std::map<FolderId, Folder>& defaults) {
  std::unordered_set<std::string> names;
  std::vector<uint32_t> favorites;
  for (auto it = mb.folders.begin(); it != mb.folders.end(); ++it) {
    const Folder& f = *it;
    ASSERT_EQ(it.key(), f.id);
    ASSERT_LE(f.id, mb.next_id);
    if (f.role) {
      ASSERT_EQ(f.name, defaults.at(f.id).name);
      ASSERT_EQ(f.parent, defaults.at(f.id).parent);
    } else {
      ASSERT_EQ(check_folder_name(f.name).value_or("<bad>"), f.name);
    }
    std::string sibling_key =
        fmt::format("{}/{}/{}", f.account, f.parent.value_or(0), base::to_lower(f.name));
    ASSERT_TRUE(names.insert(std::move(sibling_key)).second) << "sibling names clash: " << f.name;
    if (f.favorite_pos) favorites.push_back(*f.favorite_pos);
    if (f.parent) {
      const Folder* parent = mb.folders.find(*f.parent);
      ASSERT_NE(parent, nullptr) << "dangling parent of " << f.name;
      ASSERT_EQ(parent->account, f.account) << f.name;
      ASSERT_NE(parent->kind, FolderKind::Search) << f.name;
      ASSERT_EQ(f.kind == FolderKind::Search, parent->kind == FolderKind::SearchRoot) << f.name;
      ASSERT_TRUE(folder_is_within(mb, f.id, *f.parent) && !folder_is_within(mb, *f.parent, f.id))
          << "loop at " << f.name;
    } else {
      ASSERT_TRUE(f.role.has_value()) << f.name << " at the top";
    }
  }
  for (const auto& [id, f] : defaults) ASSERT_TRUE(mb.folders.contains(id));
  std::sort(favorites.begin(), favorites.end());
  for (size_t i = 0; i < favorites.size(); ++i) ASSERT_EQ(favorites[i], i);
  for (auto it = mb.mail.begin(); it != mb.mail.end(); ++it) {
    ASSERT_EQ(it.key(), it->id);
    ASSERT_FALSE(mb.folders.contains(it->id));
    const Folder* f = mb.folders.find(it->folder);
    ASSERT_NE(f, nullptr) << "mail " << it->id << " in a missing folder";
    ASSERT_EQ(f->kind, FolderKind::Mail);
  }
}

// The changes diff_mailbox must report, found the slow way: a merge of the two prints.
std::vector<KeyChange<uint64_t>> slow_changes(const std::map<uint64_t, std::string>& a,
                                              const std::map<uint64_t, std::string>& b, char kind) {
  std::vector<KeyChange<uint64_t>> out;
  auto x = a.begin(), y = b.begin();
  while (x != a.end() || y != b.end()) {
    if (y == b.end() || (x != a.end() && x->first < y->first)) {
      if (x->second[0] == kind) out.push_back({x->first, MapChange::Removed});
      ++x;
    } else if (x == a.end() || y->first < x->first) {
      if (y->second[0] == kind) out.push_back({y->first, MapChange::Added});
      ++y;
    } else {
      if (x->second[0] == kind && x->second != y->second) {
        out.push_back({x->first, MapChange::Changed});
      }
      ++x, ++y;
    }
  }
  return out;
}

TEST(FolderProperty, RandomChangesKeepTheTreeSound) {
  std::mt19937_64 rng(0x51ab1e);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  const std::vector<std::string> names = {"A",
                                          "a",
                                          " b ",
                                          "B",
                                          "Projects",
                                          "PROJECTS",
                                          "Ähre",
                                          "ähre",
                                          "",
                                          "x\\y",
                                          "t\tb",
                                          "Inbox",
                                          "Deleted Items",
                                          "Saved",
                                          "Saved (2)",
                                          std::string(255, 'n')};

  Mailbox mb = create_default_mailbox("Me");
  AccountId second = add_account(mb, Account{});
  create_account_folders(mb, second);
  std::map<FolderId, Folder> defaults;
  for (const Folder& f : mb.folders) defaults[f.id] = f;

  int failures = 0, successes = 0;
  auto print = fingerprint(mb);
  for (int step = 0; step < 2500; ++step) {
    std::vector<FolderId> folders;
    for (const Folder& f : mb.folders) folders.push_back(f.id);
    folders.push_back(9999);  // never a folder
    std::vector<ItemId> items;
    for (const MailItem& m : mb.mail) items.push_back(m.id);
    auto any_folder = [&] { return folders[pick(folders.size())]; };
    auto some_items = [&] {
      std::vector<ItemId> ids;
      for (size_t n = pick(4); n > 0 && !items.empty(); --n)
        ids.push_back(items[pick(items.size())]);
      if (pick(5) == 0) ids.push_back(9999);
      return ids;
    };

    const Mailbox before = mb;
    std::string op;
    std::optional<ModelError> error;
    auto note = [&](auto result) {
      if (!result) error = result.error();
    };
    switch (pick(10)) {
      case 0: {
        FolderId parent = any_folder();
        const std::string& name = names[pick(names.size())];
        op = fmt::format("create under {} '{}'", parent, name);
        note(create_folder(mb, parent, name));
        break;
      }
      case 2: {
        FolderId f = any_folder();
        const std::string& name = names[pick(names.size())];
        op = fmt::format("rename {} '{}'", f, name);
        note(rename_folder(mb, f, name));
        break;
      }
      case 3: {
        FolderId f = any_folder(), to = any_folder();
        op = fmt::format("move {} to {}", f, to);
        note(move_folder(mb, f, to));
        break;
      }
      case 1:
      case 4: {
        FolderId f = any_folder();
        op = fmt::format("delete {}", f);
        note(delete_folder(mb, f));
        break;
      }
      case 5: {
        FolderId f = any_folder();
        int32_t s = static_cast<int32_t>(pick(7)) - 3;
        op = fmt::format("favourite {} {}", f, s);
        note(s == 0   ? add_favorite(mb, f)
             : s == 3 ? remove_favorite(mb, f)
                      : move_favorite(mb, f, s));
        break;
      }
      case 6:
      case 7: {
        FolderId f = any_folder();
        const Folder* target = mb.folders.find(f);
        op = fmt::format("file new mail in {}", f);
        if (target && target->kind == FolderKind::Mail) put_mail(mb, f, pick(2) == 0);
        break;
      }
      case 8: {
        FolderId to = any_folder();
        op = fmt::format("move mail to {}", to);
        note(move_mail_to_folder(mb, some_items(), to));
        break;
      }
      case 9: {
        op = "delete mail";
        delete_mail_items(mb, some_items());
        break;
      }
    }
    SCOPED_TRACE(fmt::format("step {}: {}", step, op));
    if (step % 8 == 0) {
      ASSERT_EQ(fingerprint(before), print) << "the copy taken before changed";
    }
    if (error) {
      ++failures;
      ASSERT_TRUE(mb == before) << fmt_model_error(*error);
      ASSERT_TRUE(diff_mailbox(before, mb).empty());
    } else {
      ++successes;
      auto after_print = fingerprint(mb);
      MailboxDiff diff = diff_mailbox(before, mb);
      ASSERT_EQ(diff.folders, slow_changes(print, after_print, 'F'));
      ASSERT_EQ(diff.mail, slow_changes(print, after_print, 'M'));
      print = std::move(after_print);
    }
    check_invariants(mb, defaults);
    if (HasFatalFailure()) return;
  }
  // The mix must exercise both outcomes in earnest.
  EXPECT_GT(failures, 300);
  EXPECT_GT(successes, 1000);
  EXPECT_GT(mb.folders.size(), defaults.size());
}

}  // namespace
}  // namespace qm::model
