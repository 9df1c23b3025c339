// SPDX-License-Identifier: MIT
#include "tests/gui/probe_dialog.h"

namespace lumiscan::ui::testing {

bool ProbeDialog::OnInitDialog() {
    hooks.push_back("init");
    return onInit ? onInit(*this) : Dialog::OnInitDialog();
}

void ProbeDialog::OnOK() {
    hooks.push_back("ok");
    onOk ? onOk(*this) : Dialog::OnOK();
}

void ProbeDialog::OnCancel() {
    hooks.push_back("cancel");
    onCancel ? onCancel(*this) : Dialog::OnCancel();
}

void ProbeDialog::OnClose() {
    hooks.push_back("close");
    onClose ? onClose(*this) : Dialog::OnClose();
}

void ProbeDialog::OnTimer(int timerId) {
    hooks.push_back("timer " + std::to_string(timerId));
    if (onTimer) {
        onTimer(*this, timerId);
    }
}

void ProbeDialog::OnPaintRefresh() {
    ++paintRefreshes;
    if (onPaintRefresh) {
        onPaintRefresh(*this);
    }
}

void ProbeDialog::OnSysCommand(int commandId) {
    hooks.push_back("syscommand " + std::to_string(commandId));
    onSysCommand ? onSysCommand(*this, commandId) : Dialog::OnSysCommand(commandId);
}

const MessageMap& ProbeDialog::messageMap() const {
    static const MessageMap map = MessageMap::of<ProbeDialog>({
        {kActButton, ControlEvent::ButtonClicked, &ProbeDialog::OnAct},
        {kProbeList, ControlEvent::ListClicked, &ProbeDialog::OnListClick},
        {kProbeCombo, ControlEvent::SelectionChanged, &ProbeDialog::OnComboChange},
        {kProbeEdit, ControlEvent::TextChanged, &ProbeDialog::OnEditChange},
    });
    return map;
}

void ProbeDialog::OnAct(Notification& notification) {
    notifications.push_back(notification);
    if (onAct) {
        onAct(*this);
    }
}

void ProbeDialog::OnListClick(Notification& notification) {
    notification.result = 0;
    notifications.push_back(notification);
}

void ProbeDialog::OnComboChange(Notification& notification) { notifications.push_back(notification); }

void ProbeDialog::OnEditChange(Notification& notification) { notifications.push_back(notification); }

}  // namespace lumiscan::ui::testing
