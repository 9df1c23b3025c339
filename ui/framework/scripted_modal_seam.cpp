// SPDX-License-Identifier: MIT
#include "ui/framework/scripted_modal_seam.h"

#include "ui/framework/dialog.h"
#include "ui/framework/push_button.h"
#include "ui/framework/standard_ids.h"

namespace lumiscan::ui {

void ScriptedModalSeam::answerDialog(int templateId, DialogAnswer answer) {
    answers_[templateId].push_back(std::move(answer));
}

void ScriptedModalSeam::onMessageBox(std::function<void(const MessageBoxRecord&)> observer) {
    observer_ = std::move(observer);
}

std::size_t ScriptedModalSeam::unusedAnswers() const {
    std::size_t count = 0;
    for (const auto& [id, queue] : answers_) {
        count += queue.size();
    }
    return count;
}

void ScriptedModalSeam::clearRecords() {
    messageBoxes_.clear();
    openedDialogs_.clear();
}

ScriptedModalSeam::DialogAnswer ScriptedModalSeam::pressButton(int buttonId) {
    return [buttonId](Dialog& dialog) {
        if (Control* control = dialog.findControl(buttonId)) {
            if (auto* button = dynamic_cast<PushButton*>(control)) {
                button->click();
                return;
            }
        }
        // No such button: the command the dialog manager would send.
        dialog.handleCommand(buttonId);
    };
}

void ScriptedModalSeam::dialogOpened(Dialog& dialog) {
    openedDialogs_.push_back(dialog.templateId());
    auto found = answers_.find(dialog.templateId());
    if (found == answers_.end() || found->second.empty()) {
        return;
    }
    DialogAnswer answer = std::move(found->second.front());
    found->second.pop_front();
    answer(dialog);
}

std::optional<int> ScriptedModalSeam::messageBox(const MessageBoxRequest& request) {
    MessageBoxRecord record{request.text, request.caption, request.icon,
                            request.owner != nullptr ? request.owner->templateId() : 0};
    messageBoxes_.push_back(record);
    if (observer_) {
        observer_(record);
    }
    return kIdOk;
}

}  // namespace lumiscan::ui
