// SPDX-License-Identifier: MIT
// LinuxTcpConnector and its streams against a loopback peer.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/linux/linux_tcp_connector.h"
#include "tests/support/tcp_stream_checks.h"

namespace {

class PosixPeer final : public lumiscan::testing::LoopbackPeer {
public:
    ~PosixPeer() override {
        closeConnection();
        closeListener();
    }
    std::uint16_t listen() override {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }
    void accept() override { connection_ = ::accept(listener_, nullptr, nullptr); }
    void send(const std::vector<std::uint8_t>& bytes) override {
        ASSERT_EQ(::send(connection_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    }
    std::vector<std::uint8_t> receive(std::size_t count) override {
        std::vector<std::uint8_t> out(count);
        std::size_t at = 0;
        while (at < count) {
            const ssize_t got = ::recv(connection_, out.data() + at, count - at, 0);
            if (got <= 0) break;
            at += static_cast<std::size_t>(got);
        }
        out.resize(at);
        return out;
    }
    void closeConnection() override {
        if (connection_ >= 0) ::close(connection_);
        connection_ = -1;
    }
    void closeListener() override {
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
    }

private:
    int listener_ = -1;
    int connection_ = -1;
};

}  // namespace

TEST(LinuxTcpStream, ConnectsSendsReceivesAndKeepsDeadlines) {
    lumiscan::platform::LinuxTcpConnector connector;
    PosixPeer peer;
    lumiscan::testing::runTcpStreamChecks(connector, peer);
}
