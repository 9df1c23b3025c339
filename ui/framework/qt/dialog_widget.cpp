// SPDX-License-Identifier: MIT
#include "ui/framework/qt/dialog_widget.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QApplication>
#include <QMenu>

#include "ui/framework/dialog.h"
#include "ui/framework/qt/qt_text.h"

namespace lumiscan::ui::qt {

DialogWidget::DialogWidget(Dialog& dialog, QWidget* owner, Qt::WindowFlags flags)
    : QWidget(owner, flags), dialog_(dialog) {}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused != nullptr && focused->isEnabled()) {
            focused->click();
        } else if (defaultButton_ != nullptr) {
            if (defaultButton_->isEnabled()) {
                defaultButton_->click();
            }
        } else {
            dialog_.handleCommand(kIdOk);
        }
        return;
    }
    if (plain && event->key() == Qt::Key_Escape) {
        dialog_.handleCommand(kIdCancel);
        return;
    }
    QWidget::keyPressEvent(event);
}

void DialogWidget::closeEvent(QCloseEvent* event) {
    // The window goes when its dialog's modal run is over, not before.
    event->ignore();
    dialog_.handleCloseRequest();
}

void DialogWidget::contextMenuEvent(QContextMenuEvent* event) {
    showSystemMenu(event->globalPos());
    event->accept();
}

void DialogWidget::showSystemMenu(const QPoint& globalPosition) {
    SystemMenu* menu = dialog_.systemMenu();
    if (menu == nullptr || menu->items().empty()) {
        return;
    }
    auto* popup = new QMenu(this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    // A menu keeps the system's colours, not the dialog's.
    popup->setPalette(QApplication::palette());
    for (const SystemMenu::Item& item : menu->items()) {
        if (item.isSeparator()) {
            popup->addSeparator();
            continue;
        }
        QAction* action = popup->addAction(toQString(item.text));
        action->setEnabled(item.enabled);
        action->setData(item.commandId);
        const int commandId = item.commandId;
        // Queued, so that the menu has gone before a handler opens a dialog.
        connect(
            action, &QAction::triggered, this, [this, commandId] { dialog_.handleSysCommand(commandId); },
            Qt::QueuedConnection);
    }
    popup->popup(globalPosition);
}

}  // namespace lumiscan::ui::qt
