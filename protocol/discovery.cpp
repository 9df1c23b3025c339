// SPDX-License-Identifier: MIT
#include "protocol/discovery.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "protocol/shared_lans.h"

namespace lumiscan {

namespace {
constexpr int kCyclesPerEntry = 32;
constexpr std::chrono::milliseconds kSendPause{50};
constexpr std::chrono::milliseconds kCyclePause{20};
// Failed reads do not count as cycles; this keeps a socket in an error
// state from holding discovery beyond twice its nominal time per entry.
constexpr std::chrono::milliseconds kEntryBound{2 * (100 + 32 * 10 + 31 * 20)};
// How much shorter than its length a pause may be to make up for the
// lateness of the waits and wake-ups before it. A machine that stalls for
// longer does not get its pauses skipped: the entry then simply ends later.
constexpr std::chrono::milliseconds kMostMadeUp{1};

// An entry's steps follow one schedule of nominal times: a pause ends where
// the schedule says, not a full pause after a late wake-up, so the lateness
// of the 64 sleeps and waits of an entry does not add up to its length.
class EntrySchedule {
public:
    explicit EntrySchedule(platform::Clock& clock) : clock_(clock), due_(clock.now()) {}

    void pause(std::chrono::milliseconds length) {
        due_ = std::max(due_ + length, clock_.now() + length - kMostMadeUp);
        clock_.sleepUntil(due_);
    }
    // A wait that found nothing took its nominal length; one that found a
    // datagram took as long as it did.
    void waited(std::chrono::microseconds nominal) { due_ += nominal; }
    void waitedUntilNow(platform::Clock::TimePoint waitStart) { due_ += clock_.now() - waitStart; }

private:
    platform::Clock& clock_;
    platform::Clock::TimePoint due_;
};

// The replies entry i took, in the order its receive socket read them.
// Nothing here touches another entry's sockets, so the entries can listen
// at the same time.
std::vector<wire::DiscoveryReply> listenOnEntry(NetworkLayer& network, int i, wire::ByteView request,
                                                std::uint8_t firstFilter, std::uint8_t secondFilter) {
    auto& clock = network.clock();
    std::vector<wire::DiscoveryReply> taken;
    wire::Bytes datagram;
    const auto bound = clock.now() + kEntryBound;
    EntrySchedule schedule(clock);

    network.sendToGroup(i, request);
    schedule.pause(kSendPause);
    network.sendToGroup(i, request);
    schedule.pause(kSendPause);

    int counted = 0;
    while (counted < kCyclesPerEntry && clock.now() < bound) {
        const auto waitStart = clock.now();
        auto poll = network.pollOnce(i, NetworkLayer::kCycleWait, datagram);
        if (poll == NetworkLayer::Poll::Nothing) {
            schedule.waited(NetworkLayer::kCycleWait);
        } else {
            schedule.waitedUntilNow(waitStart);
        }
        if (poll == NetworkLayer::Poll::ReadFailed) continue;
        if (poll == NetworkLayer::Poll::Datagram) {
            wire::DiscoveryReply reply;
            if (acceptDiscoveryReply(datagram, network.clientId(), firstFilter, secondFilter, reply))
                taken.push_back(std::move(reply));
        }
        if (++counted < kCyclesPerEntry) schedule.pause(kCyclePause);
    }
    return taken;
}

// Entries that cannot hear each other's replies listen at the same time,
// each group on a thread of its own; the entries of one group (one LAN)
// listen one after another, as each must read only what it read alone. A
// group whose thread cannot be started listens on the calling thread,
// beside the others.
std::vector<std::vector<wire::DiscoveryReply>> listenOnEveryEntry(NetworkLayer& network, wire::ByteView request,
                                                                  std::uint8_t firstFilter, std::uint8_t secondFilter) {
    const auto groups = groupEntriesByLan(network.interfaceTable());
    std::vector<std::vector<wire::DiscoveryReply>> heard(
        static_cast<std::size_t>(network.interfaceTable().interfaceCount()));
    const auto listenInTurn = [&](const std::vector<int>& group) {
        for (int i : group)
            heard[static_cast<std::size_t>(i)] = listenOnEntry(network, i, request, firstFilter, secondFilter);
    };
    if (groups.size() == 1) {
        listenInTurn(groups[0]);
        return heard;
    }

    auto& clock = network.clock();
    const int lanes = static_cast<int>(groups.size());
    std::vector<std::exception_ptr> failures(groups.size());
    const auto listen = [&](int lane) {
        const auto at = static_cast<std::size_t>(lane);
        try {
            clock.runInLane(lane, [&] { listenInTurn(groups[at]); });
        } catch (...) {
            failures[at] = std::current_exception();
        }
    };

    clock.beginLanes(lanes);
    std::vector<std::thread> threads;
    std::vector<int> here;
    threads.reserve(groups.size());
    for (int lane = 0; lane < lanes; ++lane) {
        try {
            threads.emplace_back(listen, lane);
        } catch (const std::system_error&) {
            here.push_back(lane);
        }
    }
    for (int lane : here) listen(lane);
    for (auto& thread : threads) thread.join();
    clock.endLanes();

    for (const auto& failure : failures)
        if (failure) std::rethrow_exception(failure);
    return heard;
}

}  // namespace

bool acceptDiscoveryReply(wire::ByteView datagram, const wire::ClientId& client, std::uint8_t firstFilter,
                          std::uint8_t secondFilter, wire::DiscoveryReply& reply) {
    if (!wire::hasOpcode(datagram, wire::kDiscoveryReply) && !wire::hasOpcode(datagram, wire::kExtendedDiscoveryReply))
        return false;
    if (!wire::echoesClientId(datagram, client)) return false;
    auto parsed = wire::parseDiscoveryReply(datagram);
    if (!parsed) return false;
    if (parsed->extended) {
        if (firstFilter != 0 && parsed->typeByte1 != firstFilter) return false;
        if (secondFilter != 0 && parsed->typeByte2 != secondFilter) return false;
    }
    reply = std::move(*parsed);
    return true;
}

void discoverDevices(NetworkLayer& network, DeviceList& devices, std::uint8_t firstFilter, std::uint8_t secondFilter) {
    devices.clearDeviceList();
    if (network.interfaceTable().interfaceCount() == 0) return;
    const wire::Bytes request = wire::buildDiscoveryRequest(network.clientId());
    // Held on this thread around every lane: 32 waits of 10 ms and pauses
    // of 20 ms per entry, each rounded up to a coarse system tick otherwise.
    const platform::Clock::FineWaits fineWaits(network.clock());
    const auto heard = listenOnEveryEntry(network, request, firstFilter, secondFilter);

    // Entry by entry, each in the order it read its replies: the list the
    // entries would have made listening one after another, the first reply
    // per address winning.
    for (std::size_t i = 0; i < heard.size(); ++i) {
        for (const auto& reply : heard[i]) {
            if (devices.containsDevice(reply.ip)) continue;
            const char flag[2] = {reply.dhcpFlag, '\0'};
            if (devices.appendDevice(reply.name, reply.ip, reply.netmask, reply.gateway, flag, reply.deviceId,
                                     static_cast<int>(i)))
                if (DeviceRecord* record = devices.findDevice(reply.ip)) record->extendedReply = reply.extended;
        }
    }
}

}  // namespace lumiscan
