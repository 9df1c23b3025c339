// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <map>
#include <set>
#include <optional>
#include <string>

#include "tests/support/fake_network.h"

namespace lumiscan::testing {

// Answers requests sent on one fake interface the way a box does, a few
// milliseconds later. Everything it is asked is kept for the test to read.
struct FakeDevice {
    FakeDevice(FakeNetwork& net, int interfaceIndex, std::array<std::uint8_t, 4> address);

    std::array<std::uint8_t, 4> address;
    std::array<std::uint8_t, 6> identity{0xAB, 0xCD, 0xEF, 0x01, 0x02, 0x03};
    std::map<std::uint8_t, std::string> answers;  // query sub-code -> answer text
    // Answers given once each, in order, before `answers` applies; an empty
    // text here means: stay silent that time.
    std::map<std::uint8_t, std::deque<std::string>> answerSequence;
    std::string adminPassword;
    bool silent = false;
    int discoveriesAnswered = -1;           // discovery requests answered before it falls silent to them (-1: all)
    std::set<std::uint8_t> silentCommands;  // command sub-codes left unanswered
    std::set<std::uint8_t> silentQueries;   // query sub-codes left unanswered, the login's too
    std::string name = "fakebox";           // the bytes of its name in the discovery reply
    std::string netmask = "255.255.255.0";
    std::string gateway = "198.18.1.1";
    bool extendedReply = false;  // answers discovery with opcode 7 (type bytes 3 and 3)
    bool answerAddressChangeFromOldAddress = false;
    std::array<std::uint8_t, 4> dhcpAddress{198, 18, 1, 77};
    std::chrono::microseconds delay{3000};
    std::vector<wire::ParsedRequest> requests;

    wire::DeviceId deviceId() const;

private:
    void onRequest(const wire::Bytes& bytes);
    FakeNetwork& net_;
    int interface_;
};

}  // namespace lumiscan::testing
