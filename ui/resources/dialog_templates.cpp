// SPDX-License-Identifier: MIT
#include "ui/resources/dialog_templates.h"

#include "ui/resources/control_ids.h"
#include "ui/resources/resource_ids.h"
#include "ui/framework/standard_ids.h"

// The templates are tables laid out by hand, a row per control as in a
// resource script; the formatter leaves them as they are.
// clang-format off
namespace lumiscan::resources {

namespace {

using ui::ControlClass;
using ui::ControlStyle;
using ui::ControlTemplate;
using ui::DialogStyle;
using ui::DialogTemplate;
using ui::kNoControlId;

constexpr ControlStyle kTab = ControlStyle::TabStop;
constexpr ControlStyle kReportList = ControlStyle::ReportView | ControlStyle::SingleSelection |
                                     ControlStyle::ShowSelectionAlways | ControlStyle::Border | ControlStyle::TabStop;
constexpr ControlStyle kSortedDropDown =
    ControlStyle::DropDownList | ControlStyle::Sorted | ControlStyle::VerticalScroll | ControlStyle::TabStop;
constexpr DialogStyle kModalBox = DialogStyle::Popup | DialogStyle::Caption | DialogStyle::SystemMenu |
                                  DialogStyle::ModalFrame;
// No system menu, so no close box.
constexpr DialogStyle kBareModal = DialogStyle::Popup | DialogStyle::Caption | DialogStyle::ModalFrame;

ControlTemplate button(int id, const char* text, ui::DluRect rect, ControlStyle style = kTab) {
    return ControlTemplate{id, ControlClass::PushButton, text, style, rect, {}, 0};
}

ControlTemplate label(const char* text, ui::DluRect rect, ControlStyle style = ControlStyle::None) {
    return ControlTemplate{kNoControlId, ControlClass::Label, text, style, rect, {}, 0};
}

ControlTemplate groupBox(const char* text, ui::DluRect rect) {
    return ControlTemplate{kNoControlId, ControlClass::GroupBox, text, ControlStyle::None, rect, {}, 0};
}

ControlTemplate control(int id, ControlClass controlClass, ControlStyle style, ui::DluRect rect,
                        std::vector<std::string> items = {}) {
    return ControlTemplate{id, controlClass, {}, style, rect, std::move(items), 0};
}

DialogTemplate aboutDialog() {
    return DialogTemplate{
        kAboutDialog, "Corvane Lumiscan Utility", {"Arial", 9}, {0, 0, 201, 59}, kModalBox,
        {
            // Only the place is given: an icon control takes its image's size.
            ControlTemplate{kNoControlId, ControlClass::Icon, {}, ControlStyle::None, {9, 18, 0, 0}, {},
                            kApplicationIcon},
            label("Corvane Lumiscan Utility", {33, 12, 127, 8}, ControlStyle::NoPrefix),
            label("Version : 3.8.0.0", {33, 36, 100, 8}),
            button(ui::kIdOk, "OK", {144, 36, 50, 14}, ControlStyle::DefaultButton | kTab),
        }};
}

DialogTemplate mainDialog() {
    return DialogTemplate{
        kMainDialog,
        "Corvane Lumiscan Utility",
        {"Arial", 8},
        {0, 0, 281, 231},
        DialogStyle::Popup | DialogStyle::Caption | DialogStyle::SystemMenu | DialogStyle::MinimizeBox |
            DialogStyle::ModalFrame | DialogStyle::AppWindow,
        {
            control(kDeviceList, ControlClass::ListView, kReportList, {8, 13, 216, 53}),
            button(kRefreshButton, "Refresh", {228, 14, 45, 14}),
            button(kConfigurationButton, "Configuration", {228, 33, 45, 15}),
            control(kIpControl, ControlClass::IpAddress, kTab, {55, 83, 100, 13}),
            control(kNetmaskControl, ControlClass::IpAddress, kTab, {55, 101, 100, 13}),
            control(kGatewayControl, ControlClass::IpAddress, kTab, {55, 120, 100, 13}),
            button(kApplyButton, "Apply", {222, 114, 50, 14}),
            control(kShareList, ControlClass::ListView, kReportList, {8, 152, 164, 51}),
            button(kConnectButton, "Connect", {182, 187, 43, 14}),
            button(kDisconnectButton, "Disconnect", {230, 187, 43, 14}),
            button(kExitButton, "Exit", {234, 213, 43, 15}),
            groupBox("Network Storage Device", {3, 2, 275, 70}),
            groupBox("LAN", {3, 74, 275, 64}),
            label("I P :", {13, 87, 14, 8}),
            label("Netmask :", {13, 105, 32, 8}),
            label("Gateway :", {13, 123, 38, 8}),
            groupBox("Drive Mapping", {3, 141, 275, 68}),
            control(kDriveLetterCombo, ControlClass::ComboBox, kSortedDropDown, {181, 162, 91, 110}),
            control(kReceiveDhcpCombo, ControlClass::ComboBox, kSortedDropDown, {213, 85, 59, 49},
                    {"Disable", "Enable"}),
            label("Receive DHCP :", {162, 87, 51, 8}),
            label("Available Drive Letters :", {182, 151, 78, 8}),
            button(kAboutButton, "About", {4, 213, 45, 15}),
            button(kLanguageButton, "Language", {228, 52, 45, 14}),
        }};
}

DialogTemplate loginDialog() {
    constexpr ControlStyle kField = ControlStyle::Border | kTab | ControlStyle::AutoHorizontalScroll;
    return DialogTemplate{kLoginDialog, "Login", {"Arial", 8}, {0, 0, 199, 75}, kModalBox,
                          {
                              label("User name :", {13, 21, 41, 8}),
                              control(kUserNameEdit, ControlClass::Edit, kField, {60, 18, 69, 14}),
                              label("Password :", {13, 42, 37, 8}),
                              control(kPasswordEdit, ControlClass::Edit, kField | ControlStyle::Password,
                                      {60, 39, 68, 14}),
                              button(ui::kIdOk, "OK", {135, 21, 50, 14}, ControlStyle::DefaultButton | kTab),
                              button(ui::kIdCancel, "Cancel", {135, 38, 50, 14}),
                          }};
}

DialogTemplate languageDialog() {
    return DialogTemplate{
        kLanguageDialog, "", {"Arial", 8}, {0, 0, 226, 64}, kBareModal,
        {
            button(ui::kIdOk, "OK", {169, 7, 50, 14}, ControlStyle::DefaultButton | kTab),
            button(ui::kIdCancel, "Cancel", {169, 24, 50, 14}),
            label("Language :", {14, 12, 36, 8}),
            // Not sorted: an item's position is the language index.
            control(kLanguageList, ControlClass::ComboBox, ControlStyle::DropDownList | kTab, {52, 10, 112, 59},
                    {"Traditional Chinese", "Simplified Chinese", "Western European", "Japanese SJIS",
                     "Korean Hangul", "Cyrillic"}),
        }};
}

DialogTemplate restartDialog() {
    return DialogTemplate{kRestartDialog, "", {"Arial", 8}, {0, 0, 202, 73}, kBareModal,
                          {
                              label("The system is restarting. Please wait a moment.", {25, 18, 158, 8}),
                              control(kRestartProgressBar, ControlClass::ProgressBar, ControlStyle::Smooth,
                                      {26, 41, 152, 10}),
                          }};
}

DialogTemplate loadingDialog() {
    return DialogTemplate{kLoadingDialog, "", {"Arial", 8}, {0, 0, 220, 73}, kBareModal,
                          {
                              label("Loading.....", {6, 11, 36, 8}),
                              label(" Warning: Do not power down your device during this process.", {4, 28, 209, 8}),
                              label("Doing so may physically damage this device.", {6, 45, 144, 8}),
                          }};
}

}  // namespace

const std::vector<ui::DialogTemplate>& dialogTemplates() {
    static const std::vector<ui::DialogTemplate> all{aboutDialog(),    mainDialog(),    loginDialog(),
                                                     languageDialog(), restartDialog(), loadingDialog()};
    return all;
}

}  // namespace lumiscan::resources
// clang-format on
