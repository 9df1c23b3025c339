// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>

#include "shares/drive_mapping.h"
#include "ui/common/app_services.h"
#include "ui/framework/dialog.h"

namespace lumiscan::ui {

class MainWindowLanSettingsUi;
class MainWindowSharesUi;

// The utility's one window (template 102): the devices found on the LAN,
// the LAN settings of the clicked one, its shares with the drive letters
// they are mapped to, and the buttons that act on it. Its modal loop is the
// program's main loop.
//
// The clicked device is remembered in services.state (selectedIp,
// selectedAddress); deviceSelected only says whether the device list has
// been clicked since it was last rebuilt.
class MainDialog : public Dialog {
public:
    // The system-menu item that opens the About box.
    static constexpr int kAboutCommand = 0x10;

    MainDialog(DialogEnvironment& environment, AppServices& services);
    ~MainDialog() override;

    bool deviceSelected() const { return deviceSelected_; }
    AppServices& services() { return services_; }

    // Discovery and the device rows: the Refresh button's operation.
    void refreshDeviceList();
    // The share list of a device row, "Location" from the drive table.
    void fillShareList(const DeviceRow& device, HostComparison comparison);
    // The drive table from the system, and the drive-letter list from it.
    void refreshMappedDrives();
    void fillDriveLetterList();
    // After the reachability check gave up on a device.
    void refreshAfterDeviceGone();

    // The selected row of the device list, nothing without one.
    std::optional<DeviceRow> selectedDeviceRow();

protected:
    bool OnInitDialog() override;
    void OnSysCommand(int commandId) override;
    void OnPaintRefresh() override;
    void OnClose() override;
    const MessageMap& messageMap() const override;

    // Message-map handlers, in the order of the map.
    void OnExit();
    void OnClickDeviceList(Notification& notification);
    void OnKeySelectDeviceList(Notification& notification);
    void OnApply();
    void OnConfiguration();
    void OnRefresh();
    void OnConnect();
    void OnDisconnect();
    void OnSelChangeDhcp();
    void OnAbout();
    void OnLanguage();

private:
    // The firewall's hint, once a run, when a discovery heard no box.
    void explainSilence();
    // refreshDeviceList without clearing deviceSelected: what a static
    // address change shows afterwards.
    void rebuildDeviceRows();
    void setUpColumns();
    void enableAddressControls(bool enabled);
    void enableDeviceActions(bool enabled);
    // The subnet test of a click: is the device on the subnet of the local
    // address that found it, by the device's own netmask?
    bool onLocalSubnet(int interfaceIndex);

    AppServices& services_;
    std::unique_ptr<MainWindowLanSettingsUi> lanUi_;
    std::unique_ptr<MainWindowSharesUi> sharesUi_;
    bool deviceSelected_ = false;
    // The desktop's refusal to mount a mapped share is told once per run.
    bool mountNoticeShown_ = false;
    // The firewall has been asked why a discovery heard nothing.
    bool firewallAsked_ = false;
};

}  // namespace lumiscan::ui
