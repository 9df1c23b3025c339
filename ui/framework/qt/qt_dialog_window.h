// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <map>
#include <memory>
#include <vector>

#include "ui/framework/dialog_units.h"
#include "ui/framework/dialog_window.h"

class QEventLoop;
class QTimer;
class QWidget;

namespace lumiscan::ui {
class Dialog;
struct ControlTemplate;
}  // namespace lumiscan::ui

namespace lumiscan::ui::qt {

class DialogWidget;

// A dialog's window built from its template: the widgets at the pixel
// rectangles of the template font's base units, the program's colours, the
// focus and stacking order of the template, timers and the modal loop.
class QtDialogWindow final : public DialogWindow {
public:
    QtDialogWindow(Dialog& dialog, QWidget* ownerWindow);
    ~QtDialogWindow() override;

    Control* findControl(int controlId) override;
    void show(bool focusFirstTabStop) override;
    void runModalLoop() override;
    void endModalLoop() override;
    void setTimer(int timerId, std::chrono::milliseconds period) override;
    void killTimer(int timerId) override;
    void setCaption(std::string_view caption) override;
    std::string caption() const override;
    void setIcon(std::span<const unsigned char> png) override;
    void minimize() override;
    bool isMinimized() const override;
    std::optional<PixelRect> controlRect(std::size_t templateIndex) const override;

    DialogWidget* widget() const { return widget_; }
    const DialogUnits& units() const { return units_; }
    // The widget made for a control id, for tests and previews.
    QWidget* controlWidget(int controlId) const;

private:
    void buildControl(const ControlTemplate& control);
    void focusFirstTabStop();

    Dialog& dialog_;
    DialogWidget* widget_;
    DialogUnits units_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::map<int, Control*> byId_;
    std::map<int, QWidget*> widgetsById_;
    std::vector<std::pair<const ControlTemplate*, QWidget*>> created_;
    std::string caption_;
    std::map<int, QPointer<QTimer>> timers_;
    QEventLoop* loop_ = nullptr;
    bool endRequested_ = false;
};

}  // namespace lumiscan::ui::qt
