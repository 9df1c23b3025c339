// SPDX-License-Identifier: MIT
// The client's own hashes and ciphers against the published vectors, typed
// from RFC 1320 (MD4), RFC 1321 (MD5), RFC 2202 (HMAC-MD5), the DES
// validation examples, and MS-NLMP 4.2 (the LM, NTLMv1, LMv2 and NTLMv2
// responses of user "User", domain "Domain", password "Password").

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/smb1/des.h"
#include "platform/smb1/digest.h"
#include "platform/smb1/ntlm_responses.h"
#include "tests/support/hex_bytes.h"

using namespace lumiscan::smb1;

namespace {

std::vector<std::uint8_t> hex(std::string_view text) { return lumiscan::testing::hexBytes(text); }

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

template <typename T>
std::vector<std::uint8_t> vec(const T& a) {
    return {a.begin(), a.end()};
}

const Challenge8 kServerChallenge = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
const Challenge8 kClientChallenge = {0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa};

}  // namespace

TEST(Smb1Crypto, DigestsMatchTheirRfcVectors) {
    struct Case {
        const char* message;
        const char* md4;
        const char* md5;
    };
    const Case cases[] = {
        {"", "31d6cfe0d16ae931b73c59d7e0c089c0", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "bde52cb31de33e46245e05fbdbd6fb24", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "a448017aaf21d8525fc10ae87aa6729d", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "d9130a8164549fe818874806e1c7014b", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "043f8582f241db351ce627e153e7f0e4",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        // 80 bytes: the length field moves into a second block.
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "e33b4ddc9c38f2199c3e7b164fcc0536", "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(vec(md4(bytesOf(c.message))), hex(c.md4));
        EXPECT_EQ(vec(md5(bytesOf(c.message))), hex(c.md5));
    }
}

TEST(Smb1Crypto, HmacMd5MatchesRfc2202) {
    struct Case {
        std::vector<std::uint8_t> key;
        std::vector<std::uint8_t> data;
        const char* mac;
    };
    const Case cases[] = {
        {std::vector<std::uint8_t>(16, 0x0b), bytesOf("Hi There"), "9294727a3638bb1c13f48ef8158bfc9d"},
        {bytesOf("Jefe"), bytesOf("what do ya want for nothing?"), "750c783e6ab0b503eaa86e310a5db738"},
        {std::vector<std::uint8_t>(16, 0xaa), std::vector<std::uint8_t>(50, 0xdd), "56be34521d144c88dbb8c733f0e8b3f6"},
        // A key longer than the block is hashed first.
        {std::vector<std::uint8_t>(80, 0xaa), bytesOf("Test Using Larger Than Block-Size Key - Hash Key First"),
         "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mac);
        EXPECT_EQ(vec(hmacMd5(c.key, c.data)), hex(c.mac));
    }
}

TEST(Smb1Crypto, DesMatchesTheValidationExamples) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
        {"0e329232ea6d0d73", "8787878787878787", "0000000000000000"},
        {"0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},  // "Now is t"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        DesBlock key{};
        DesBlock plain{};
        const auto k = hex(c.key);
        const auto p = hex(c.plain);
        std::copy(k.begin(), k.end(), key.begin());
        std::copy(p.begin(), p.end(), plain.begin());
        EXPECT_EQ(vec(desEncrypt(key, plain)), hex(c.cipher));
    }
}

TEST(Smb1Crypto, NtlmV1ResponsesMatchMsNlmp) {
    EXPECT_EQ(vec(lmHash("Password")), hex("e5 2c ac 67 41 9a 9a 22 4a 3b 10 8f 3f a6 cb 6d"));
    EXPECT_EQ(vec(ntHash("Password")), hex("a4 f4 9c 40 65 10 bd ca b6 82 4e e7 c3 0f d8 52"));
    EXPECT_EQ(vec(responseFromHash(ntHash("Password"), kServerChallenge)),
              hex("67 c4 30 11 f3 02 98 a2 ad 35 ec e6 4f 16 33 1c 44 bd be d9 27 84 1f 94"));
    EXPECT_EQ(vec(responseFromHash(lmHash("Password"), kServerChallenge)),
              hex("98 de f7 b8 7f 88 aa 5d af e2 df 77 96 88 a1 72 de f1 1c 7d 5c cd ef 13"));
    // The LM hash is case-blind and cut at 14 characters.
    EXPECT_EQ(lmHash("password"), lmHash("PASSWORD"));
    EXPECT_EQ(lmHash("abcdefghijklmnXYZ"), lmHash("ABCDEFGHIJKLMN"));
    // The empty password's well-known NT hash.
    EXPECT_EQ(vec(ntHash("")), hex("31d6cfe0d16ae931b73c59d7e0c089c0"));
}

TEST(Smb1Crypto, NtlmV2ResponsesMatchMsNlmp) {
    const Digest16 v2 = ntlmV2Hash("Password", "User", "Domain");
    EXPECT_EQ(vec(v2), hex("0c 86 8a 40 3b fd 7a 93 a3 00 1e f2 2e f0 2e 3f"));
    EXPECT_EQ(vec(lmV2Response(v2, kServerChallenge, kClientChallenge)),
              hex("86 c3 50 97 ac 9c ec 10 25 54 76 4a 57 cc cc 19 aa aa aa aa aa aa aa aa"));
    // MS-NLMP 4.2.4.1.3's target info: NbDomainName "Domain", NbComputerName "Server".
    const auto targetInfo =
        hex("02 00 0c 00 44 00 6f 00 6d 00 61 00 69 00 6e 00"
            "01 00 0c 00 53 00 65 00 72 00 76 00 65 00 72 00"
            "00 00 00 00");
    const auto response = ntlmV2Response(v2, kServerChallenge, kClientChallenge, 0, targetInfo);
    ASSERT_EQ(response.size(), 16u + 28u + targetInfo.size() + 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(response.begin(), response.begin() + 16),
              hex("68 cd 0a b8 51 e5 1c 96 aa bc 92 7b eb ef 6a 1c"));
    EXPECT_EQ(std::vector<std::uint8_t>(response.begin() + 16, response.begin() + 44),
              hex("01 01 00 00 00 00 00 00  00 00 00 00 00 00 00 00  aa aa aa aa aa aa aa aa  00 00 00 00"));
}

TEST(Smb1Crypto, Utf16leEncodesBeyondAscii) {
    EXPECT_EQ(utf16le("A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"), hex("41 00 e9 00 ac 20 3d d8 00 de"));
    // A stray continuation byte is one replacement character, not a crash.
    EXPECT_EQ(utf16le("\x80"), hex("fd ff"));
}
