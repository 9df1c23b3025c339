// SPDX-License-Identifier: MIT
#include "platform/linux/linux_network_stack.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lumiscan::platform {

namespace {

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    ~Fd() { reset(); }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool valid() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

in_addr toInAddr(const std::array<std::uint8_t, 4>& octets) {
    in_addr a{};
    std::memcpy(&a.s_addr, octets.data(), 4);
    return a;
}

sockaddr_in socketAddress(const std::array<std::uint8_t, 4>& octets, std::uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr = toInAddr(octets);
    return sa;
}

void setByteOption(int fd, int level, int name, unsigned char value) {
    ::setsockopt(fd, level, name, &value, sizeof value);
}

void setIntOption(int fd, int level, int name, int value) { ::setsockopt(fd, level, name, &value, sizeof value); }

class LinuxSendSocket final : public SendSocket {
public:
    explicit LinuxSendSocket(Fd fd) : fd_(std::move(fd)) {}

    bool setMulticastInterface(const LocalAddress& address) override {
        ip_mreqn req{};
        req.imr_address = toInAddr(address.octets);
        req.imr_ifindex = static_cast<int>(address.interfaceIndex);
        return ::setsockopt(fd_.get(), IPPROTO_IP, IP_MULTICAST_IF, &req, sizeof req) == 0;
    }

    bool sendToGroup(std::span<const std::uint8_t> datagram) override {
        sockaddr_in to = socketAddress(kProtocolGroup, kProtocolPort);
        ssize_t n =
            ::sendto(fd_.get(), datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        return n == static_cast<ssize_t>(datagram.size());
    }

private:
    Fd fd_;
};

class LinuxReceiveSocket final : public ReceiveSocket {
public:
    LinuxReceiveSocket(Fd unicast, Fd group) : unicast_(std::move(unicast)), group_(std::move(group)) {}

    bool waitReadable(std::chrono::microseconds timeout) override {
        pollfd fds[2];
        nfds_t n = collect(fds, POLLIN);
        if (n == 0) {
            ::usleep(static_cast<useconds_t>(timeout.count()));
            return false;
        }
        // poll() counts in milliseconds; the cycle wait is a whole number of them.
        int ms = static_cast<int>((timeout.count() + 999) / 1000);
        int r;
        do {
            r = ::poll(fds, n, ms);
        } while (r < 0 && errno == EINTR);
        return r > 0;
    }

    std::optional<std::size_t> read(std::span<std::uint8_t> buffer) override {
        pollfd fds[2];
        nfds_t n = collect(fds, POLLIN);
        if (n == 0 || ::poll(fds, n, 0) <= 0) return std::nullopt;
        // The two sockets take turns: anyone on the LAN can keep one of them
        // busy, and that must not hide the replies waiting on the other.
        for (nfds_t k = 0; k < n; ++k) {
            const nfds_t i = (first_ + k) % n;
            if ((fds[i].revents & (POLLIN | POLLERR)) == 0) continue;
            first_ = (i + 1) % n;
            ssize_t got = ::recv(fds[i].fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (got >= 0) return static_cast<std::size_t>(got);
        }
        return std::nullopt;
    }

private:
    nfds_t collect(pollfd* fds, short events) const {
        nfds_t n = 0;
        for (const Fd* fd : {&unicast_, &group_}) {
            if (!fd->valid()) continue;
            fds[n].fd = fd->get();
            fds[n].events = events;
            fds[n].revents = 0;
            ++n;
        }
        return n;
    }

    Fd unicast_;
    Fd group_;
    nfds_t first_ = 0;  // the socket looked at first by the next read
};

}  // namespace

std::vector<LocalAddress> LinuxNetworkStack::localAddresses() {
    std::vector<LocalAddress> result;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return result;
    const unsigned wanted = IFF_UP | IFF_RUNNING | IFF_MULTICAST;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
        if ((it->ifa_flags & wanted) != wanted || (it->ifa_flags & IFF_LOOPBACK)) continue;
        LocalAddress address;
        const auto* sin = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
        std::memcpy(address.octets.data(), &sin->sin_addr.s_addr, 4);
        if (it->ifa_netmask && it->ifa_netmask->sa_family == AF_INET)
            std::memcpy(address.netmask.data(), &reinterpret_cast<const sockaddr_in*>(it->ifa_netmask)->sin_addr.s_addr,
                        4);
        address.interfaceIndex = ::if_nametoindex(it->ifa_name);
        address.interfaceName = it->ifa_name;
        result.push_back(address);
    }
    ::freeifaddrs(list);
    return result;
}

std::unique_ptr<SendSocket> LinuxNetworkStack::openSendSocket(const LocalAddress&) {
    Fd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) return nullptr;
    // Our own requests must not come back to our receive sockets.
    setByteOption(fd.get(), IPPROTO_IP, IP_MULTICAST_LOOP, 0);
    return std::make_unique<LinuxSendSocket>(std::move(fd));
}

std::unique_ptr<ReceiveSocket> LinuxNetworkStack::openReceiveSocket(const LocalAddress& address) {
    PortConflict conflict{address};
    Fd unicast(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (unicast.valid()) {
        setIntOption(unicast.get(), SOL_SOCKET, SO_REUSEADDR, 1);
        sockaddr_in local = socketAddress(address.octets, kProtocolPort);
        if (::bind(unicast.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            conflict.unicast = errno == EADDRINUSE;
            unicast.reset();
        } else {
            setByteOption(unicast.get(), IPPROTO_IP, IP_MULTICAST_LOOP, 0);
        }
    }

    Fd group(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (group.valid()) {
        setIntOption(group.get(), SOL_SOCKET, SO_REUSEADDR, 1);
        setIntOption(group.get(), IPPROTO_IP, IP_MULTICAST_ALL, 0);
        sockaddr_in any = socketAddress(kProtocolGroup, kProtocolPort);
        ip_mreqn join{};
        join.imr_multiaddr = toInAddr(kProtocolGroup);
        join.imr_address = toInAddr(address.octets);
        join.imr_ifindex = static_cast<int>(address.interfaceIndex);
        if (::bind(group.get(), reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
            conflict.group = errno == EADDRINUSE;
            group.reset();
        } else if (::setsockopt(group.get(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof join) != 0) {
            group.reset();
        } else {
            setByteOption(group.get(), IPPROTO_IP, IP_MULTICAST_LOOP, 0);
        }
    }

    if (conflict.unicast || conflict.group) conflicts_.push_back(conflict);
    if (!unicast.valid() && !group.valid()) return nullptr;
    return std::make_unique<LinuxReceiveSocket>(std::move(unicast), std::move(group));
}

}  // namespace lumiscan::platform
