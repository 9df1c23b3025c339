// SPDX-License-Identifier: MIT
#include "ui/framework/dialog_environment.h"

#include <algorithm>

#include "ui/framework/dialog.h"

namespace lumiscan::ui {

DialogEnvironment::DialogEnvironment(WindowSystem& windowSystem, const ResourceBundle& resources,
                                     platform::Clock& clock)
    : windowSystem_(windowSystem), resources_(resources), clock_(clock) {}

void DialogEnvironment::setApplicationIcon(int iconId) {
    windowSystem_.setApplicationIcon(resources_.findIconPng(iconId));
}

std::chrono::milliseconds DialogEnvironment::timerPeriod(std::chrono::milliseconds nominal) const {
    const auto scaled = nominal / timerSpeedup_;
    return std::max(scaled, std::chrono::milliseconds(1));
}

std::string DialogEnvironment::applicationName() const { return windowSystem_.applicationName(); }

int DialogEnvironment::messageBox(std::string_view text, std::string_view caption, MessageBoxIcon icon, Dialog* owner) {
    MessageBoxRequest request{std::string(text), caption.empty() ? applicationName() : std::string(caption), icon,
                              owner};
    if (seam_ != nullptr) {
        if (std::optional<int> answer = seam_->messageBox(request)) {
            return *answer;
        }
    }
    return windowSystem_.showMessageBox(request, colors_);
}

Dialog* DialogEnvironment::activeModalDialog() const {
    for (auto it = modalStack_.rbegin(); it != modalStack_.rend(); ++it) {
        if (!(*it)->hasEnded()) {
            return *it;
        }
    }
    return nullptr;
}

void DialogEnvironment::enterModal(Dialog& dialog) { modalStack_.push_back(&dialog); }

void DialogEnvironment::leaveModal(Dialog& dialog) {
    auto found = std::find(modalStack_.begin(), modalStack_.end(), &dialog);
    if (found != modalStack_.end()) {
        modalStack_.erase(found);
    }
}

}  // namespace lumiscan::ui
