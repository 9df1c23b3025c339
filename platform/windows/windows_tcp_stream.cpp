// SPDX-License-Identifier: MIT
#include "platform/windows/windows_tcp_stream.h"

#include <winsock2.h>

#include <algorithm>
#include <chrono>

namespace lumiscan::platform {

namespace {

enum class Wait { ready, timedOut, failed };

Wait waitFor(SOCKET s, bool forWriting, TcpStream::Deadline deadline) {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return Wait::timedOut;
        const long ms = static_cast<long>(std::min<long long>(left.count(), 60'000));
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s, &set);
        fd_set errors;
        FD_ZERO(&errors);
        FD_SET(s, &errors);
        timeval wait{ms / 1000, (ms % 1000) * 1000};
        const int ready = ::select(0, forWriting ? nullptr : &set, forWriting ? &set : nullptr, &errors, &wait);
        if (ready == SOCKET_ERROR) return Wait::failed;
        if (ready > 0) return Wait::ready;
    }
}

}  // namespace

WindowsTcpStream::~WindowsTcpStream() { close(); }

void WindowsTcpStream::close() {
    if (open_) ::closesocket(static_cast<SOCKET>(socket_));
    open_ = false;
}

TcpStream::Status WindowsTcpStream::sendAll(std::span<const std::uint8_t> bytes, Deadline deadline) {
    const auto s = static_cast<SOCKET>(socket_);
    while (!bytes.empty()) {
        if (!open_) return Status::closed;
        const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20));
        const int sent = ::send(s, reinterpret_cast<const char*>(bytes.data()), chunk, 0);
        if (sent > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(sent));
            continue;
        }
        const int error = ::WSAGetLastError();
        if (error == WSAEWOULDBLOCK) {
            const Wait wait = waitFor(s, true, deadline);
            if (wait == Wait::timedOut) return Status::timedOut;
            if (wait == Wait::failed) return Status::failed;
            continue;
        }
        return (error == WSAECONNRESET || error == WSAECONNABORTED || error == WSAESHUTDOWN) ? Status::closed
                                                                                             : Status::failed;
    }
    return Status::ok;
}

TcpStream::Status WindowsTcpStream::receiveSome(std::span<std::uint8_t> into, std::size_t& received,
                                                Deadline deadline) {
    received = 0;
    if (!open_) return Status::closed;
    if (into.empty()) return Status::ok;
    const auto s = static_cast<SOCKET>(socket_);
    for (;;) {
        const int chunk = static_cast<int>(std::min<std::size_t>(into.size(), 1 << 20));
        const int got = ::recv(s, reinterpret_cast<char*>(into.data()), chunk, 0);
        if (got > 0) {
            received = static_cast<std::size_t>(got);
            return Status::ok;
        }
        if (got == 0) return Status::closed;
        const int error = ::WSAGetLastError();
        if (error == WSAEWOULDBLOCK) {
            const Wait wait = waitFor(s, false, deadline);
            if (wait == Wait::timedOut) return Status::timedOut;
            if (wait == Wait::failed) return Status::failed;
            continue;
        }
        return (error == WSAECONNRESET || error == WSAECONNABORTED) ? Status::closed : Status::failed;
    }
}

}  // namespace lumiscan::platform
