// SPDX-License-Identifier: MIT
// lumiscan-cli run in-process over a fake LAN, as a script meets it: the
// exit code of every command for each way a box can answer (3 for no
// answer, 1 for a refusal, 2 only with nothing sent), the JSON keys and
// nulls scripts read, and the messages that say what happened.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <functional>
#include <optional>
#include <sstream>
#include <streambuf>

#include "cli/cli_program.h"
#include "protocol/wire_format.h"
#include "tests/support/fake_device.h"
#include "tests/support/fake_services.h"

namespace {

using lumiscan::cli::CommandIo;
using lumiscan::testing::FakeClock;
using lumiscan::testing::FakeDevice;
using lumiscan::testing::FakeNetwork;
using lumiscan::testing::FakeServices;
namespace wire = lumiscan::wire;

constexpr std::uint8_t kLogin = static_cast<std::uint8_t>(wire::QueryCode::Login);
constexpr std::uint8_t kDetail = 3;
constexpr std::uint8_t kCodepage = 9;
constexpr std::uint8_t kDiskState = 11;
constexpr std::uint8_t kShareName = 12;

// This PC at 198.18.1.2/24 and one box at 198.18.1.20 that answers every
// query, as a box on a good day does.
struct CliLan {
    FakeClock clock;
    FakeNetwork net{clock};
    int itf = net.addInterface({198, 18, 1, 2});
    FakeDevice box{net, itf, {198, 18, 1, 20}};
    FakeServices pc{clock, net};
    std::optional<FakeDevice> twin;  // a second box, where a test wants one

    CliLan() {
        box.answers[kDetail] = "HDD_1::USB_1:HDD_1";
        box.answers[kCodepage] = "950";
        box.answers[kDiskState] = "3";
        box.answers[kShareName] = "HDD_1";
    }

