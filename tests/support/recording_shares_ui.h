// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/shared_state.h"
#include "shares/drive_mapping.h"

namespace lumiscan::testing {

// The window as Connect, Disconnect and Configuration see it, writing
// every message and seam call into one timeline (shared with a fake drive
// table, so their order can be checked together).
class RecordingSharesUi final : public DriveMappingUi {
public:
    explicit RecordingSharesUi(std::vector<std::string>& timeline) : timeline_(timeline) {}

    void showMessage(std::string_view text, std::string_view caption, MessageIcon icon) override {
        timeline_.push_back("message " + std::string(caption) + "/" + iconName(icon) + ": " + std::string(text));
    }
    void refreshAfterDeviceGone() override { timeline_.push_back("refreshAfterDeviceGone"); }
    std::optional<LoginCredentials> runShareLoginDialog() override {
        timeline_.push_back("login");
        if (!loginAnswer) return std::nullopt;  // Cancel
        LoginCredentials typed;
        typed.user = loginAnswer->first;
        typed.password = loginAnswer->second;
        return typed;
    }
    void mappingsChanged(const std::optional<DeviceRow>& device, HostComparison comparison) override {
        std::string line = "mappingsChanged";
        if (device)
            line += " " + device->name + " " + device->ip +
                    (comparison == HostComparison::Exact ? " exact" : " ignoring case");
        timeline_.push_back(line);
    }

    static std::string iconName(MessageIcon icon) {
        switch (icon) {
            case MessageIcon::Stop: return "stop";
            case MessageIcon::Exclamation: return "exclamation";
            case MessageIcon::Information: return "information";
            case MessageIcon::None: break;
        }
        return "none";
    }

    // What OK in the login dialog returns; nothing: the user cancels.
    std::optional<std::pair<std::string, std::string>> loginAnswer;

private:
    std::vector<std::string>& timeline_;
};

}  // namespace lumiscan::testing
