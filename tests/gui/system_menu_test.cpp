// SPDX-License-Identifier: MIT
// The system menu, which on Linux is the dialog's context menu: what it
// holds, and its Close item.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include "ui/resources/resource_ids.h"
#include "tests/gui/probe_dialog.h"
#include "tests/gui/qt_gui_backend.h"

namespace lumiscan::ui::testing {
namespace {

using namespace lumiscan::resources;

constexpr int kAboutCommand = 0x10;

QMenu* openContextMenu(Dialog& open) {
    QWidget& window = windowWidget(open);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), window.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&window, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

TEST(SystemMenu, TheAboutItemComesAfterASeparatorAtTheEndOfTheContextMenu) {
    GuiTestEnvironment env;
    ProbeDialog dialog(env.environment, kMainDialog);
    dialog.onInit = [&](ProbeDialog& self) {
        const auto about = env.resources.findString(kAboutMenuItemString);
        if (SystemMenu* menu = self.systemMenu(); menu != nullptr && about && !about->empty()) {
            menu->appendSeparator();
            menu->appendItem(kAboutCommand, *about);
        }
        return true;
    };
    dialog.onSysCommand = [](ProbeDialog& self, int id) {
        if ((id & 0xFFF0) != kAboutCommand) {
            self.defaultSysCommand(id);
        }
    };
    env.answer(kMainDialog, [&](Dialog& open) {
        activate(open);
        QMenu* menu = openContextMenu(open);
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> actions = menu->actions();
        std::vector<std::string> texts;
        for (const QAction* action : actions) {
            texts.push_back(action->isSeparator() ? "---" : action->text().toStdString());
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"Mi&nimize", "&Close\tAlt+F4", "---",
                                                   "About Network Storage Adapter(&A)..."}));
        actions.back()->trigger();
        menu->close();
        QTest::qWait(20);  // the command is handled once the menu has gone
        EXPECT_FALSE(open.hasEnded());

        // Close in the same menu is a close request.
        menu = openContextMenu(open);
        ASSERT_NE(menu, nullptr);
        menu->actions().at(1)->trigger();
        menu->close();
        QTest::qWait(20);
        EXPECT_TRUE(open.hasEnded());
    });
    EXPECT_EQ(dialog.doModal(), kIdCancel);
    EXPECT_EQ(dialog.hooks,
              (std::vector<std::string>{"init", "syscommand " + std::to_string(kAboutCommand),
                                        "syscommand " + std::to_string(kCloseCommand), "close", "cancel"}));
}

}  // namespace
}  // namespace lumiscan::ui::testing