    struct Run {
        int code;
        std::string out;
        std::string err;
    };
    Run run(std::vector<std::string> args, const std::string& input = "") {
        std::istringstream in(input);
        std::ostringstream out, err;
        CommandIo io{in, out, err, pc};
        const int code = lumiscan::cli::runProgram(args, io);
        return {code, out.str(), err.str()};
    }
    // Requests other than discovery the box was sent.
    [[nodiscard]] int requestsToTheBox() const {
        int count = 0;
        for (const auto& request : box.requests)
            if (request.opcode != wire::kDiscoveryRequest) ++count;
        return count;
    }
};

struct Row {
    const char* why;
    std::vector<std::string> args;
    std::function<void(CliLan&)> setUp;
    int code;
    const char* said;  // on standard output for exit 0, else on standard error
    std::string input = "";
};

void check(const Row& row) {
    SCOPED_TRACE(row.why);
    CliLan lan;
    if (row.setUp) row.setUp(lan);
    const auto result = lan.run(row.args, row.input);
    EXPECT_EQ(result.code, row.code) << result.out << result.err;
    const std::string& where = row.code == 0 ? result.out : result.err;
    EXPECT_NE(where.find(row.said), std::string::npos)
        << "wanted: " << row.said << "\nout: " << result.out << "\nerr: " << result.err;
    // Exit 2 promises that nothing was sent: no discovery, no request.
    if (row.code == 2) {
        EXPECT_TRUE(lan.box.requests.empty()) << "exit 2 after a request";
    }
}

auto silentQuery(std::uint8_t code) {
    return [code](CliLan& lan) { lan.box.silentQueries.insert(code); };
}
auto silentCommand(wire::CommandCode code) {
    return [code](CliLan& lan) { lan.box.silentCommands.insert(static_cast<std::uint8_t>(code)); };
}
// The box answers the first discovery and then no more, as one switched
// off meanwhile.
auto goneAfterTheDiscovery() {
    return [](CliLan& lan) { lan.box.discoveriesAnswered = 1; };
}
auto password(const char* text) {
    return [text](CliLan& lan) { lan.box.adminPassword = text; };
}

const std::string kBox = "198.18.1.20";
const std::string kAbsent = "198.18.1.99";

TEST(CliExitCodes, QueriesAnsweredSilentAndAbsent) {
    const Row rows[] = {
        {"discover lists the box", {"discover"}, nullptr, 0, "fakebox"},
        {"no box is no failure", {"discover"}, [](CliLan& l) { l.box.silent = true; }, 0, ""},
        {"shares", {"shares", kBox}, nullptr, 0, "USB_1"},
        {"shares of an absent box", {"shares", kAbsent}, nullptr, 3, "no device answered at 198.18.1.99"},
        {"shares unanswered", {"shares", kBox}, silentQuery(kDetail), 3, "did not answer the share query"},
        {"status", {"status", kBox}, nullptr, 0, "Codepage:   950"},
        {"status of an absent box", {"status", kAbsent}, nullptr, 3, "no device answered"},
        {"status unanswered",
         {"status", kBox},
         [](CliLan& l) {
             l.box.silentQueries = {kDiskState, kCodepage, kShareName};
         },
         3,
         "answered none"},
        {"a box by its name", {"status", "fakebox"}, nullptr, 0, "Disk share: HDD_1"},
        {"no box of that name", {"status", "otherbox"}, nullptr, 3, "no device answered with the name otherbox"},
        {"two boxes of one name",
         {"status", "fakebox"},
         [](CliLan& l) {
             l.twin.emplace(l.net, l.itf, std::array<std::uint8_t, 4>{198, 18, 1, 21});
         },
         1,
         "2 boxes answer with the name fakebox"},
    };
    for (const auto& row : rows) check(row);
}

TEST(CliExitCodes, LanSettingsTellSilenceFromRefusal) {
    const std::vector<std::string> staticTo30 = {"set-static",    kBox,        "--ip",      "198.18.1.30", "--netmask",
                                                 "255.255.255.0", "--gateway", "198.18.1.1"};
    const Row rows[] = {
        {"set-dhcp", {"set-dhcp", kBox}, nullptr, 0, "DHCP client enabled."},
        {"set-dhcp of an absent box", {"set-dhcp", kAbsent}, nullptr, 3, "no device answered"},
        {"set-dhcp, login unanswered",
         {"set-dhcp", kBox},
         silentQuery(kLogin),
         3,
         "gave no answer to the administrator login"},
        {"set-dhcp, setting unanswered",
         {"set-dhcp", kBox},
         silentCommand(wire::CommandCode::SetDhcpClient),
         3,
         "gave no answer to the DHCP setting"},
        {"set-dhcp, password refused",
         {"set-dhcp", kBox},
         password("Zq7"),
         1,
         "refused the administrator password",
         "guess\n"},
        {"set-dhcp, input ended before a password",
         {"set-dhcp", kBox},
         password("Zq7"),
         1,
         "standard input ended before a password was read"},
        {"set-static", staticTo30, nullptr, 0, "The device answers at 198.18.1.30."},
        {"set-static in CIDR form",
         {"set-static", kBox, "--ip", "198.18.1.30/24", "--gateway", "198.18.1.1"},
         nullptr,
         0,
         "answers at 198.18.1.30"},
        {"set-static, prefix netmask",
         {"set-static", kBox, "--ip", "198.18.1.30", "--netmask", "24", "--gateway", "198.18.1.1"},
         nullptr,
         0,
         "answers at 198.18.1.30"},
        {"set-static acknowledged, then not found", staticTo30, goneAfterTheDiscovery(), 3,
         "no device answers at 198.18.1.30 yet, though the box acknowledged the settings"},
        {"set-static never acknowledged", staticTo30, silentCommand(wire::CommandCode::SetStaticAddress), 3,
         "still answers at 198.18.1.20: nothing was changed"},
        {"set-static, login unanswered", staticTo30, silentQuery(kLogin), 3, "gave no answer"},
        {"set-static of an absent box",
         {"set-static", kAbsent, "--ip", "198.18.1.30/24", "--gateway", "198.18.1.1"},
         nullptr,
         3,
         "no device answered"},
        {"set-static outside the PC's subnet",
         {"set-static", kBox, "--ip", "198.18.5.30/24", "--gateway", "198.18.5.1"},
         nullptr,
         2,
         "Add --force"},
        {"set-static outside, forced",
         {"set-static", kBox, "--ip", "198.18.5.30/24", "--gateway", "198.18.5.1", "--force"},
         nullptr,
         0,
         "answers at 198.18.5.30"},
        {"codepage", {"codepage", kBox, "950"}, nullptr, 0, "Codepage 950 set"},
        {"codepage unanswered",
         {"codepage", kBox, "950"},
         silentCommand(wire::CommandCode::SetCodepage),
         3,
         "gave no answer"},
        {"codepage no language uses, forced", {"codepage", kBox, "12345", "--force"}, nullptr, 0, "Codepage 12345"},
    };
    for (const auto& row : rows) {
        if (std::string(row.why) == "set-static outside the PC's subnet") {
            // The box was looked for, but was sent nothing.
            CliLan lan;
            const auto result = lan.run(row.args);
            EXPECT_EQ(result.code, 2) << result.err;
            EXPECT_NE(result.err.find("its shares and web pages cannot be reached"), std::string::npos) << result.err;
            EXPECT_EQ(lan.requestsToTheBox(), 0);
            continue;
        }
        check(row);
    }
}

TEST(CliExitCodes, UsageErrorsComeBeforeAnythingIsSent) {
    const Row rows[] = {
        {"no command", {}, nullptr, 2, "Usage: lumiscan-cli COMMAND"},
        {"a typo", {"discovr"}, nullptr, 2, "did you mean 'discover'?\nUsage: lumiscan-cli discover"},
        {"an option's typo", {"status", kBox, "--jsno"}, nullptr, 2, "did you mean"},
        {"set-static without --ip",
         {"set-static", kBox, "--netmask", "24", "--gateway", "198.18.1.1"},
         nullptr,
         2,
         "needs --ip A"},
        {"a netmask that is no run of ones",
         {"set-static", kBox, "--ip", "198.18.1.30", "--netmask", "255.0.255.0", "--gateway", "198.18.1.1"},
         nullptr,
         2,
         "ones and then only zeros"},
        {"a prefix past 32",
         {"set-static", kBox, "--ip", "198.18.1.30/33", "--gateway", "198.18.1.1"},
         nullptr,
         2,
         "prefix length"},
        {"a gateway outside the subnet",
         {"set-static", kBox, "--ip", "198.18.1.30/24", "--gateway", "198.18.2.1"},
         nullptr,
         2,
         "is not in the subnet"},
        {"a host octet of 255",
         {"set-static", kBox, "--ip", "198.18.1.255/24", "--gateway", "198.18.1.1"},
         nullptr,
         2,
         "Invalid IP address in 4th digit"},
        {"a codepage no language uses", {"codepage", kBox, "12345"}, nullptr, 2, "add --force"},
        {"an address with a leading zero", {"status", "198.18.1.020"}, nullptr, 2, "is not an IPv4 address"},
        {"drive letter C", {"map", kBox, "HDD_1", "C"}, nullptr, 2, "A, B and C are not used"},
        {"an unknown language", {"install-language", kBox, "Klingon"}, nullptr, 2, "is not a language"},
        {"an interface that is not this PC's",
         {"--interface", "198.18.7.2", "discover"},
         nullptr,
         2,
         "no address or interface of this PC"},
        {"--quiet with --verbose", {"-q", "-v", "discover"}, nullptr, 2, "contradict"},
        {"a codepage that is no number", {"codepage", kBox, "95O"}, nullptr, 2, "is not a codepage number"},
        {"unmap of no drive letter", {"unmap", "ZZ"}, nullptr, 2, "is not a drive letter"},
        {"payload without a word", {"payload"}, nullptr, 2, "say list or extract"},
        {"payload with a wrong word", {"payload", "lsit"}, nullptr, 2, "unexpected arguments"},
    };
    for (const auto& row : rows) check(row);
}

TEST(CliExitCodes, TheWebPortAndTheSubnet) {
    const Row rows[] = {
        {"open-web to a closed port 80",
         {"open-web", kBox},
         [](CliLan& l) { l.pc.webPortOpen = false; },
         1,
         "answers the discovery, but its web port 80 is closed"},
        {"open-web outside the subnet",
         {"open-web", kBox},
         [](CliLan& l) { l.box.netmask = "255.255.255.252"; },
         1,
         "outside this PC's subnet"},
        {"map outside the subnet",
         {"map", kBox, "HDD_1", "Z"},
         [](CliLan& l) { l.box.netmask = "255.255.255.252"; },
         1,
         "outside this PC's subnet"},
        {"install outside the subnet",
         {"install-language", kBox, "950"},
         [](CliLan& l) { l.box.netmask = "255.255.255.252"; },
         1,
         "outside this PC's subnet"},
        {"unmap a letter without a connection", {"unmap", "Z"}, nullptr, 1, "lumiscan-cli drives"},
        // No answer is 3 here as everywhere: the share query, or a box that
        // is gone by the time its web port is tried.
        {"map, shares unanswered",
         {"map", kBox, "HDD_1", "Z"},
         silentQuery(kDetail),
         3,
         "did not answer the share query"},
        {"open-web to a box gone after the discovery",
         {"open-web", kBox},
         [](CliLan& l) {
             l.pc.webPortOpen = false;
             goneAfterTheDiscovery()(l);
         },
         3,
         "gave no answer: it is gone from the LAN"},
        {"map to a box gone after the discovery",
         {"map", kBox, "HDD_1", "Z"},
         [](CliLan& l) {
             l.pc.webPortOpen = false;
             goneAfterTheDiscovery()(l);
         },
         3,
         "gave no answer: it is gone from the LAN"},
    };
    for (const auto& row : rows) check(row);
}

// The install's end: after the restart wait the box must answer again
// with the codepage it was given.
TEST(CliExitCodes, TheInstallChecksTheBoxIsBack) {
    auto takesFiles = [](CliLan& l) { l.pc.sharesTakeFiles = true; };
    const Row rows[] = {
        {"back with its new codepage",
         {"install-language", kBox, "950"},
         takesFiles,
         0,
         "is back and uses codepage 950"},
        {"back with another codepage",
         {"install-language", kBox, "866"},
         takesFiles,
         1,
         "is back but reports codepage 950, not 866"},
        {"not back after its restart",
         {"install-language", kBox, "950"},
         [](CliLan& l) {
             l.pc.sharesTakeFiles = true;
             l.box.discoveriesAnswered = 2;
         },
         3,
         "gave no answer after its restart time"},
    };
    for (const auto& row : rows) check(row);
}

TEST(CliExitCodes, TheWindowsDeviceGoneLineIsNotPrinted) {
    CliLan lan;
    lan.pc.webPortOpen = false;
    const auto result = lan.run({"open-web", kBox});
    EXPECT_EQ(result.err.find("Device is no longer available."), std::string::npos) << result.err;
}

nlohmann::ordered_json parsed(const std::string& text) {
    auto value = nlohmann::ordered_json::parse(text, nullptr, false);
    EXPECT_FALSE(value.is_discarded()) << text;
    return value;
}

TEST(CliJson, DiscoverNamesEveryFieldAScriptReads) {
    CliLan lan;
    lan.box.name = "F\xE9";  // a Latin-1 byte: the hex keeps what the box sent
    const auto result = lan.run({"discover", "--json"});
    ASSERT_EQ(result.code, 0);
    const auto list = parsed(result.out);
    ASSERT_EQ(list.size(), 1u);
    std::vector<std::string> keys;
    for (auto it = list[0].begin(); it != list[0].end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "ip", "netmask", "gateway", "dhcp", "interface", "identity",
                                              "reply", "name_hex", "on_subnet"}));
    EXPECT_EQ(list[0]["reply"], "plain");

    lan.box.extendedReply = true;
    EXPECT_EQ(parsed(lan.run({"discover", "--json"}).out)[0]["reply"], "extended");
    EXPECT_EQ(list[0]["ip"], kBox);
    EXPECT_EQ(list[0]["netmask"], "255.255.255.0");
    EXPECT_EQ(list[0]["interface"], "198.18.1.2");
    EXPECT_EQ(list[0]["identity"], "abcdef010203");
    EXPECT_EQ(list[0]["name_hex"], "46e9");
    EXPECT_EQ(list[0]["on_subnet"], true);
}

