#include "search/stable_hash.h"

#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

namespace qm::search {
namespace {

// SipHash-1-3 as OpenSSL computes it (its SIPHASH MAC with one compression round and
// three finalisation rounds, 8-byte output).
uint64_t openssl_siphash13(std::string_view bytes, const unsigned char key[16]) {
  EVP_MAC* mac = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
  EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
  size_t size = 8;
  unsigned int c_rounds = 1, d_rounds = 3;
  OSSL_PARAM params[] = {OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &size),
                         OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_C_ROUNDS, &c_rounds),
                         OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_D_ROUNDS, &d_rounds),
                         OSSL_PARAM_construct_end()};
  unsigned char out[8] = {};
  size_t out_len = 0;
  const bool ok = EVP_MAC_init(ctx, key, 16, params) == 1 &&
                  EVP_MAC_update(ctx, reinterpret_cast<const unsigned char*>(bytes.data()),
                                 bytes.size()) == 1 &&
                  EVP_MAC_final(ctx, out, &out_len, sizeof out) == 1;
  EVP_MAC_CTX_free(ctx);
  EVP_MAC_free(mac);
  EXPECT_TRUE(ok);
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | out[i];
  return v;
}

TEST(StableHash, SipHash13AgreesWithOpenSsl) {
  std::string all_bytes;
  for (int i = 0; i < 256; ++i) all_bytes += static_cast<char>(i);
  const std::string inputs[] = {"",
                                "a",
                                "abcdefg",
                                "abcdefgh",
                                "abcdefghi",
                                std::string(15, '\0'),
                                std::string(16, '\xff'),
                                all_bytes,
                                std::string(1000, 'x') + "tail"};
  const unsigned char zero[16] = {};
  unsigned char counting[16];
  for (int i = 0; i < 16; ++i) counting[i] = static_cast<unsigned char>(i);
  uint64_t k0 = 0, k1 = 0;
  for (int i = 7; i >= 0; --i) {
    k0 = k0 << 8 | counting[i];
    k1 = k1 << 8 | counting[8 + i];
  }
  for (const auto& input : inputs) {
    EXPECT_EQ(siphash13(input), openssl_siphash13(input, zero)) << input.size();
    EXPECT_EQ(siphash13(input, k0, k1), openssl_siphash13(input, counting)) << input.size();
  }
}

TEST(StableHash, EncodingSeparatesTextsAndWidths) {
  StableHasher ab, a_b;
  ab.text("ab");
  a_b.text("a");
  a_b.text("b");
  EXPECT_NE(ab.finish(), a_b.finish());
  StableHasher narrow, wide;
  narrow.u8(1);
  wide.u64(1);
  EXPECT_NE(narrow.finish(), wide.finish());
}

}  // namespace
}  // namespace qm::search
