// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/gui/gui_test_environment.h"
#include "ui/framework/dialog.h"

namespace lumiscan::ui::testing {

// A dialog whose hooks a test fills in, and which records what reached it.
// Without a hook the framework's default runs. Its message map sends the
// probe template's Act button, list and combo box to the recorder.
class ProbeDialog : public Dialog {
public:
    ProbeDialog(DialogEnvironment& environment, int templateId = kProbeTemplate) : Dialog(environment, templateId) {}

    std::function<bool(ProbeDialog&)> onInit;
    std::function<void(ProbeDialog&)> onOk;
    std::function<void(ProbeDialog&)> onCancel;
    std::function<void(ProbeDialog&)> onClose;
    std::function<void(ProbeDialog&, int)> onTimer;
    std::function<void(ProbeDialog&)> onPaintRefresh;
    std::function<void(ProbeDialog&, int)> onSysCommand;
    std::function<void(ProbeDialog&)> onAct;

    std::vector<Notification> notifications;
    std::vector<std::string> hooks;  // "ok", "cancel", "close", "timer 1", ...
    int paintRefreshes = 0;

    // The defaults, for hooks that want to go on to them.
    void defaultOk() { Dialog::OnOK(); }
    void defaultCancel() { Dialog::OnCancel(); }
    void defaultClose() { Dialog::OnClose(); }
    void defaultSysCommand(int id) { Dialog::OnSysCommand(id); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;
    void OnTimer(int timerId) override;
    void OnPaintRefresh() override;
    void OnSysCommand(int commandId) override;
    const MessageMap& messageMap() const override;

private:
    void OnAct(Notification& notification);
    void OnListClick(Notification& notification);
    void OnComboChange(Notification& notification);
    void OnEditChange(Notification& notification);
};

}  // namespace lumiscan::ui::testing
