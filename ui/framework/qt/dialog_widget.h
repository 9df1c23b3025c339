// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace lumiscan::ui {
class Dialog;
}

namespace lumiscan::ui::qt {

// The top-level window of a dialog. It does the dialog manager's part:
// Enter presses the focused push button, else the default button, else
// sends kIdOk; Escape sends kIdCancel; a close request of any kind goes to
// the dialog's OnClose and never closes the window by itself; a right click
// opens the system menu.
class DialogWidget final : public QWidget {
public:
    DialogWidget(Dialog& dialog, QWidget* owner, Qt::WindowFlags flags);

    void setDefaultButton(QPushButton* button) { defaultButton_ = button; }
    void showSystemMenu(const QPoint& globalPosition);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    Dialog& dialog_;
    QPointer<QPushButton> defaultButton_;
};

}  // namespace lumiscan::ui::qt