TEST(CliJson, StatusGivesNullForEachQueryLeftUnanswered) {
    CliLan lan;
    lan.box.silentQueries = {kCodepage};
    auto result = lan.run({"status", kBox, "--json"});
    EXPECT_EQ(result.code, 0);
    auto status = parsed(result.out);
    EXPECT_EQ(status["ideok"], "3");
    EXPECT_TRUE(status["codepage"].is_null()) << result.out;
    EXPECT_EQ(status["sharename"], "HDD_1");

    lan.box.silentQueries = {kDiskState, kCodepage, kShareName};
    result = lan.run({"--json", "status", kBox});
    EXPECT_EQ(result.code, 3);
    status = parsed(result.out);
    for (const char* key : {"ideok", "codepage", "sharename"}) EXPECT_TRUE(status[key].is_null()) << key;
}

TEST(CliJson, DrivesGiveNullForAShareNotMounted) {
    CliLan lan;
    lan.pc.drives['Y'] = "\\\\fakebox\\USB_1";
    lan.pc.drives['Z'] = "\\\\fakebox\\HDD_1";
    lan.pc.mountPlaces['Z'] = "/run/user/1000/gvfs/smb-share:server=fakebox,share=hdd_1";
    auto result = lan.run({"drives", "--json"});
    ASSERT_EQ(result.code, 0);
    const auto drives = parsed(result.out);
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[0]["letter"], "Y:");
    EXPECT_TRUE(drives[0]["mount"].is_null()) << result.out;
    EXPECT_EQ(drives[1]["mount"], lan.pc.mountPlaces['Z']);
    // The table says "-" where JSON says null.
    result = lan.run({"drives"});
    EXPECT_NE(result.out.find("USB_1               -"), std::string::npos) << result.out;
}

