// SPDX-License-Identifier: MIT
// Box names in the codepage the box was set to: how wide a decoded name is
// on a terminal, and that the command line shows the decoded name padded by
// its columns while JSON keeps the bytes beside it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/box_text.h"
#include "cli/cli_program.h"
#include "tests/support/fake_device.h"
#include "tests/support/fake_services.h"

namespace {

using lumiscan::cli::displayWidth;
using lumiscan::cli::padded;

// "File server" in Big5, as a box set to 950 sends it; shown by the plain
// rule it reads as Latin-1 letters.
const std::string kBig5Name = "\xC0\xC9\xAE\xD7\xA6\xF8\xAA\x41\xBE\xB9";
const std::string kBig5NameUtf8 = "\xE6\xAA\x94\xE6\xA1\x88\xE4\xBC\xBA\xE6\x9C\x8D\xE5\x99\xA8";

TEST(BoxText, WidthCountsColumnsNotBytes) {
    EXPECT_EQ(displayWidth("NAS-1"), 5u);
    EXPECT_EQ(displayWidth("F\xC3\xA9"), 2u);     // Fé
    EXPECT_EQ(displayWidth(kBig5NameUtf8), 10u);  // five wide characters
    EXPECT_EQ(displayWidth("e\xCC\x81"), 1u);     // e and a combining acute
    EXPECT_EQ(padded(kBig5NameUtf8, 24), kBig5NameUtf8 + std::string(14, ' '));
    EXPECT_EQ(padded("a-name-longer-than-the-column", 8), "a-name-longer-than-the-column ");
}

struct Big5Lan {
    lumiscan::testing::FakeClock clock;
    lumiscan::testing::FakeNetwork net{clock};
    int itf = net.addInterface({198, 18, 1, 2});
    lumiscan::testing::FakeDevice box{net, itf, {198, 18, 1, 20}};
    lumiscan::testing::FakeServices pc{clock, net};

    Big5Lan() {
        box.name = kBig5Name;
        pc.codepageTable[{kBig5Name, 950}] = kBig5NameUtf8;
    }
    std::pair<int, std::string> run(std::vector<std::string> args, std::string locale = "") {
        std::istringstream in;
        std::ostringstream out, err;
        lumiscan::cli::CommandIo io{in, out, err, pc};
        io.locale = std::move(locale);
        const int code = lumiscan::cli::runProgram(args, io);
        return {code, out.str()};
    }
};

TEST(BoxText, ABig5NameShowsDecodedAndPaddedByItsColumns) {
    Big5Lan lan;
    for (const auto& [args, locale] : {std::pair<std::vector<std::string>, std::string>{{"discover"}, "zh_TW.UTF-8"},
                                       {{"--codepage", "950", "discover"}, "de_DE.UTF-8"}}) {
        const auto [code, out] = lan.run(args, locale);
        EXPECT_EQ(code, 0);
        // Its row's address starts where the header's IP column does.
        const auto header = out.substr(0, out.find('\n'));
        const auto row = out.substr(out.find('\n') + 1);
        EXPECT_EQ(row.rfind(kBig5NameUtf8 + std::string(14, ' ') + "198.18.1.20", 0), 0u) << out;
        EXPECT_EQ(header.find("IP"), 24u);
    }
    // Without a codepage: the plain rule, where C9 AE even passes for UTF-8.
    const auto [code, out] = lan.run({"--codepage", "0", "discover"}, "zh_TW.UTF-8");
    EXPECT_EQ(code, 0);
    EXPECT_NE(out.find("\xC3\x80\xC9\xAE"), std::string::npos) << out;  // "Àɮ", as the window shows it
}

TEST(BoxText, JsonHasTheDecodedNameAndTheBytes) {
    Big5Lan lan;
    const auto [code, out] = lan.run({"discover", "--json", "--codepage", "950"});
    ASSERT_EQ(code, 0);
    const auto list = nlohmann::json::parse(out);
    EXPECT_EQ(list[0]["name"], kBig5NameUtf8);
    EXPECT_EQ(list[0]["name_hex"], "c0c9aed7a6f8aa41beb9");
}

TEST(BoxText, NamesAreMatchedByTheirBytes) {
    Big5Lan lan;
    // The decoded text names no box; the bytes do.
    EXPECT_EQ(lan.run({"status", kBig5NameUtf8, "--codepage", "950"}).first, 3);
    lan.box.answers[9] = "950";
    EXPECT_EQ(lan.run({"status", kBig5Name, "--codepage", "950"}).first, 0);
}

}  // namespace
