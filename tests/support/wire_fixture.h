// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "protocol/wire_format.h"

namespace lumiscan::testing {

// A datagram typed by hand in tests/fixtures/wire/ (format in the README
// there), with the one-line note of its first line.
struct WireFixture {
    std::string note;
    wire::Bytes bytes;
};

// Reads tests/fixtures/wire/<name>; a missing file or a token that is not
// a byte fails the calling test and gives no bytes.
WireFixture wireFixture(const std::string& name);

// The identifiers every fixture uses.
inline constexpr wire::ClientId kFixtureClientId = {0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0, 0, 0, 0};
inline constexpr wire::DeviceId kFixtureDeviceId = {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 198, 18, 1, 20};

}  // namespace lumiscan::testing