TEST(CliJson, EveryOutcomeIsAnObjectWithItsExitCode) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* outcome;
        const char* error;  // in the object's "error"; nothing for exit 0
    };
    const Case cases[] = {
        {{"--json", "status", kAbsent}, 3, "no-answer", "no device answered at 198.18.1.99"},
        {{"set-dhcp", kBox, "--json"}, 0, "done", nullptr},
        {{"codepage", kBox, "12345", "--json"}, 2, "usage", "none of the six languages"},
        {{"--json", "discovr"}, 2, "usage", "did you mean"},
        {{"--json", "unmap", "Z"}, 1, "failed", ""},
        {{"--json", "--interface", "no/where", "discover"}, 2, "usage", "is not an IPv4 address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        CliLan lan;
        const auto result = lan.run(c.args);
        EXPECT_EQ(result.code, c.code);
        const auto object = parsed(result.out);
        EXPECT_EQ(object["exit"], c.code) << result.out;
        EXPECT_EQ(object["outcome"], c.outcome);
        if (c.error) EXPECT_NE(object["error"].get<std::string>().find(c.error), std::string::npos) << result.out;
        else EXPECT_FALSE(object.contains("error"));
    }
}

// A stream whose writes fail, as standard output on a full disk does.
class FullDisk final : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(CliOutput, AWriteErrorIsExitOneWithOneLine) {
    CliLan lan;
    FullDisk full;
    std::ostream out(&full);
    std::istringstream in;
    std::ostringstream err;
    CommandIo io{in, out, err, lan.pc};
    EXPECT_EQ(lumiscan::cli::runProgram({"discover", "--json"}, io), 1);
    EXPECT_EQ(err.str(),
              "lumiscan-cli: standard output could not be written (a full disk or a closed pipe); "
              "the output is incomplete\n");
}

