// SPDX-License-Identifier: MIT
#include "platform/windows/windows_connection_tester.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace lumiscan::platform {

namespace {

// The probe runs on a thread of its own, possibly before the network layer
// has started Windows Sockets or after it has stopped them; the library
// counts its starts, so the probe takes one of its own.
class SocketsLibrary {
public:
    SocketsLibrary() {
        WSADATA data{};
        started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~SocketsLibrary() {
        if (started_) ::WSACleanup();
    }
    SocketsLibrary(const SocketsLibrary&) = delete;
    SocketsLibrary& operator=(const SocketsLibrary&) = delete;
    [[nodiscard]] bool started() const { return started_; }

private:
    bool started_ = false;
};

struct SocketCloser {
    SOCKET s;
    ~SocketCloser() {
        if (s != INVALID_SOCKET) ::closesocket(s);
    }
};

}  // namespace

bool WindowsConnectionTester::acceptsConnection(const std::string& address, std::uint16_t port,
                                                std::chrono::milliseconds timeout) {
    const SocketsLibrary library;
    if (!library.started()) return false;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    // The address is always the dotted text of a discovered box; a name
    // would need a lookup that no time-out here could bound.
    if (::inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1) return false;

    const SocketCloser sock{::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)};
    if (sock.s == INVALID_SOCKET) return false;
    u_long nonBlocking = 1;
    if (::ioctlsocket(sock.s, FIONBIO, &nonBlocking) != 0) return false;
    if (::connect(sock.s, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) return true;
    if (::WSAGetLastError() != WSAEWOULDBLOCK) return false;

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        fd_set writable;
        fd_set failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(sock.s, &writable);
        FD_SET(sock.s, &failed);
        timeval tv{};
        tv.tv_sec = static_cast<long>(left.count() / 1000000);
        tv.tv_usec = static_cast<long>(left.count() % 1000000);
        // Windows reports a refused connect in the exception set, a made
        // one in the write set; the first argument is ignored.
        const int ready = ::select(0, nullptr, &writable, &failed, &tv);
        if (ready == SOCKET_ERROR) return false;
        if (ready == 0) continue;  // the deadline is checked above
        if (FD_ISSET(sock.s, &failed)) return false;
        int error = 0;
        int length = sizeof error;
        if (::getsockopt(sock.s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) return false;
        return error == 0;
    }
}

}  // namespace lumiscan::platform
