// SPDX-License-Identifier: MIT
// Templates to widgets: base units of the dialog font, control rectangles,
// tab order, combo box initialisation data and the icon.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QTest>
#include <set>

#include "ui/resources/control_ids.h"
#include "ui/resources/dialog_templates.h"
#include "ui/resources/resource_ids.h"
#include "tests/gui/probe_dialog.h"
#include "tests/gui/qt_gui_backend.h"
#include "ui/framework/qt/dialog_font.h"
#include "ui/framework/qt/dialog_widget.h"
#include "ui/framework/qt/ip_address_widget.h"

namespace lumiscan::ui::testing {
namespace {

using namespace lumiscan::resources;

TEST(DialogUnits, MapEachFieldWithThePlatformsRounding) {
    // Arial 8 gives 6 x 12; halves round away from zero, field by field.
    const DialogUnits units{6, 12};
    EXPECT_EQ(units.toPixels(DluRect{8, 13, 216, 53}), (PixelRect{12, 20, 324, 80}));
    EXPECT_EQ(units.toPixels(DluRect{55, 83, 100, 13}), (PixelRect{83, 125, 150, 20}));
    EXPECT_EQ(DialogUnits::fromLetterAdvance(333, 12), (DialogUnits{6, 12}));
    EXPECT_EQ(DialogUnits::fromLetterAdvance(364, 14), (DialogUnits{7, 14}));
}

TEST(DialogFont, ArialComesThroughAMetricCompatibleFace) {
    GuiTestEnvironment env;
    const QFont eight = qt::dialogFont(FontChoice{"Arial", 8});
    const QFont nine = qt::dialogFont(FontChoice{"Arial", 9});
    EXPECT_EQ(eight.pixelSize(), 11);
    EXPECT_EQ(nine.pixelSize(), 12);
    EXPECT_EQ(qt::dialogUnitsOf(eight), (DialogUnits{6, 12})) << QFontInfo(eight).family().toStdString();
    EXPECT_EQ(qt::dialogUnitsOf(nine), (DialogUnits{7, 14})) << QFontInfo(nine).family().toStdString();
}

TEST(DialogTemplates, EveryControlLiesInsideItsDialogAndIdsAreUnique) {
    for (const DialogTemplate& dialog : dialogTemplates()) {
        std::set<int> ids;
        for (const ControlTemplate& control : dialog.controls) {
            SCOPED_TRACE("template " + std::to_string(dialog.id) + " control " + std::to_string(control.id) + " " +
                         control.text);
            EXPECT_GE(control.rect.x, 0);
            EXPECT_GE(control.rect.y, 0);
            EXPECT_LE(control.rect.x + control.rect.width, dialog.rect.width);
            // A combo box's height is that of its open list, which may hang
            // below the dialog.
            if (control.controlClass != ControlClass::ComboBox) {
                EXPECT_LE(control.rect.y + control.rect.height, dialog.rect.height);
            }
            if (control.id != kNoControlId) {
                EXPECT_TRUE(ids.insert(control.id).second) << "duplicate id";
            }
        }
    }
}

struct PixelCase {
    int controlId;
    QRect expected;
};

TEST(MainDialogTemplate, ControlsSitAtTheirPixelRectanglesForArial8) {
    GuiTestEnvironment env;
    ProbeDialog dialog(env.environment, kMainDialog);
    const std::vector<PixelCase> cases{
        {kDeviceList, QRect(12, 20, 324, 80)},          {kRefreshButton, QRect(342, 21, 68, 21)},
        {kConfigurationButton, QRect(342, 50, 68, 23)}, {kIpControl, QRect(83, 125, 150, 20)},
        {kGatewayControl, QRect(83, 180, 150, 20)},     {kShareList, QRect(12, 228, 246, 77)},
        {kExitButton, QRect(351, 320, 65, 23)},         {kLanguageButton, QRect(342, 78, 68, 21)},
    };
    env.answer(kMainDialog, [&](Dialog& open) {
        EXPECT_EQ(windowWidget(open).size(), QSize(422, 347));
        for (const PixelCase& c : cases) {
            EXPECT_EQ(controlWidget(open, c.controlId).geometry(), c.expected) << "control " << c.controlId;
        }
        // The closed drop-down list keeps the template's place and width.
        const QRect combo = controlWidget(open, kDriveLetterCombo).geometry();
        EXPECT_EQ(combo.topLeft(), QPoint(272, 243));
        EXPECT_EQ(combo.width(), 137);
        open.endDialog(kIdCancel);
    });
    dialog.doModal();
}

TEST(MainDialogTemplate, TabWalksTheControlsInTemplateOrder) {
    GuiTestEnvironment env;
    ProbeDialog dialog(env.environment, kMainDialog);
    const std::vector<int> order{kDeviceList,       kRefreshButton,    kConfigurationButton, kIpControl,
                                 kNetmaskControl,   kGatewayControl,   kApplyButton,         kShareList,
                                 kConnectButton,    kDisconnectButton, kExitButton,          kDriveLetterCombo,
                                 kReceiveDhcpCombo, kAboutButton,      kLanguageButton,      kDeviceList};
    auto focusTarget = [](Dialog& open, int id) -> QWidget* {
        QWidget* widget = &controlWidget(open, id);
        if (auto* address = dynamic_cast<qt::IpAddressWidget*>(widget)) {
            return address->field(0);
        }
        return widget;
    };
    env.answer(kMainDialog, [&](Dialog& open) {
        activate(open);
        EXPECT_EQ(QApplication::focusWidget(), focusTarget(open, order.front())) << "first tab stop has the focus";
        for (std::size_t i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), focusTarget(open, order[i])) << "step " << i;
        }
        // And back: Shift+Tab from the first field of an address control
        // leaves the control, it does not walk its fields.
        open.ipAddress(kNetmaskControl).focusField(2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), focusTarget(open, kIpControl));
        open.endDialog(kIdCancel);
    });
    dialog.doModal();
}

