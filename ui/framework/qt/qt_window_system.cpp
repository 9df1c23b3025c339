// SPDX-License-Identifier: MIT
#include "ui/framework/qt/qt_window_system.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <utility>

#include "ui/framework/dialog.h"
#include "ui/framework/qt/dialog_palette.h"
#include "ui/framework/qt/dialog_widget.h"
#include "ui/framework/qt/popup_close_tracker.h"
#include "ui/framework/qt/qt_backend.h"
#include "ui/framework/qt/qt_dialog_window.h"
#include "ui/framework/qt/qt_text.h"
#include "ui/framework/qt/qt_ui_thread_invoker.h"

namespace lumiscan::ui::qt {

namespace {

QWidget* windowWidgetOf(Dialog* dialog) {
    if (dialog == nullptr) {
        return nullptr;
    }
    auto* window = dynamic_cast<QtDialogWindow*>(dialog->window());
    return window != nullptr ? window->widget() : nullptr;
}

QMessageBox::Icon toQtIcon(MessageBoxIcon icon) {
    switch (icon) {
        case MessageBoxIcon::Stop: return QMessageBox::Critical;
        case MessageBoxIcon::Exclamation: return QMessageBox::Warning;
        case MessageBoxIcon::Information: return QMessageBox::Information;
        case MessageBoxIcon::Question: return QMessageBox::Question;
        case MessageBoxIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

QtWindowSystem::QtWindowSystem(int& argc, char** argv) {
    if (QApplication::instance() == nullptr) {
        ownedApplication_ = std::make_unique<QApplication>(argc, argv);
    }
    // One look everywhere, so that layouts and colours do not depend on the
    // desktop the program happens to run on.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    installPopupCloseTracker(QApplication::instance());
    invoker_ = std::make_shared<QtUiThreadInvoker>(QApplication::instance());
}

QtWindowSystem::~QtWindowSystem() {
    invoker_->shutDown();
    // The choice lives as long as its window system: the next one starts
    // with the plain rule.
    useEightBitTexts({});
    ownedApplication_.reset();
}

std::unique_ptr<DialogWindow> QtWindowSystem::createDialogWindow(Dialog& dialog, Dialog* owner) {
    return std::make_unique<QtDialogWindow>(dialog, windowWidgetOf(owner));
}

int QtWindowSystem::showMessageBox(const MessageBoxRequest& request, const std::optional<DialogColors>& colors) {
    QWidget* parent = windowWidgetOf(request.owner);
    // An owner not on screen (ended already, or still in its initialisation)
    // hands the box to the nearest window of its owner chain that is.
    while (parent != nullptr && !parent->isVisible()) {
        parent = parent->parentWidget();
    }
    QMessageBox box(toQtIcon(request.icon), toQString(request.caption), toQString(request.text), QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    if (colors) {
        box.setPalette(dialogPalette(*colors));
        box.setAutoFillBackground(true);
    }
    box.exec();
    return kIdOk;
}

std::string QtWindowSystem::applicationName() const {
    const QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty()) {
        return toStdString(QFileInfo(arguments.first()).completeBaseName());
    }
    return toStdString(QCoreApplication::applicationName());
}

void QtWindowSystem::setApplicationIcon(std::span<const unsigned char> png) {
    QPixmap pixmap;
    if (!png.empty() && pixmap.loadFromData(png.data(), static_cast<uint>(png.size()), "PNG")) {
        QApplication::setWindowIcon(QIcon(pixmap));
    }
}

std::shared_ptr<UiThreadInvoker> QtWindowSystem::uiThreadInvoker() { return invoker_; }

void QtWindowSystem::showEightBitTextsIn(EightBitTexts texts) { useEightBitTexts(std::move(texts)); }

std::unique_ptr<WindowSystem> makeQtWindowSystem(int& argc, char** argv) {
    return std::make_unique<QtWindowSystem>(argc, argv);
}

}  // namespace lumiscan::ui::qt
