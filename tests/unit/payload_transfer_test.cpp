// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "multilang/payload/payload_catalogue.h"
#include "multilang/payload_transfer.h"
#include "platform/share_files.h"

using namespace lumiscan;

namespace {

// A share that records every request and answers as a test sets it up.
struct FakeShareFiles final : platform::ShareFiles {
    int connectFailures = 0;  // the first this many connection requests fail
    bool writeSucceeds = true;
    bool fileAppears = true;  // whether the written file then exists

    std::vector<std::string> calls;
    std::vector<std::string> connectedPaths;
    std::vector<std::vector<std::uint8_t>> writes;

    bool connect(std::string_view uncPath, std::string_view user, std::string_view password) override {
        calls.push_back("connect user=" + std::string(user) + " password=" + std::string(password));
        connectedPaths.emplace_back(uncPath);
        return static_cast<int>(connectedPaths.size()) > connectFailures;
    }
    bool writeWholeFile(std::string_view uncPath, std::span<const std::uint8_t> bytes) override {
        calls.push_back("write " + std::string(uncPath));
        writes.emplace_back(bytes.begin(), bytes.end());
        return writeSucceeds;
    }
    bool exists(std::string_view uncPath) override {
        calls.push_back("exists " + std::string(uncPath));
        return fileAppears;
    }
};

const std::vector<std::uint8_t> kDefinition950 = {1, 0, 0xB6, 3, 0, 0, 0, 0};
const PayloadCatalogue kCatalogue({{151, "codepage.950", kDefinition950}});
const std::string kPath = R"(\\198.18.1.20\HDD_1\.systemfile\.codepages\codepage.950)";

}  // namespace

TEST(PayloadTransfer, ConnectsWithEmptyCredentialsWritesTheBytesAndTestsTheFile) {
    FakeShareFiles share;
    EXPECT_TRUE(WritePayloadFile(kCatalogue, share, "Codepage", 151, kPath));
    EXPECT_EQ(share.calls, (std::vector<std::string>{"connect user= password=", "write " + kPath, "exists " + kPath}));
    EXPECT_EQ(share.connectedPaths, std::vector<std::string>{kPath});  // the file's own path, not the share
    ASSERT_EQ(share.writes.size(), 1u);
    EXPECT_EQ(share.writes[0], kDefinition950);  // the 8-byte definition as an 8-byte file
}

TEST(PayloadTransfer, UpToSixConnectionRequestsAndTheCopyGoesOnAfterAll) {
    struct Case {
        int failures;
        std::size_t requests;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{5, 6}, Case{6, 6}, Case{100, 6}}) {
        FakeShareFiles share;
        share.connectFailures = c.failures;
        // An existing connection can carry the write although every request failed.
        EXPECT_TRUE(WritePayloadFile(kCatalogue, share, "Codepage", 151, kPath)) << c.failures;
        EXPECT_EQ(share.connectedPaths.size(), c.requests) << c.failures;
        EXPECT_EQ(share.writes.size(), 1u) << c.failures;
    }
}

TEST(PayloadTransfer, AFileMustExistAndHaveTakenAllItsBytes) {
    // A short write on a full share leaves a file behind; it is still a failure.
    FakeShareFiles failedWrite;
    failedWrite.writeSucceeds = false;
    EXPECT_FALSE(WritePayloadFile(kCatalogue, failedWrite, "Codepage", 151, kPath));

    FakeShareFiles missing;
    missing.fileAppears = false;
    EXPECT_FALSE(WritePayloadFile(kCatalogue, missing, "Codepage", 151, kPath));
}

TEST(PayloadTransfer, EachCallJudgesItsOwnWrite) {
    FakeShareFiles share;
    share.fileAppears = false;
    EXPECT_FALSE(WritePayloadFile(kCatalogue, share, "Codepage", 151, kPath));
    share.fileAppears = true;
    EXPECT_TRUE(WritePayloadFile(kCatalogue, share, "Codepage", 151, kPath));
}

TEST(PayloadTransfer, AnUnknownPayloadWritesNothing) {
    FakeShareFiles share;
    EXPECT_FALSE(WritePayloadFile(kCatalogue, share, "Codepage", 152, kPath));
    EXPECT_FALSE(WritePayloadFile(kCatalogue, share, "Bitmap", 151, kPath));
    EXPECT_TRUE(share.calls.empty());
    // The type name compares without case, the id by its low 16 bits.
    EXPECT_TRUE(WritePayloadFile(kCatalogue, share, "CODEPAGE", 0x10000u + 151u, kPath));
}

TEST(PayloadTransfer, TheConnectionRequestNamesAtMost255Characters) {
    FakeShareFiles share;
    const std::string longPath = R"(\\198.18.1.20\HDD_1\)" + std::string(300, 'x');
    EXPECT_TRUE(WritePayloadFile(kCatalogue, share, "Codepage", 151, longPath));
    ASSERT_EQ(share.connectedPaths.size(), 1u);
    EXPECT_EQ(share.connectedPaths[0], longPath.substr(0, 255));
    EXPECT_EQ(share.calls[1], "write " + longPath);
}

TEST(PayloadTransfer, EmbeddedFilesGoOutByteForByte) {
    if (!PayloadCatalogue::carriesFiles()) GTEST_SKIP() << "this build carries no language files";
    const auto& catalogue = PayloadCatalogue::embedded();
    for (const auto& entry : PayloadCatalogue::installList(5, 2)) {
        FakeShareFiles share;
        const std::string path = R"(\\198.18.1.20\HDD_1\.systemfile\.codepages\)" + std::string(entry.fileName);
        ASSERT_TRUE(WritePayloadFile(catalogue, share, "Codepage", entry.resourceId, path));
        const auto* resource = catalogue.find(entry.resourceId);
        ASSERT_EQ(share.writes.size(), 1u);
        EXPECT_EQ(share.writes[0], std::vector<std::uint8_t>(resource->bytes.begin(), resource->bytes.end()))
            << entry.fileName;
    }
}
