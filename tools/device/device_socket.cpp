// SPDX-License-Identifier: MIT
#include "tools/device/device_socket.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lumiscan::device {

namespace {

sockaddr_in endpoint(const Octets& address, std::uint16_t port) {
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    std::memcpy(&out.sin_addr, address.data(), 4);
    return out;
}

Octets groupOctets() { return {wire::kGroup[0], wire::kGroup[1], wire::kGroup[2], wire::kGroup[3]}; }

}  // namespace

DeviceSocket::DeviceSocket(const std::vector<unsigned>& interfaceIndexes) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error(std::string("cannot open a UDP socket: ") + std::strerror(errno));
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The arrival interface decides where a group reply leaves.
    ::setsockopt(fd_, IPPROTO_IP, IP_PKTINFO, &one, sizeof one);
    unsigned char loop = 0;
    ::setsockopt(fd_, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
    sockaddr_in any = endpoint({0, 0, 0, 0}, wire::kPort);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        std::string reason = std::strerror(errno);
        ::close(fd_);
        throw std::runtime_error("cannot bind UDP port " + std::to_string(wire::kPort) + ": " + reason +
                                 "; is another program holding it in this namespace?");
    }
    for (unsigned index : interfaceIndexes) {
        // Joined by interface index, so the membership outlives an address move.
        ip_mreqn membership{};
        const Octets group = groupOctets();
        std::memcpy(&membership.imr_multiaddr, group.data(), 4);
        membership.imr_ifindex = static_cast<int>(index);
        if (::setsockopt(fd_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0) {
            std::string reason = std::strerror(errno);
            ::close(fd_);
            throw std::runtime_error("cannot join 224.0.0.1 on interface " + std::to_string(index) + ": " + reason);
        }
    }
}

DeviceSocket::~DeviceSocket() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<ReceivedDatagram> DeviceSocket::receive() {
    ReceivedDatagram datagram;
    datagram.bytes.resize(65536);
    sockaddr_in from{};
    iovec io{datagram.bytes.data(), datagram.bytes.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t n = ::recvmsg(fd_, &message, MSG_DONTWAIT);
    if (n < 0) return std::nullopt;
    datagram.bytes.resize(static_cast<std::size_t>(n));
    std::memcpy(datagram.source.data(), &from.sin_addr, 4);
    datagram.sourcePort = ntohs(from.sin_port);
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
            in_pktinfo info{};
            std::memcpy(&info, CMSG_DATA(c), sizeof info);
            datagram.interfaceIndex = static_cast<unsigned>(info.ipi_ifindex);
        }
    }
    return datagram;
}

bool DeviceSocket::sendToGroup(const wire::Bytes& datagram, unsigned interfaceIndex, std::string& error) {
    ip_mreqn via{};
    via.imr_ifindex = static_cast<int>(interfaceIndex);
    if (::setsockopt(fd_, IPPROTO_IP, IP_MULTICAST_IF, &via, sizeof via) != 0) {
        error = std::string("IP_MULTICAST_IF: ") + std::strerror(errno);
        return false;
    }
    sockaddr_in to = endpoint(groupOctets(), wire::kPort);
    if (::sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

bool DeviceSocket::sendTo(const wire::Bytes& datagram, const Octets& address, std::string& error) {
    sockaddr_in to = endpoint(address, wire::kPort);
    if (::sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace lumiscan::device
