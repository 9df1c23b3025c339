// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/connection_tester.h"

namespace lumiscan::testing {

// A connection test that answers only when the test says so, call by call,
// so a test decides exactly when each probe's verdict exists. A call that
// is never answered gives up after a few real seconds with "not reachable",
// so a forgotten answer cannot hang the test run.
class GatedConnectionTester final : public platform::ConnectionTester {
public:
    struct Call {
        std::string address;
        std::uint16_t port = 0;
        std::chrono::milliseconds timeout{0};
    };

    bool acceptsConnection(const std::string& address, std::uint16_t port, std::chrono::milliseconds timeout) override {
        std::unique_lock lock(mutex_);
        const std::size_t index = calls_.size();
        calls_.push_back(Call{address, port, timeout});
        changed_.notify_all();
        changed_.wait_for(lock, kGiveUpAfter, [&] { return answers_.count(index) != 0; });
        auto it = answers_.find(index);
        return it != answers_.end() && it->second;
    }

    // Answers call `index` (0 for the first probe), now or when it comes.
    void answer(std::size_t index, bool reachable) {
        std::lock_guard lock(mutex_);
        answers_[index] = reachable;
        changed_.notify_all();
    }

    // True once `count` calls have come in.
    bool waitForCalls(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kGiveUpAfter, [&] { return calls_.size() >= count; });
    }

    std::vector<Call> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    static constexpr std::chrono::seconds kGiveUpAfter{5};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Call> calls_;
    std::map<std::size_t, bool> answers_;
};

// The same verdict for every call, at once.
class FixedConnectionTester final : public platform::ConnectionTester {
public:
    explicit FixedConnectionTester(bool reachable) : reachable_(reachable) {}
    bool acceptsConnection(const std::string& address, std::uint16_t, std::chrono::milliseconds) override {
        std::lock_guard lock(mutex_);
        addresses.push_back(address);
        return reachable_;
    }
    std::size_t callCount() {
        std::lock_guard lock(mutex_);
        return addresses.size();
    }

    std::vector<std::string> addresses;

private:
    bool reachable_;
    std::mutex mutex_;
};

}  // namespace lumiscan::testing
