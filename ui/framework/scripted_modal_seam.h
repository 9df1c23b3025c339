// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/framework/message_box_icon.h"
#include "ui/framework/modal_seam.h"

namespace lumiscan::ui {

// A ModalSeam for tests: records every message box instead of showing it
// (and answers OK), and lets a test act in a dialog as soon as it is open:
//
//   seam.answerDialog(kLoginDialog, [](Dialog& login) {
//       login.edit(1017).setText("secret");
//       login.pushButton(kIdOk).click();
//   });
//
// Answers are used once, in the order they were given, per template id. A
// dialog without an answer runs its own modal loop (its timers end it).
class ScriptedModalSeam final : public ModalSeam {
public:
    using DialogAnswer = std::function<void(Dialog&)>;

    struct MessageBoxRecord {
        std::string text;
        std::string caption;
        MessageBoxIcon icon = MessageBoxIcon::None;
        int ownerTemplateId = 0;  // 0 without owner
    };

    void answerDialog(int templateId, DialogAnswer answer);
    // Runs for each message box as it comes, while the program waits on it.
    void onMessageBox(std::function<void(const MessageBoxRecord&)> observer);

    const std::vector<MessageBoxRecord>& messageBoxes() const { return messageBoxes_; }
    // Template ids of the dialogs that reached their modal loop, in order.
    const std::vector<int>& openedDialogs() const { return openedDialogs_; }
    std::size_t unusedAnswers() const;
    void clearRecords();

    // An answer that presses the button with this id (kIdOk, kIdCancel...).
    static DialogAnswer pressButton(int buttonId);

    void dialogOpened(Dialog& dialog) override;
    std::optional<int> messageBox(const MessageBoxRequest& request) override;

private:
    std::map<int, std::deque<DialogAnswer>> answers_;
    std::function<void(const MessageBoxRecord&)> observer_;
    std::vector<MessageBoxRecord> messageBoxes_;
    std::vector<int> openedDialogs_;
};

}  // namespace lumiscan::ui