TEST(CliOutput, TraceLinesOnlyWithVerboseAndNotesNotWithQuiet) {
    CliLan lan;
    // The trace console writes to the process's standard error; what
    // matters here is what the commands write on their own.
    auto quiet = lan.run({"--quiet", "set-static", kBox, "--ip", "198.18.1.30/24", "--gateway", "198.18.1.1"});
    EXPECT_EQ(quiet.code, 0);
    EXPECT_EQ(quiet.err, "") << "--quiet leaves only results and errors";
    EXPECT_EQ(quiet.out, "The device answers at 198.18.1.30.\n");
}

TEST(CliHelp, HelpOfACommandIsItsOwnWithItsDeclaredArguments) {
    CliLan lan;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"help", "set-static"}, std::vector<std::string>{"set-static", "--help"}}) {
        const auto result = lan.run(args);
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(
            result.out.rfind("Usage: lumiscan-cli set-static BOX --ip A [--netmask M] --gateway G [--force]\n", 0), 0u)
            << result.out;
        EXPECT_NE(result.out.find("  --force"), std::string::npos);
        EXPECT_NE(result.out.find("Examples:\n  lumiscan-cli set-static"), std::string::npos);
    }
    EXPECT_TRUE(lan.box.requests.empty());
}

TEST(CliInterface, ChosenByAddressOrByName) {
    for (const char* chosen : {"198.18.1.2", "fake0"}) {
        CliLan lan;
        const auto result = lan.run({"--interface", chosen, "discover", "--json"});
        EXPECT_EQ(result.code, 0) << chosen << result.err;
        EXPECT_EQ(parsed(result.out).size(), 1u) << chosen;
    }
    CliLan lan;
    const auto result = lan.run({"--interface", "eth9", "discover"});
    EXPECT_EQ(result.code, 2);
    EXPECT_TRUE(lan.box.requests.empty());
}

}  // namespace

