// SPDX-License-Identifier: MIT
// The test driver over Qt: QTest's key and mouse events on the widgets the
// backend made, the application's own event loop.
#include "tests/gui/qt_gui_backend.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QProgressBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <stdexcept>

#include "tests/gui/gui_backend.h"
#include "ui/framework/qt/dialog_widget.h"
#include "ui/framework/qt/ip_address_widget.h"
#include "ui/framework/qt/qt_ui_thread_invoker.h"
#include "ui/framework/qt/qt_window_system.h"

namespace lumiscan::ui::testing {

qt::QtDialogWindow& qtWindow(Dialog& dialog) {
    auto* window = dynamic_cast<qt::QtDialogWindow*>(dialog.window());
    if (window == nullptr) {
        throw std::logic_error("dialog has no Qt window");
    }
    return *window;
}

QWidget& windowWidget(Dialog& dialog) { return *qtWindow(dialog).widget(); }

QWidget& controlWidget(Dialog& dialog, int controlId) {
    QWidget* widget = qtWindow(dialog).controlWidget(controlId);
    if (widget == nullptr) {
        throw std::logic_error("no widget for control " + std::to_string(controlId));
    }
    return *widget;
}

namespace {

int noArguments = 0;

qt::IpAddressWidget& addressWidget(Dialog& dialog, int addressId) {
    auto* widget = dynamic_cast<qt::IpAddressWidget*>(&controlWidget(dialog, addressId));
    if (widget == nullptr) {
        throw std::logic_error("control " + std::to_string(addressId) + " is no address control");
    }
    return *widget;
}

QTreeView& listWidget(Dialog& dialog, int listId) {
    auto* view = dynamic_cast<QTreeView*>(&controlWidget(dialog, listId));
    if (view == nullptr) {
        throw std::logic_error("control " + std::to_string(listId) + " is no list");
    }
    return *view;
}

QWidget& focusedWidget(Dialog& dialog) {
    QWidget* focused = windowWidget(dialog).focusWidget();
    if (focused == nullptr) {
        throw std::logic_error("nothing in the dialog has the focus");
    }
    return *focused;
}

// The widget a key for `controlId` goes to, the control given the focus
// through the framework first (an address control hands it to a field).
QWidget& keyTarget(Dialog& dialog, int controlId) {
    if (controlId == kWindowItself) {
        return windowWidget(dialog);
    }
    if (controlId != 0 && !dialog.control(controlId).hasFocus()) {
        dialog.control(controlId).setFocus();
    }
    return focusedWidget(dialog);
}

QPoint pointOnRow(QTreeView& view, int row) {
    if (row == kBelowTheRows) {
        return {10, view.viewport()->height() - 3};
    }
    const int column = view.model()->columnCount() > 1 ? 1 : 0;
    return view.visualRect(view.model()->index(row, column)).center();
}

MessageBoxIcon iconOf(QMessageBox::Icon icon) {
    switch (icon) {
        case QMessageBox::Critical: return MessageBoxIcon::Stop;
        case QMessageBox::Warning: return MessageBoxIcon::Exclamation;
        case QMessageBox::Information: return MessageBoxIcon::Information;
        case QMessageBox::Question: return MessageBoxIcon::Question;
        case QMessageBox::NoIcon: break;
    }
    return MessageBoxIcon::None;
}

// On Linux the system menu is the dialog's context menu.
QMenu* openContextMenu(Dialog& open) {
    QWidget& window = windowWidget(open);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), window.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&window, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

class QtGuiBackend final : public GuiBackend {
public:
    std::unique_ptr<WindowSystem> makeWindowSystem() override {
        return std::make_unique<qt::QtWindowSystem>(noArguments, nullptr);
    }
    std::shared_ptr<UiThreadInvoker> makeUiThreadInvoker() override {
        return std::make_shared<qt::QtUiThreadInvoker>(QApplication::instance());
    }
    void shutDown(UiThreadInvoker& invoker) override { dynamic_cast<qt::QtUiThreadInvoker&>(invoker).shutDown(); }
    Kind kind() const override { return Kind::Qt; }

    void runEventsFor(std::chrono::milliseconds period) override {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < period.count()) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QTest::qWait(5);
        }
    }