TEST(DialogTemplates, ComboBoxItemsComeWithTheTemplate) {
    GuiTestEnvironment env;
    struct ComboCase {
        int templateId;
        int comboId;
        std::vector<std::string> items;
    };
    const std::vector<ComboCase> cases{
        // Sorted: "Disable" is item 0, "Enable" item 1.
        {kMainDialog, kReceiveDhcpCombo, {"Disable", "Enable"}},
        {kMainDialog, kDriveLetterCombo, {}},
        // Not sorted: the position is the language index.
        {kLanguageDialog,
         kLanguageList,
         {"Traditional Chinese", "Simplified Chinese", "Western European", "Japanese SJIS", "Korean Hangul",
          "Cyrillic"}},
        // The probe's sorted combo sorts ignoring letter case.
        {kProbeTemplate, kProbeCombo, {"Apple", "fig", "pear"}},
    };
    for (const ComboCase& c : cases) {
        ProbeDialog dialog(env.environment, c.templateId);
        env.answer(c.templateId, [&](Dialog& open) {
            ComboBox& combo = open.comboBox(c.comboId);
            std::vector<std::string> items;
            for (int i = 0; i < combo.count(); ++i) {
                items.push_back(combo.itemText(i));
            }
            EXPECT_EQ(items, c.items) << "template " << c.templateId;
            EXPECT_EQ(combo.selectedIndex(), -1) << "nothing is selected when the dialog opens";
            open.endDialog(kIdCancel);
        });
        dialog.doModal();
    }
}

TEST(ApplicationIcon, IsA32By32PictureShownInTheAboutBox) {
    GuiTestEnvironment env;
    const auto png = env.resources.findIconPng(kApplicationIcon);
    QImage icon;
    ASSERT_TRUE(icon.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_TRUE(icon.hasAlphaChannel());

    ProbeDialog about(env.environment, kAboutDialog);
    env.answer(kAboutDialog, [&](Dialog& open) {
        // The icon control at (9, 18) in Arial 9 units (7 x 14), sized by its image.
        bool found = false;
        for (QWidget* child : windowWidget(open).findChildren<QWidget*>()) {
            if (child->geometry() == QRect(16, 32, 32, 32)) {
                found = true;
            }
        }
        EXPECT_TRUE(found);
        open.pushButton(kIdOk).click();
    });
    EXPECT_EQ(about.doModal(), kIdOk);
}

}  // namespace
}  // namespace lumiscan::ui::testing
