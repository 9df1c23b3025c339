// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "multilang/payload/sha256.h"

using namespace lumiscan;

namespace {
std::string hexOf(std::string_view text) {
    return Sha256::hex(Sha256::of({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
}
}  // namespace

TEST(PayloadSha256, KnownDigests) {
    EXPECT_EQ(hexOf(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hexOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(hexOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(hexOf(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(PayloadSha256, PiecesGiveTheDigestOfTheWhole) {
    std::vector<std::uint8_t> bytes(1000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    const auto whole = Sha256::of(bytes);
    for (std::size_t cut : {1, 55, 56, 63, 64, 65, 999}) {
        Sha256 hash;
        hash.update(std::span(bytes).first(cut));
        hash.update(std::span(bytes).subspan(cut));
        EXPECT_EQ(hash.finish(), whole) << cut;
    }
}