    bool runEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) override {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() >= limit.count()) {
                return false;
            }
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        return true;
    }

    void activate(Dialog& dialog) override {
        QWidget& window = windowWidget(dialog);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) {
            throw std::runtime_error("the dialog's window did not become active");
        }
    }

    bool isShown(Dialog& dialog) override { return windowWidget(dialog).isVisible(); }
    WindowId windowOf(Dialog& dialog) override { return &windowWidget(dialog); }
    WindowId ownerOf(Dialog& dialog) override { return windowWidget(dialog).parentWidget(); }

    void typeText(Dialog& dialog, int controlId, std::string_view text) override {
        if (controlId != 0 && !dialog.control(controlId).hasFocus()) {
            dialog.control(controlId).setFocus();
        }
        const QString typed = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        for (const QChar ch : typed) {
            QWidget& target = focusedWidget(dialog);
            if (ch == u'\b') {
                QTest::keyClick(&target, Qt::Key_Backspace);
            } else if (ch.unicode() < 0x80) {
                QTest::keyClick(&target, static_cast<char>(ch.unicode()));
            } else {
                QTest::sendKeyEvent(QTest::Click, &target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            }
        }
    }

    void pressKey(Dialog& dialog, int controlId, Key key) override {
        QWidget& target = keyTarget(dialog, controlId);
        switch (key) {
            case Key::Return: QTest::keyClick(&target, Qt::Key_Return); return;
            case Key::KeypadEnter: QTest::keyClick(&target, Qt::Key_Enter, Qt::KeypadModifier); return;
            case Key::Escape: QTest::keyClick(&target, Qt::Key_Escape); return;
            case Key::Up: QTest::keyClick(&target, Qt::Key_Up); return;
            case Key::Down: QTest::keyClick(&target, Qt::Key_Down); return;
            case Key::Left: QTest::keyClick(&target, Qt::Key_Left); return;
            case Key::Right: QTest::keyClick(&target, Qt::Key_Right); return;
            case Key::Backspace: QTest::keyClick(&target, Qt::Key_Backspace); return;
            case Key::End: QTest::keyClick(&target, Qt::Key_End); return;
        }
    }

    void clickButton(Dialog& dialog, int buttonId) override {
        QTest::mouseClick(&controlWidget(dialog, buttonId), Qt::LeftButton);
    }

    void clickListRow(Dialog& dialog, int listId, int row) override {
        QTreeView& view = listWidget(dialog, listId);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, pointOnRow(view, row));
    }

    // Qt gives a widget press, release, double click, release.
    void doubleClickListRow(Dialog& dialog, int listId, int row) override {
        QTreeView& view = listWidget(dialog, listId);
        const QPoint at = pointOnRow(view, row);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at);
    }

    void exposeAgain(Dialog& dialog) override {
        QWidget elsewhere;
        elsewhere.setWindowModality(Qt::ApplicationModal);
        elsewhere.resize(40, 40);
        elsewhere.show();
        elsewhere.activateWindow();
        if (!QTest::qWaitForWindowActive(&elsewhere)) {
            throw std::runtime_error("the covering window did not become active");
        }
        elsewhere.hide();
        activate(dialog);
    }

    void requestClose(Dialog& dialog) override { windowWidget(dialog).close(); }

    std::vector<std::string> systemMenuItems(Dialog& dialog) override {
        std::vector<std::string> texts;
        if (QMenu* menu = openContextMenu(dialog)) {
            for (const QAction* action : menu->actions()) {
                texts.push_back(action->isSeparator() ? "---" : action->text().toStdString());
            }
            menu->close();
        }
        return texts;
    }

    void chooseSystemMenuItem(Dialog& dialog, int index) override {
        QMenu* menu = openContextMenu(dialog);
        if (menu == nullptr) {
            throw std::logic_error("the dialog has no context menu");
        }
        menu->actions().at(index)->trigger();
        menu->close();
        runEventsFor(std::chrono::milliseconds(30));  // the command runs once the menu has gone
    }

    bool hasCloseBox(Dialog& dialog) override {
        return windowWidget(dialog).windowFlags().testFlag(Qt::WindowCloseButtonHint);
    }

    // Looked for from the box's own event loop, until it is there.
    void answerNextMessageBox(std::function<void(const ShownMessageBox&)> seen) override {
        auto* finder = new QTimer;
        finder->setInterval(5);
        QObject::connect(finder, &QTimer::timeout, finder, [finder, seen = std::move(seen)] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            finder->stop();
            finder->deleteLater();
            ShownMessageBox shown{box->text().toStdString(), box->windowTitle().toStdString(), iconOf(box->icon()),
                                  box->parentWidget()};
            box->button(QMessageBox::Ok)->click();
            seen(shown);
        });
        finder->start();
    }

    int focusedControl(Dialog& dialog) override {
        QWidget* focused = windowWidget(dialog).focusWidget();
        if (focused == nullptr) {
            return 0;
        }
        for (const ControlTemplate& control : dialog.dialogTemplate().controls) {
            QWidget* widget = qtWindow(dialog).controlWidget(control.id);
            if (widget != nullptr && (widget == focused || widget->isAncestorOf(focused))) {
                return control.id;
            }
        }
        return 0;
    }

    int focusedAddressField(Dialog& dialog, int addressId) override {
        qt::IpAddressWidget& address = addressWidget(dialog, addressId);
        for (int field = 0; field < 4; ++field) {
            if (windowWidget(dialog).focusWidget() == address.field(field)) {
                return field;
            }
        }
        return -1;
    }

    std::string addressFieldText(Dialog& dialog, int addressId, int field) override {
        return addressWidget(dialog, addressId).field(field)->text().toStdString();
    }

    bool addressFieldEnabled(Dialog& dialog, int addressId, int field) override {
        return addressWidget(dialog, addressId).field(field)->isEnabled();
    }

    std::string shownCellText(Dialog& dialog, int listId, int row, int column) override {
        QTreeView& view = listWidget(dialog, listId);
        return view.model()->data(view.model()->index(row, column)).toString().toStdString();
    }

    int runningTimers(Dialog& dialog) override {
        int running = 0;
        for (const QTimer* timer : windowWidget(dialog).findChildren<QTimer*>()) {
            running += timer->isActive() ? 1 : 0;
        }
        return running;
    }

    void watchProgressBar(Dialog& dialog, int barId, std::function<void(int, int, int)> changed) override {
        auto* bar = qobject_cast<QProgressBar*>(&controlWidget(dialog, barId));
        if (bar == nullptr) {
            throw std::logic_error("control " + std::to_string(barId) + " is no progress bar");
        }
        QObject::connect(bar, &QProgressBar::valueChanged, bar, [bar, changed = std::move(changed)](int value) {
            changed(value, bar->minimum(), bar->maximum());
        });
    }
};

}  // namespace

GuiBackend& guiBackend() {
    static QtGuiBackend backend;
    return backend;
}

}  // namespace lumiscan::ui::testing