namespace {

TEST(CliWatch, BoxesAppearingAndLeavingAsLinesAndJsonLines) {
    for (const bool json : {false, true}) {
        CliLan lan;
        // The box answers the first two rounds, then falls silent.
        int discoveries = 0;
        lan.net.onSend = [&lan, &discoveries, previous = lan.net.onSend](int index, const wire::Bytes& bytes) {
            if (bytes.size() > 0 && bytes[0] == wire::kDiscoveryRequest && ++discoveries > 4) lan.box.silent = true;
            previous(index, bytes);
        };
        std::istringstream in;
        std::ostringstream out, err;
        CommandIo io{in, out, err, lan.pc};
        io.watchRounds = 3;
        std::vector<std::string> args = {"discover", "--watch"};
        if (json) args.emplace_back("--json");
        EXPECT_EQ(lumiscan::cli::runProgram(args, io), 0) << err.str();
        if (!json) {
            EXPECT_EQ(out.str(), "+ fakebox 198.18.1.20 on 198.18.1.2\n- fakebox 198.18.1.20 on 198.18.1.2\n");
            continue;
        }
        std::istringstream lines(out.str());
        std::vector<std::string> events;
        for (std::string line; std::getline(lines, line);) {
            const auto event = parsed(line);
            events.push_back(event["event"].get<std::string>() + " " + event["ip"].get<std::string>());
        }
        EXPECT_EQ(events, (std::vector<std::string>{"appeared 198.18.1.20", "left 198.18.1.20"}));
    }
}

}  // namespace
