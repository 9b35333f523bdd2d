/*
 * Checks HexDigest against fixed MD5 and SHA-256 digests in lower-case hexadecimal. The inputs are
 * empty input, short text, a two-block message, and inputs that hold a zero byte or multi-byte
 * UTF-8.
 */
#include "Platform/Foundation/HexDigest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Foundation::DigestKind;
using Foundation::HexDigest;

TEST(HexDigest, KnownDigestsInLowerCaseHex) {
  using namespace std::string_literals;
  const struct {
    DigestKind kind;
    // This is a std::string and not a const char*, so the "a\0b"s rows keep their zero byte and a
    // length of 3.
    std::string data;
    const char* hex;
  } cases[] = {
      {DigestKind::Md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {DigestKind::Md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {DigestKind::Md5, "a\0b"s, "70350f6027bce3713f6b76473084309b"},
      {DigestKind::Sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {DigestKind::Sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // Two blocks.
      {DigestKind::Sha256, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      // Every byte counts, a zero and UTF-8 included.
      {DigestKind::Sha256, "a\0b"s, "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138"},
      {DigestKind::Sha256, "R\xc3\xb3s", "da74b91df04a94306c60cfb212b4a76eb983cb53ac858481b17686564e4d527a"},
  };
  for (const auto& [kind, data, hex] : cases) EXPECT_EQ(HexDigest(kind, data), hex) << data;
}

}  // namespace
