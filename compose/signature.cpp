#include "compose/signature.h"

#include "base/unicode.h"
#include "compose/recipients.h"
#include "model/doc_text.h"

namespace qm::compose {
namespace {

bool is_empty_paragraph(const Block& b) {
  const auto* p = std::get_if<Block::Paragraph>(&b);
  if (p == nullptr) return false;
  for (const auto& in : p->inlines) {
    const auto* t = std::get_if<model::TextInline>(&in);
    if (t == nullptr || !t->text.empty()) return false;
  }
  return true;
}

std::string paragraph_text(const Block::Paragraph& p) {
  return model::blocks_plain_text({model::Block(p)});
}

void place_signature(ComposeWindow& window, Block signature) {
  BlockList& blocks = window.body.blocks;
  if (window.kind == ComposeKind::New) {
    if (std::all_of(blocks.begin(), blocks.end(), is_empty_paragraph)) {
      blocks = BlockList{empty_paragraph(), std::move(signature)};
    } else {
      blocks.push_back(empty_paragraph());
      blocks.push_back(std::move(signature));
    }
    return;
  }
  size_t leading = 0;
  while (leading < blocks.size() && is_empty_paragraph(blocks[leading])) ++leading;
  if (leading == 0) {
    blocks.insert(0, empty_paragraph());
    blocks.insert(1, std::move(signature));
    blocks.insert(2, empty_paragraph());
  } else if (leading == 1) {
    blocks.insert(1, std::move(signature));
    blocks.insert(2, empty_paragraph());
  } else {
    blocks.insert(1, std::move(signature));
  }
}

}  // namespace

bool apply_default_signature(const model::Mailbox& data, ComposeWindow& window) {
  if (window.signature || window.kind == ComposeKind::Draft) return false;
  const model::SignatureKind kind = window.kind == ComposeKind::New
                                        ? model::SignatureKind::NewMessages
                                        : model::SignatureKind::Replies;
  const model::Signature* s = model::default_signature(*data.signatures, *data.signature_defaults,
                                                       signature_account(data, window.from), kind);
  if (s == nullptr) return false;
  BlockList content = signature_blocks(s->body, window.format == model::BodyFormat::PlainText);
  if (content.empty()) return false;
  place_signature(window, ContainerBlock{{}, content});
  window.signature = SignatureState{s->name, std::move(content)};
  ensure_leaf_block(window.body.blocks);
  const DocPosition start = clamp_position(window.body.blocks, {{0}, 0});
  window.selection = {start, start};
  window.extra_ranges.clear();
  return true;
}

std::optional<model::AccountId> signature_account(const model::Mailbox& data,
                                                  std::string_view from) {
  const auto& accounts = *data.accounts;
  if (const auto mailbox = from_mailbox(from)) {
    for (const auto& account : accounts) {
      if (!base::trim_white_space(account.address).empty() &&
          base::equals_ignore_ascii_case(account.address, mailbox->addr)) {
        return account.id;
      }
    }
  }
  if (accounts.empty()) return std::nullopt;
  for (const auto& account : accounts) {
    if (account.is_default) return account.id;
  }
  return accounts.front().id;
}

BlockList signature_blocks(const model::Doc& body, bool plain) {
  if (!plain) return to_block_list(body.blocks);
  return to_block_list(model::doc_from_plain_text(model::doc_plain_text(body)).blocks);
}

std::optional<uint64_t> quoted_original_start(const ComposeWindow& window) {
  if (window.kind != ComposeKind::Reply && window.kind != ComposeKind::ReplyAll &&
      window.kind != ComposeKind::Forward) {
    return std::nullopt;
  }
  const BlockList& blocks = window.body.blocks;
  for (uint64_t k = 1; k < blocks.size(); ++k) {
    const Block& b = blocks[k];
    if (std::holds_alternative<Block::Rule>(b) && k + 1 < blocks.size()) {
      if (const auto* next = std::get_if<Block::Paragraph>(&blocks[k + 1])) {
        if (base::trim_start_white_space(paragraph_text(*next)).starts_with("From:")) return k;
      }
    }
    if (const auto* p = std::get_if<Block::Paragraph>(&b)) {
      if (base::trim_white_space(paragraph_text(*p)) == "-----Original Message-----") return k;
    }
  }
  return std::nullopt;
}

}  // namespace qm::compose
