// SPDX-License-Identifier: MIT
#include "ui/framework/dialog.h"

#include <stdexcept>
#include <string>

namespace lumiscan::ui {

namespace {

const DialogTemplate& lookUpTemplate(const DialogEnvironment& environment, int templateId) {
    const DialogTemplate* found = environment.resources().findDialogTemplate(templateId);
    if (found == nullptr) {
        throw std::logic_error("no dialog template " + std::to_string(templateId));
    }
    return *found;
}

}  // namespace

Dialog::Dialog(DialogEnvironment& environment, int templateId)
    : environment_(environment), templateId_(templateId), template_(&lookUpTemplate(environment, templateId)) {}

Dialog::~Dialog() {
    if (liveness_) {
        liveness_->alive = false;
    }
}

int Dialog::doModal() {
    if (window_) {
        throw std::logic_error("dialog " + std::to_string(templateId_) + " is already running");
    }
    ended_ = false;
    result_ = 0;
    liveness_ = std::make_shared<WorkerProgressBar::Liveness>();
    fillStandardSystemMenu();

    Dialog* owner = environment_.activeModalDialog();
    window_ = environment_.windowSystem().createDialogWindow(*this, owner);
    environment_.enterModal(*this);

    struct Cleanup {
        Dialog& dialog;
        ~Cleanup() {
            dialog.liveness_->alive = false;
            dialog.environment_.leaveModal(dialog);
            dialog.window_.reset();
        }
    } cleanup{*this};

    const bool focusFirst = OnInitDialog();
    if (!ended_) {
        window_->show(focusFirst);
        if (ModalSeam* seam = environment_.modalSeam()) {
            seam->dialogOpened(*this);
        }
    }
    if (!ended_) {
        window_->runModalLoop();
    }
    return result_;
}

void Dialog::endDialog(int result) {
    result_ = result;
    if (ended_) {
        return;
    }
    ended_ = true;
    if (liveness_) {
        liveness_->alive = false;
    }
    if (window_) {
        window_->endModalLoop();
    }
}

Control* Dialog::findControl(int controlId) { return window_ ? window_->findControl(controlId) : nullptr; }

template <class T>
T& Dialog::typedControl(int controlId, const char* kind) {
    Control* found = findControl(controlId);
    T* typed = dynamic_cast<T*>(found);
    if (typed == nullptr) {
        throw std::logic_error("dialog " + std::to_string(templateId_) + (found ? " control " : " has no control ") +
                               std::to_string(controlId) + (found ? std::string(" is not a ") + kind : ""));
    }
    return *typed;
}

Control& Dialog::control(int controlId) { return typedControl<Control>(controlId, "control"); }
PushButton& Dialog::pushButton(int controlId) { return typedControl<PushButton>(controlId, "push button"); }
Edit& Dialog::edit(int controlId) { return typedControl<Edit>(controlId, "edit"); }
StaticText& Dialog::staticText(int controlId) { return typedControl<StaticText>(controlId, "static text"); }
ListView& Dialog::listView(int controlId) { return typedControl<ListView>(controlId, "list view"); }
ComboBox& Dialog::comboBox(int controlId) { return typedControl<ComboBox>(controlId, "combo box"); }
IpAddressControl& Dialog::ipAddress(int controlId) {
    return typedControl<IpAddressControl>(controlId, "IP address control");
}
ProgressBar& Dialog::progressBar(int controlId) { return typedControl<ProgressBar>(controlId, "progress bar"); }

std::shared_ptr<WorkerProgressBar> Dialog::progressBarForWorker(int controlId) {
    ProgressBar& bar = progressBar(controlId);
    return std::make_shared<WorkerProgressBar>(environment_.windowSystem().uiThreadInvoker(), liveness_, &bar);
}

void Dialog::setTimer(int timerId, std::chrono::milliseconds period) {
    if (window_) {
        window_->setTimer(timerId, environment_.timerPeriod(period));
    }
}

void Dialog::killTimer(int timerId) {
    if (window_) {
        window_->killTimer(timerId);
    }
}

int Dialog::messageBox(std::string_view text, std::string_view caption, MessageBoxIcon icon) {
    return environment_.messageBox(text, caption, icon, this);
}

void Dialog::startWorkerThread(std::function<void()> body) { environment_.workers().start(std::move(body)); }

SystemMenu* Dialog::systemMenu() {
    return hasStyle(template_->style, DialogStyle::SystemMenu) ? &systemMenu_ : nullptr;
}

void Dialog::fillStandardSystemMenu() {
    systemMenu_.clear();
    if (!hasStyle(template_->style, DialogStyle::SystemMenu)) {
        return;
    }
    if (hasStyle(template_->style, DialogStyle::MinimizeBox)) {
        systemMenu_.appendItem(kMinimizeCommand, "Mi&nimize");
    }
    systemMenu_.appendItem(kCloseCommand, "&Close\tAlt+F4");
}

void Dialog::setCaption(std::string_view caption) {
    if (window_) {
        window_->setCaption(caption);
    }
}

std::string Dialog::caption() const { return window_ ? window_->caption() : template_->caption; }

void Dialog::setIcon(int iconId) {
    if (window_) {
        window_->setIcon(environment_.resources().findIconPng(iconId));
    }
}

void Dialog::minimize() {
    if (window_) {
        window_->minimize();
    }
}

bool Dialog::isMinimized() const { return window_ && window_->isMinimized(); }

void Dialog::handleNotification(Notification& notification) {
    if (const MessageMap::Entry* entry = messageMap().find(notification.controlId, notification.event)) {
        entry->handler(*this, notification);
        return;
    }
    if (notification.event == ControlEvent::ButtonClicked) {
        if (notification.controlId == kIdOk) {
            OnOK();
        } else if (notification.controlId == kIdCancel) {
            OnCancel();
        }
    }
}

void Dialog::handleCommand(int commandId) {
    Notification notification{commandId, ControlEvent::ButtonClicked, -1, 0};
    handleNotification(notification);
}

void Dialog::handleCloseRequest() { OnClose(); }

void Dialog::handleTimer(int timerId) { OnTimer(timerId); }

void Dialog::handlePaintRefresh() { OnPaintRefresh(); }

void Dialog::handleSysCommand(int commandId) { OnSysCommand(commandId); }

bool Dialog::OnInitDialog() { return true; }

void Dialog::OnOK() { endDialog(kIdOk); }

void Dialog::OnCancel() { endDialog(kIdCancel); }

void Dialog::OnClose() { OnCancel(); }

void Dialog::OnTimer(int) {}

void Dialog::OnPaintRefresh() {}

void Dialog::OnSysCommand(int commandId) {
    if (commandId == kCloseCommand) {
        handleCloseRequest();
    } else if (commandId == kMinimizeCommand) {
        minimize();
    }
}

const MessageMap& Dialog::messageMap() const {
    static const MessageMap empty;
    return empty;
}

}  // namespace lumiscan::ui
