// SPDX-License-Identifier: MIT
// WindowsTcpConnector and its streams against a loopback peer.

#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/windows/windows_tcp_connector.h"
#include "tests/support/tcp_stream_checks.h"

namespace {

class WinsockPeer final : public lumiscan::testing::LoopbackPeer {
public:
    WinsockPeer() {
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~WinsockPeer() override {
        closeConnection();
        closeListener();
        ::WSACleanup();
    }
    std::uint16_t listen() override {
        listener_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        int length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        return ::ntohs(address.sin_port);
    }
    void accept() override { connection_ = ::accept(listener_, nullptr, nullptr); }
    void send(const std::vector<std::uint8_t>& bytes) override {
        ASSERT_EQ(::send(connection_, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0),
                  static_cast<int>(bytes.size()));
    }
    std::vector<std::uint8_t> receive(std::size_t count) override {
        std::vector<std::uint8_t> out(count);
        std::size_t at = 0;
        while (at < count) {
            const int got =
                ::recv(connection_, reinterpret_cast<char*>(out.data() + at), static_cast<int>(count - at), 0);
            if (got <= 0) break;
            at += static_cast<std::size_t>(got);
        }
        out.resize(at);
        return out;
    }
    void closeConnection() override {
        if (connection_ != INVALID_SOCKET) ::closesocket(connection_);
        connection_ = INVALID_SOCKET;
    }
    void closeListener() override {
        if (listener_ != INVALID_SOCKET) ::closesocket(listener_);
        listener_ = INVALID_SOCKET;
    }

private:
    SOCKET listener_ = INVALID_SOCKET;
    SOCKET connection_ = INVALID_SOCKET;
};

}  // namespace

TEST(WindowsTcpStream, ConnectsSendsReceivesAndKeepsDeadlines) {
    lumiscan::platform::WindowsTcpConnector connector;
    WinsockPeer peer;
    lumiscan::testing::runTcpStreamChecks(connector, peer);
}
