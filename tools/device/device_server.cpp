// SPDX-License-Identifier: MIT
#include "tools/device/device_server.h"

#include <algorithm>
#include <cerrno>
#include <set>

#include <net/if.h>
#include <poll.h>
#include <unistd.h>

namespace lumiscan::device {

namespace {

std::vector<unsigned> uniqueIndexes(const std::vector<DeviceInterface>& interfaces) {
    std::vector<unsigned> indexes;
    for (const auto& item : interfaces) {
        if (std::find(indexes.begin(), indexes.end(), item.index) == indexes.end()) indexes.push_back(item.index);
    }
    return indexes;
}

}  // namespace

DeviceServer::DeviceServer(const DeviceOptions& options, std::vector<DeviceInterface> interfaces, DeviceState initial,
                           RequestLog& log)
    : options_(options),
      interfaces_(std::move(interfaces)),
      log_(log),
      device_(options, std::move(initial)),
      socket_(uniqueIndexes(interfaces_)) {
    if (options_.faults.flood)
        flooder_.emplace(*options_.faults.flood, device_.state().address, device_.state().identity);
}

std::string DeviceServer::interfaceName(unsigned index) const {
    char name[IF_NAMESIZE] = {};
    if (if_indextoname(index, name)) return name;
    return std::to_string(index);
}

void DeviceServer::handle(const ReceivedDatagram& datagram) {
    auto request = wire::parseRequest(datagram.bytes);
    RequestLog::Fields fields = {
        {"source", RequestLog::address(datagram.source)},
        {"port", std::to_string(datagram.sourcePort)},
        {"interface", RequestLog::text(interfaceName(datagram.interfaceIndex))},
        {"length", std::to_string(datagram.bytes.size())},
        {"bytes", RequestLog::hex(datagram.bytes)},
    };
    if (!request) {
        // Replies of other boxes on the group land here too.
        fields.emplace_back("note", RequestLog::text("not a request"));
        log_.write("request", fields);
        return;
    }
    DeviceResponse response = device_.respond(*request);
    if (response.kind) fields.emplace_back("kind", RequestLog::text(requestKindName(*response.kind)));
    if (!response.note.empty()) fields.emplace_back("note", RequestLog::text(response.note));
    log_.write("request", fields);
    // A hostile neighbour floods whoever asks, whichever box was asked.
    if (flooder_ && response.kind) startFlood(*request, *response.kind, datagram);

    const auto due = Clock::now() + options_.replyDelay;
    for (std::size_t i = 0; i < response.replies.size(); ++i) {
        PendingReply reply{due, std::move(response.replies[i]), datagram.source, datagram.interfaceIndex, std::nullopt};
        // The box switches over only once its answer has left.
        if (i + 1 == response.replies.size()) reply.afterSend = response.addressChange;
        schedule(std::move(reply));
    }
    if (response.replies.empty() && response.addressChange) applyAddressChange(*response.addressChange);
}

void DeviceServer::schedule(PendingReply reply) {
    auto at = std::upper_bound(pending_.begin(), pending_.end(), reply.due,
                               [](Clock::time_point due, const PendingReply& p) { return due < p.due; });
    pending_.insert(at, std::move(reply));
}

void DeviceServer::sendDue() {
    const auto now = Clock::now();
    while (!pending_.empty() && pending_.front().due <= now) {
        PendingReply reply = std::move(pending_.front());
        pending_.erase(pending_.begin());
        send(reply);
        if (reply.afterSend) applyAddressChange(*reply.afterSend);
    }
}

void DeviceServer::send(const PendingReply& reply) {
    std::string error;
    bool sent = false;
    std::string destination;
    if (options_.replyRoute == ReplyRoute::Group) {
        destination = wire::addressText(wire::kGroup);
        sent = socket_.sendToGroup(reply.datagram, reply.interfaceIndex, error);
    } else {
        destination = wire::addressText(reply.sender);
        sent = socket_.sendTo(reply.datagram, reply.sender, error);
    }
    RequestLog::Fields fields = {
        {"destination", RequestLog::text(destination)},
        {"port", std::to_string(wire::kPort)},
        {"interface", RequestLog::text(interfaceName(reply.interfaceIndex))},
        {"length", std::to_string(reply.datagram.size())},
        {"bytes", RequestLog::hex(reply.datagram)},
    };
    if (!sent) fields.emplace_back("error", RequestLog::text(error));
    log_.write("reply", fields);
}

void DeviceServer::startFlood(const wire::ParsedRequest& request, RequestKind kind, const ReceivedDatagram& datagram) {
    if (flooder_->active()) {
        flooder_->follow(request);
        return;
    }
    if (!flooder_->trigger(request, kind, Clock::now())) return;
    floodTarget_ = datagram.source;
    floodInterface_ = datagram.interfaceIndex;
    floodSendFailures_ = 0;
    floodError_.clear();
    const FloodPlan& plan = *options_.faults.flood;
    log_.write("flood", {{"trigger", RequestLog::text(requestKindName(kind))},
                         {"target", RequestLog::address(floodTarget_)},
                         {"per_ms", std::to_string(plan.perMillisecond)},
                         {"max_ms", std::to_string(plan.duration.count())},
                         {"max_count", std::to_string(plan.maxCount)}});
}

void DeviceServer::sendFlood() {
    if (!flooder_ || !flooder_->active()) return;
    for (const auto& datagram : flooder_->due(Clock::now())) {
        std::string error;
        const bool sent = options_.replyRoute == ReplyRoute::Group
                              ? socket_.sendToGroup(datagram, floodInterface_, error)
                              : socket_.sendTo(datagram, floodTarget_, error);
        if (!sent) {
            ++floodSendFailures_;
            floodError_ = error;
        }
    }
    // One line per flood, not per datagram: the log stays readable.
    if (!flooder_->active()) {
        RequestLog::Fields fields = {{"sent", std::to_string(flooder_->sent() - floodSendFailures_)},
                                     {"failed", std::to_string(floodSendFailures_)}};
        if (!floodError_.empty()) fields.emplace_back("error", RequestLog::text(floodError_));
        log_.write("flood-end", fields);
    }
}

void DeviceServer::applyAddressChange(const AddressChange& change) {
    RequestLog::Fields fields = {
        {"from", RequestLog::address(change.from)},
        {"to", RequestLog::address(change.to)},
    };
    if (options_.moveInterfaceAddress) {
        std::string outcome;
        const bool moved = mover_.move(change, outcome);
        fields.emplace_back("interface_moved", moved ? "true" : "false");
        fields.emplace_back("note", RequestLog::text(outcome));
    } else {
        fields.emplace_back("interface_moved", "false");
    }
    log_.write("address", fields);
}

int DeviceServer::run(const sigset_t& waitMask, const volatile std::sig_atomic_t& stopRequested) {
    const std::optional<Clock::time_point> deadline =
        options_.exitAfter ? std::optional(Clock::now() + *options_.exitAfter) : std::nullopt;
    RequestLog::Fields start = {
        {"name", RequestLog::text(options_.name)},
        {"address", RequestLog::address(device_.state().address)},
        {"pid", std::to_string(::getpid())},
    };
    log_.write("start", start);
    while (!stopRequested) {
        std::optional<Clock::time_point> wake;
        if (!pending_.empty()) wake = pending_.front().due;
        if (auto flood = flooder_ ? flooder_->nextDue() : std::nullopt; flood && (!wake || *flood < *wake))
            wake = flood;
        if (deadline && (!wake || *deadline < *wake)) wake = deadline;
        timespec timeout{};
        timespec* timeoutPtr = nullptr;
        if (wake) {
            auto left = std::max(Clock::duration::zero(), *wake - Clock::now());
            auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            timeout.tv_sec = static_cast<time_t>(ns / 1000000000);
            timeout.tv_nsec = static_cast<long>(ns % 1000000000);
            timeoutPtr = &timeout;
        }
        pollfd watch{socket_.descriptor(), POLLIN, 0};
        int ready = ::ppoll(&watch, 1, timeoutPtr, &waitMask);
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0 && (watch.revents & POLLIN)) {
            while (auto datagram = socket_.receive()) handle(*datagram);
        }
        sendDue();
        sendFlood();
        if (deadline && Clock::now() >= *deadline) {
            log_.write("stop", {{"reason", RequestLog::text("exit-after")}});
            return 0;
        }
    }
    log_.write("stop", {{"reason", RequestLog::text("signal")}});
    return 0;
}

}  // namespace lumiscan::device
