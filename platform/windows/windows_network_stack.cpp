// SPDX-License-Identifier: MIT
#include "platform/windows/windows_network_stack.h"

// winsock2.h must come before windows.h, which iphlpapi.h pulls in.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include <cstring>

namespace lumiscan::platform {

namespace {

// The table of the protocol never holds more entries than this.
constexpr std::size_t kMaxLocalAddresses = 8;

class Socket {
public:
    Socket() = default;
    explicit Socket(SOCKET s) : s_(s) {}
    Socket(Socket&& other) noexcept : s_(other.s_) { other.s_ = INVALID_SOCKET; }
    Socket& operator=(Socket&& other) noexcept {
        if (this != &other) {
            reset();
            s_ = other.s_;
            other.s_ = INVALID_SOCKET;
        }
        return *this;
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() { reset(); }
    void reset() {
        if (s_ != INVALID_SOCKET) ::closesocket(s_);
        s_ = INVALID_SOCKET;
    }
    [[nodiscard]] SOCKET get() const { return s_; }
    [[nodiscard]] bool valid() const { return s_ != INVALID_SOCKET; }

private:
    SOCKET s_ = INVALID_SOCKET;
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

// A prefix length beyond 32 is no IPv4 subnet: the netmask stays unknown.
std::array<std::uint8_t, 4> netmaskOfPrefix(unsigned prefixLength) {
    if (prefixLength == 0 || prefixLength > 32) return {};
    const std::uint32_t mask = ~std::uint32_t{0} << (32 - prefixLength);
    return {static_cast<std::uint8_t>(mask >> 24), static_cast<std::uint8_t>(mask >> 16),
            static_cast<std::uint8_t>(mask >> 8), static_cast<std::uint8_t>(mask)};
}

// The older releases passed these flags as one byte, which Windows takes
// too; a full BOOL is what its documentation asks for and what Wine passes
// on to the Linux kernel unchanged.
bool setFlagOption(SOCKET s, int level, int name, BOOL value) {
    return ::setsockopt(s, level, name, reinterpret_cast<const char*>(&value), sizeof value) == 0;
}

class WindowsSendSocket final : public SendSocket {
public:
    explicit WindowsSendSocket(Socket s) : s_(std::move(s)) {}

    bool setMulticastInterface(const LocalAddress& address) override {
        in_addr a = toInAddr(address.octets);
        return ::setsockopt(s_.get(), IPPROTO_IP, IP_MULTICAST_IF, reinterpret_cast<const char*>(&a), sizeof a) == 0;
    }

    bool sendToGroup(std::span<const std::uint8_t> datagram) override {
        sockaddr_in to = socketAddress(kProtocolGroup, kProtocolPort);
        int n = ::sendto(s_.get(), reinterpret_cast<const char*>(datagram.data()), static_cast<int>(datagram.size()), 0,
                         reinterpret_cast<const sockaddr*>(&to), sizeof to);
        return n == static_cast<int>(datagram.size());
    }

private:
    Socket s_;
};

class WindowsReceiveSocket final : public ReceiveSocket {
public:
    explicit WindowsReceiveSocket(Socket s) : s_(std::move(s)) {}

    bool waitReadable(std::chrono::microseconds timeout) override {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(s_.get(), &readable);
        timeval tv{};
        tv.tv_sec = static_cast<long>(timeout.count() / 1000000);
        tv.tv_usec = static_cast<long>(timeout.count() % 1000000);
        // The first argument is ignored by Windows Sockets.
        return ::select(0, &readable, nullptr, nullptr, &tv) > 0;
    }

    std::optional<std::size_t> read(std::span<std::uint8_t> buffer) override {
        int got = ::recv(s_.get(), reinterpret_cast<char*>(buffer.data()), static_cast<int>(buffer.size()), 0);
        // A datagram larger than the buffer arrives cut, which Windows reports
        // as WSAEMSGSIZE with the buffer filled: the caller gets what fits.
        if (got == SOCKET_ERROR) {
            if (::WSAGetLastError() == WSAEMSGSIZE) return buffer.size();
            return std::nullopt;
        }
        return static_cast<std::size_t>(got);
    }

private:
    Socket s_;
};

}  // namespace

WindowsNetworkStack::~WindowsNetworkStack() { stop(); }

bool WindowsNetworkStack::start() {
    if (started_) return true;
    WSADATA data{};
    // Version 1.1 is what the protocol was written against; every Windows
    // answers it, and nothing newer is used.
    if (::WSAStartup(MAKEWORD(1, 1), &data) != 0) return false;
    started_ = true;
    return true;
}

void WindowsNetworkStack::stop() {
    if (!started_) return;
    ::WSACleanup();
    started_ = false;
}

std::vector<LocalAddress> WindowsNetworkStack::localAddresses() {
    std::vector<LocalAddress> result;
    ULONG size = 16 * 1024;
    std::vector<unsigned char> storage;
    ULONG rc = ERROR_BUFFER_OVERFLOW;
    // The list can grow between the two calls; a few tries settle it.
    for (int attempt = 0; attempt < 4 && rc == ERROR_BUFFER_OVERFLOW; ++attempt) {
        storage.resize(size);
        rc = ::GetAdaptersAddresses(AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
                                    nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(storage.data()), &size);
    }
    if (rc != NO_ERROR) return result;
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(storage.data()); adapter; adapter = adapter->Next) {
        if (adapter->OperStatus != IfOperStatusUp) continue;
        if (adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK) continue;
        if (adapter->Flags & IP_ADAPTER_NO_MULTICAST) continue;
        for (auto* unicast = adapter->FirstUnicastAddress; unicast; unicast = unicast->Next) {
            const sockaddr* sa = unicast->Address.lpSockaddr;
            if (!sa || sa->sa_family != AF_INET) continue;
            LocalAddress address;
            const auto* sin = reinterpret_cast<const sockaddr_in*>(sa);
            std::memcpy(address.octets.data(), &sin->sin_addr.s_addr, 4);
            if (address.octets[0] == 127) continue;
            // Discovery listens on addresses of different LANs at the same
            // time; without the netmask every adapter would count as one LAN
            // with all the others and be asked one after another.
            address.netmask = netmaskOfPrefix(unicast->OnLinkPrefixLength);
            address.interfaceIndex = adapter->IfIndex;
            address.interfaceName = adapter->AdapterName ? adapter->AdapterName : "";
            result.push_back(address);
            if (result.size() == kMaxLocalAddresses) return result;
        }
    }
    return result;
}

std::unique_ptr<SendSocket> WindowsNetworkStack::openSendSocket(const LocalAddress&) {
    Socket s(::socket(AF_INET, SOCK_DGRAM, 0));
    if (!s.valid()) return nullptr;
    // Our own requests must not come back to our receive sockets.
    setFlagOption(s.get(), IPPROTO_IP, IP_MULTICAST_LOOP, FALSE);
    return std::make_unique<WindowsSendSocket>(std::move(s));
}

std::unique_ptr<ReceiveSocket> WindowsNetworkStack::openReceiveSocket(const LocalAddress& address) {
    Socket s(::socket(AF_INET, SOCK_DGRAM, 0));
    if (!s.valid()) return nullptr;
    setFlagOption(s.get(), SOL_SOCKET, SO_REUSEADDR, TRUE);
    sockaddr_in local = socketAddress(address.octets, kProtocolPort);
    if (::bind(s.get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        const int error = ::WSAGetLastError();
        if (error == WSAEADDRINUSE || error == WSAEACCES) conflicts_.push_back({address, true, true});
        return nullptr;
    }
    ip_mreq join{};
    join.imr_multiaddr = toInAddr(kProtocolGroup);
    join.imr_interface = toInAddr(address.octets);
    ::setsockopt(s.get(), IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&join), sizeof join);
    setFlagOption(s.get(), IPPROTO_IP, IP_MULTICAST_LOOP, FALSE);
    return std::make_unique<WindowsReceiveSocket>(std::move(s));
}

}  // namespace lumiscan::platform
