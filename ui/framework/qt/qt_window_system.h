// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "ui/framework/window_system.h"

class QApplication;

namespace lumiscan::ui::qt {

class QtUiThreadInvoker;

class QtWindowSystem final : public WindowSystem {
public:
    // Uses the application object that exists, or makes one.
    QtWindowSystem(int& argc, char** argv);
    ~QtWindowSystem() override;

    std::unique_ptr<DialogWindow> createDialogWindow(Dialog& dialog, Dialog* owner) override;
    int showMessageBox(const MessageBoxRequest& request, const std::optional<DialogColors>& colors) override;
    std::string applicationName() const override;
    void setApplicationIcon(std::span<const unsigned char> png) override;
    std::shared_ptr<UiThreadInvoker> uiThreadInvoker() override;
    void showEightBitTextsIn(EightBitTexts texts) override;

private:
    std::unique_ptr<QApplication> ownedApplication_;
    std::shared_ptr<QtUiThreadInvoker> invoker_;
};

}  // namespace lumiscan::ui::qt
