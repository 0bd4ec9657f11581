#include "model/signature.h"

#include <gtest/gtest.h>

#include "model/doc_text.h"

namespace qm::model {
namespace {

class Signatures : public ::testing::Test {
 protected:
  std::vector<Signature> sigs;
  std::vector<AccountSignatures> defaults;
  const std::vector<AccountId> accounts = {1, 2};

  void SetUp() override {
    sigs = {{"Work", doc_from_plain_text("work"), true, false},
            {"Home", doc_from_plain_text("home"), false, true}};
    defaults = {{2, "work", std::nullopt}};
  }
  std::string body_of(const Signature* s) { return s ? doc_plain_text(s->body) : "(nothing)"; }
};

TEST_F(Signatures, CleanNameTrimsDropsControlsAndCuts) {
  EXPECT_EQ(clean_signature_name("  a\tb  "), "ab");
  EXPECT_EQ(clean_signature_name(std::string(70, 'n')), std::string(64, 'n'));
  EXPECT_EQ(clean_signature_name(std::string(63, 'n') + "\x01 x"), std::string(63, 'n'));
  for (const char* refused : {"   ", "\x01\x02", "(none)", " (NoNe) ", ""})
    EXPECT_EQ(clean_signature_name(refused), std::nullopt) << refused;
}

TEST_F(Signatures, SaveChecksNameThenDuplicateThenCount) {
  EXPECT_EQ(save_signature(sigs, " (NONE) ", {}).error(),
            invalid_value("a signature needs a name"));
  EXPECT_EQ(fmt_model_error(save_signature(sigs, "WORK", {}).error()),
            "operation not allowed: a signature named \"WORK\" already exists");
  const auto saved = save_signature(sigs, "  New one ", doc_from_plain_text("n"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, "New one");
  EXPECT_FALSE(sigs.back().default_new || sigs.back().default_reply);

  while (sigs.size() < kMaxSignatures)
    ASSERT_TRUE(save_signature(sigs, "s" + std::to_string(sigs.size()), {}));
  EXPECT_EQ(save_signature(sigs, "one more", {}).error(), not_allowed("too many signatures"));
  EXPECT_EQ(save_signature(sigs, "work", {}).error().reason,
            "a signature named \"work\" already exists");
  EXPECT_EQ(sigs.size(), kMaxSignatures);
}

TEST_F(Signatures, RenameCarriesIntoAccountChoicesAndFailuresChangeNothing) {
  const auto renamed = update_signature(sigs, defaults, " WORK ", "WoRk", std::nullopt);
  ASSERT_TRUE(renamed);
  EXPECT_EQ(*renamed, "WoRk");
  EXPECT_EQ(defaults[0].new_messages, "WoRk");

  const auto before_sigs = sigs;
  const auto before_defaults = defaults;
  EXPECT_EQ(update_signature(sigs, defaults, "work", "home", doc_from_plain_text("x")).error(),
            not_allowed("a signature named \"home\" already exists"));
  EXPECT_EQ(update_signature(sigs, defaults, "work", "\t", std::nullopt).error(),
            invalid_value("a signature needs a name"));
  EXPECT_EQ(fmt_model_error(update_signature(sigs, defaults, " nope ", "x", std::nullopt).error()),
            "invalid value: no signature named \"nope\"");
  EXPECT_EQ(sigs, before_sigs);
  EXPECT_EQ(defaults, before_defaults);

  const auto rebodied =
      update_signature(sigs, defaults, "home", std::nullopt, doc_from_plain_text("h2"));
  ASSERT_TRUE(rebodied);
  EXPECT_EQ(*rebodied, "Home");
  EXPECT_EQ(doc_plain_text(sigs[1].body), "h2");
}

TEST_F(Signatures, DeletedChoiceLeavesTheAccountWithoutSignature) {
  const auto removed = delete_signature(sigs, defaults, "work");
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->name, "Work");
  EXPECT_EQ(defaults[0].new_messages, std::nullopt);
  sigs[0].default_new = true;  // another flagged signature is not a fallback
  EXPECT_EQ(default_signature(sigs, defaults, 2, SignatureKind::NewMessages), nullptr);
  EXPECT_EQ(delete_signature(sigs, defaults, "work").error(),
            invalid_value("no signature named \"work\""));
}

TEST_F(Signatures, DefaultSignatureUsesAccountRecordThenFlags) {
  EXPECT_EQ(body_of(default_signature(sigs, defaults, 2, SignatureKind::NewMessages)), "work");
  EXPECT_EQ(body_of(default_signature(sigs, defaults, 2, SignatureKind::Replies)), "(nothing)");
  EXPECT_EQ(body_of(default_signature(sigs, defaults, 1, SignatureKind::Replies)), "home");
  EXPECT_EQ(body_of(default_signature(sigs, defaults, std::nullopt, SignatureKind::NewMessages)),
            "work");
  ASSERT_TRUE(delete_signature(sigs, defaults, "home"));
  EXPECT_EQ(default_signature(sigs, defaults, std::nullopt, SignatureKind::Replies), nullptr);
}

TEST_F(Signatures, SetDefaultsForAllAccounts) {
  ASSERT_TRUE(set_default_signatures(sigs, defaults, accounts, std::nullopt,
                                     SignatureChoice::named(" HOME "), SignatureChoice::none()));
  EXPECT_FALSE(sigs[0].default_new);
  EXPECT_TRUE(sigs[1].default_new);
  EXPECT_FALSE(sigs[1].default_reply);
  EXPECT_EQ(defaults.size(), 1u);  // account records untouched

  const auto before = sigs;
  EXPECT_EQ(
      set_default_signatures(sigs, defaults, accounts, std::nullopt, SignatureChoice::named("work"),
                             SignatureChoice::named("missing"))
          .error(),
      invalid_value("no signature named \"missing\""));
  EXPECT_EQ(sigs, before);
  ASSERT_TRUE(set_default_signatures(sigs, defaults, accounts, std::nullopt,
                                     SignatureChoice::named("(none)"),
                                     SignatureChoice::not_given()));
  EXPECT_FALSE(sigs[1].default_new);
  EXPECT_FALSE(sigs[1].default_reply);
}

TEST_F(Signatures, SetDefaultsForOneAccountStartsFromItsCurrentChoice) {
  ASSERT_TRUE(set_default_signatures(sigs, defaults, accounts, 1, SignatureChoice::named("home"),
                                     SignatureChoice::not_given()));
  ASSERT_EQ(defaults.size(), 2u);
  EXPECT_EQ(defaults[1], (AccountSignatures{1, "Home", "Home"}));
  EXPECT_EQ(set_default_signatures(sigs, defaults, accounts, 3, SignatureChoice::none(),
                                   SignatureChoice::none())
                .error(),
            no_such_account(3));
  ASSERT_TRUE(set_default_signatures(sigs, defaults, accounts, 2, SignatureChoice::not_given(),
                                     SignatureChoice::named("work")));
  EXPECT_EQ(defaults[0], (AccountSignatures{2, "work", "Work"}));
}

}  // namespace
}  // namespace qm::model
