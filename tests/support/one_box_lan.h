// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include "protocol/shared_state.h"
#include "protocol/device_transactions.h"
#include "protocol/discovery.h"
#include "tests/support/fake_device.h"
#include "tests/support/recording_console.h"

namespace lumiscan::testing {

// A PC with one local address (198.18.1.2) and one box (198.18.1.20) on a
// fake LAN, the network started, the box discovered and selected: where
// most transaction and flow tests begin. Requests and sleeps of the set-up
// are forgotten, so a test sees only its own.
struct OneBoxLan {
    FakeClock clock;
    FakeNetwork net{clock};
    FixedRandomSource random;
    RecordingConsole console;
    NetworkLayer layer{net, clock, random};
    SharedState state;
    DeviceTransactions tx{state, layer, console};
    int itf;
    FakeDevice box;

    explicit OneBoxLan(std::array<std::uint8_t, 4> local = {198, 18, 1, 2},
                       std::array<std::uint8_t, 4> boxAddress = {198, 18, 1, 20})
        : itf(net.addInterface(local)), box(net, itf, boxAddress) {}

    // Starts the network, discovers and selects the box.
    void bringUp() {
        ASSERT_TRUE(layer.startNetwork());
        discoverDevices(layer, state.deviceList, 3, 3);
        ASSERT_EQ(state.deviceList.count(), 1);
        state.selectedIp = state.deviceList.begin()->ip;
        state.selectedAddress = state.selectedIp;
        box.requests.clear();
        clock.sleeps.clear();
    }
};

// The same LAN as a GoogleTest fixture, brought up before each test.
struct OneBoxLanTest : ::testing::Test, OneBoxLan {
    void SetUp() override { bringUp(); }
};

}  // namespace lumiscan::testing
