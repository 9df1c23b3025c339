// SPDX-License-Identifier: MIT
#include "platform/linux/linux_tcp_connector.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/linux/linux_tcp_stream.h"

namespace lumiscan::platform {

namespace {

TcpConnector::Status statusOf(int error) {
    if (error == ECONNREFUSED) return TcpConnector::Status::refused;
    if (error == ETIMEDOUT) return TcpConnector::Status::timedOut;
    return TcpConnector::Status::failed;
}

}  // namespace

TcpConnector::Result LinuxTcpConnector::connect(std::string_view ipv4, std::uint16_t port,
                                                TcpStream::Deadline deadline) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    const std::string text(ipv4);
    if (::inet_pton(AF_INET, text.c_str(), &target.sin_addr) != 1) return {};

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return {};
    auto stream = std::make_unique<LinuxTcpStream>(fd);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) {
        return {Status::connected, std::move(stream)};
    }
    if (errno != EINPROGRESS) return {statusOf(errno), nullptr};
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return {Status::timedOut, nullptr};
        pollfd entry{fd, POLLOUT, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left.count(), 60'000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return {Status::failed, nullptr};
        if (ready == 0) continue;
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return {Status::failed, nullptr};
        if (error != 0) return {statusOf(error), nullptr};
        return {Status::connected, std::move(stream)};
    }
}

}  // namespace lumiscan::platform
