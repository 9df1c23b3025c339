// SPDX-License-Identifier: MIT
#pragma once

// The behaviour both platforms' TCP streams share, checked against a real
// loopback peer: each platform's test gives the peer side in its own
// sockets and runs these.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/tcp_connector.h"

namespace lumiscan::testing {

class LoopbackPeer {
public:
    virtual ~LoopbackPeer() = default;
    virtual std::uint16_t listen() = 0;  // on 127.0.0.1, any free port
    virtual void accept() = 0;
    virtual void send(const std::vector<std::uint8_t>& bytes) = 0;
    virtual std::vector<std::uint8_t> receive(std::size_t count) = 0;  // blocks until all came
    virtual void closeConnection() = 0;
    virtual void closeListener() = 0;
};

inline void runTcpStreamChecks(platform::TcpConnector& connector, LoopbackPeer& peer) {
    using namespace std::chrono_literals;
    using Status = platform::TcpStream::Status;
    const auto soon = [] { return std::chrono::steady_clock::now() + 5s; };
    const std::uint16_t port = peer.listen();

    auto connection = connector.connect("127.0.0.1", port, soon());
    ASSERT_EQ(connection.status, platform::TcpConnector::Status::connected);
    ASSERT_TRUE(connection.stream);
    auto& stream = *connection.stream;
    peer.accept();

    // What the peer sends arrives, however the pieces fall.
    peer.send({'h', 'e', 'l', 'l', 'o'});
    std::vector<std::uint8_t> got;
    while (got.size() < 5) {
        std::uint8_t buffer[16];
        std::size_t n = 0;
        ASSERT_EQ(stream.receiveSome(buffer, n, soon()), Status::ok);
        ASSERT_GT(n, 0u);
        got.insert(got.end(), buffer, buffer + n);
    }
    EXPECT_EQ(got, (std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'}));

    // Nothing more: the wait ends at the deadline.
    std::uint8_t one[1];
    std::size_t n = 99;
    EXPECT_EQ(stream.receiveSome(one, n, std::chrono::steady_clock::now() + 50ms), Status::timedOut);
    EXPECT_EQ(n, 0u);

    // More than the socket buffers hold: sendAll waits for the reader.
    std::vector<std::uint8_t> big(4 << 20);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
    std::vector<std::uint8_t> arrived;
    std::thread reader([&] { arrived = peer.receive(big.size()); });
    EXPECT_EQ(stream.sendAll(big, soon()), Status::ok);
    reader.join();
    EXPECT_EQ(arrived == big, true);

    // The peer hangs up: the next read says so.
    peer.closeConnection();
    EXPECT_EQ(stream.receiveSome(one, n, soon()), Status::closed);
    stream.close();
    EXPECT_EQ(stream.sendAll(big, soon()), Status::closed);

    peer.closeListener();
    EXPECT_EQ(connector.connect("127.0.0.1", port, soon()).status, platform::TcpConnector::Status::refused);
    // Names are never looked up: no lookup could keep to a deadline.
    EXPECT_EQ(connector.connect("localhost", port, soon()).status, platform::TcpConnector::Status::failed);
}

}  // namespace lumiscan::testing
