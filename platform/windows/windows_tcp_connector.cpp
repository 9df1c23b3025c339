// SPDX-License-Identifier: MIT
#include "platform/windows/windows_tcp_connector.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <string>

#include "platform/windows/windows_tcp_stream.h"

namespace lumiscan::platform {

namespace {

TcpConnector::Status statusOf(int error) {
    if (error == WSAECONNREFUSED) return TcpConnector::Status::refused;
    if (error == WSAETIMEDOUT) return TcpConnector::Status::timedOut;
    return TcpConnector::Status::failed;
}

}  // namespace

WindowsTcpConnector::WindowsTcpConnector() {
    WSADATA data;
    started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

WindowsTcpConnector::~WindowsTcpConnector() {
    if (started_) ::WSACleanup();
}

TcpConnector::Result WindowsTcpConnector::connect(std::string_view ipv4, std::uint16_t port,
                                                  TcpStream::Deadline deadline) {
    if (!started_) return {};
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = ::htons(port);
    const std::string text(ipv4);
    if (::inet_pton(AF_INET, text.c_str(), &target.sin_addr) != 1) return {};

    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return {};
    auto stream = std::make_unique<WindowsTcpStream>(static_cast<std::uintptr_t>(s));
    u_long nonBlocking = 1;
    if (::ioctlsocket(s, FIONBIO, &nonBlocking) != 0) return {};
    if (::connect(s, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) {
        return {Status::connected, std::move(stream)};
    }
    const int started = ::WSAGetLastError();
    if (started != WSAEWOULDBLOCK) return {statusOf(started), nullptr};
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return {Status::timedOut, nullptr};
        const long ms = static_cast<long>(std::min<long long>(left.count(), 60'000));
        fd_set writable;
        FD_ZERO(&writable);
        FD_SET(s, &writable);
        // A refused connect shows in the exception set on Windows, not as
        // a writable socket.
        fd_set failed;
        FD_ZERO(&failed);
        FD_SET(s, &failed);
        timeval wait{ms / 1000, (ms % 1000) * 1000};
        const int ready = ::select(0, nullptr, &writable, &failed, &wait);
        if (ready == SOCKET_ERROR) return {Status::failed, nullptr};
        if (ready == 0) continue;
        int error = 0;
        int length = sizeof error;
        if (::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) {
            return {Status::failed, nullptr};
        }
        if (error != 0 || FD_ISSET(s, &failed)) return {statusOf(error), nullptr};
        return {Status::connected, std::move(stream)};
    }
}

}  // namespace lumiscan::platform
