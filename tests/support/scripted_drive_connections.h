// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/drive_connections.h"

namespace lumiscan::testing {

// Drive connections whose add attempts succeed or fail in a scripted
// order, writing each call into the test's timeline.
class ScriptedDriveConnections final : public platform::DriveConnections {
public:
    explicit ScriptedDriveConnections(std::vector<std::string>& timeline) : timeline_(timeline) {}

    std::optional<std::string> connectionOf(char letter) override {
        auto it = remote.find(letter);
        if (it == remote.end()) return std::nullopt;
        return it->second;
    }
    platform::DriveType driveType(char letter) override {
        return remote.count(letter) ? platform::DriveType::Remote : platform::DriveType::NoRootDirectory;
    }
    bool addConnection(char letter, const std::string& remoteName, const std::string& user,
                       const std::string& password) override {
        timeline_.push_back(std::string("add ") + letter + " " + remoteName + " as '" + user + "' '" + password + "'");
        bool ok = attempts < addResults.size() && addResults[attempts];
        ++attempts;
        if (ok) remote[letter] = remoteName;
        return ok;
    }
    bool cancelConnection(char letter) override {
        timeline_.push_back(std::string("cancel ") + letter);
        return remote.erase(letter) != 0;
    }

    [[nodiscard]] platform::ShareProblem lastConnectProblem() const override { return problem; }

    std::vector<bool> addResults;                                   // attempt by attempt; attempts past the end fail
    platform::ShareProblem problem = platform::ShareProblem::None;  // what every failed add reports
    std::size_t attempts = 0;
    std::map<char, std::string> remote;

private:
    std::vector<std::string>& timeline_;
};

}  // namespace lumiscan::testing
