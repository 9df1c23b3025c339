// SPDX-License-Identifier: MIT
#include "platform/linux/linux_tcp_stream.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace lumiscan::platform {

namespace {

enum class Wait { ready, timedOut, failed };

Wait waitFor(int fd, short events, TcpStream::Deadline deadline) {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return Wait::timedOut;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left.count(), 60'000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return Wait::failed;
        if (ready > 0) return Wait::ready;
    }
}

}  // namespace

LinuxTcpStream::~LinuxTcpStream() { close(); }

void LinuxTcpStream::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

TcpStream::Status LinuxTcpStream::sendAll(std::span<const std::uint8_t> bytes, Deadline deadline) {
    while (!bytes.empty()) {
        if (fd_ < 0) return Status::closed;
        // MSG_NOSIGNAL: a box that hung up must give an error, not SIGPIPE.
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const Wait wait = waitFor(fd_, POLLOUT, deadline);
            if (wait == Wait::timedOut) return Status::timedOut;
            if (wait == Wait::failed) return Status::failed;
            continue;
        }
        return (errno == EPIPE || errno == ECONNRESET) ? Status::closed : Status::failed;
    }
    return Status::ok;
}

TcpStream::Status LinuxTcpStream::receiveSome(std::span<std::uint8_t> into, std::size_t& received, Deadline deadline) {
    received = 0;
    if (fd_ < 0) return Status::closed;
    if (into.empty()) return Status::ok;
    for (;;) {
        const ssize_t got = ::recv(fd_, into.data(), into.size(), 0);
        if (got > 0) {
            received = static_cast<std::size_t>(got);
            return Status::ok;
        }
        if (got == 0) return Status::closed;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            const Wait wait = waitFor(fd_, POLLIN, deadline);
            if (wait == Wait::timedOut) return Status::timedOut;
            if (wait == Wait::failed) return Status::failed;
            continue;
        }
        return errno == ECONNRESET ? Status::closed : Status::failed;
    }
}

}  // namespace lumiscan::platform
