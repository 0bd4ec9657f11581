// The word cutter and the checker on arbitrary bytes and on the same bytes made valid
// UTF-8: tokens and findings stay in order, in bounds and (for valid text) on character
// boundaries.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "proof/speller.h"
#include "proof/text_check.h"
#include "proof/tokens.h"

namespace {

bool on_boundary(std::string_view text, size_t offset) {
  return offset == text.size() || (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80;
}

void check(std::string_view text, bool valid) {
  using namespace qm::proof;
  const std::vector<Token> tokens = word_tokens(text);
  size_t last_end = 0;
  for (const Token& token : tokens) {
    if (token.start < last_end || token.end <= token.start || token.end > text.size()) std::abort();
    if (token.text != text.substr(token.start, token.end - token.start)) std::abort();
    if (valid && (!on_boundary(text, token.start) || !on_boundary(text, token.end))) std::abort();
    last_end = token.end;
  }
  static const Speller speller = new_speller();
  const std::vector<TextIssue> issues = check_text(speller, text, 0);
  if (issues.size() > kMaxTextIssues) std::abort();
  for (size_t i = 0; i < issues.size(); ++i) {
    const TextIssue& issue = issues[i];
    if (issue.start > issue.end || issue.end > text.size()) std::abort();
    if (valid && (!on_boundary(text, issue.start) || !on_boundary(text, issue.end))) std::abort();
    if (i > 0 && issues[i - 1].start > issue.start) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(bytes, qm::base::is_valid_utf8(bytes));
  const std::string valid = qm::base::to_valid_utf8(bytes);
  check(valid, true);
  return 0;
}
