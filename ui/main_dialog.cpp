// SPDX-License-Identifier: MIT
#include "ui/main_dialog.h"

#include <array>
#include <cstring>

#include "base/ignoring_case.h"
#include "base/parse_ipv4.h"
#include "base/subnet.h"
#include "protocol/discovery.h"
#include "ui/resources/control_ids.h"
#include "ui/resources/resource_ids.h"
#include "shares/web_launch.h"
#include "ui/about_dialog.h"
#include "ui/main_window_lan_settings_ui.h"
#include "ui/main_window_shares_ui.h"

namespace lumiscan::ui {

namespace {

using namespace lumiscan::resources;

// Columns of the device list and the share list.
constexpr int kNameColumn = 0;
constexpr int kIpColumn = 1;
constexpr int kNetmaskColumn = 2;
constexpr int kGatewayColumn = 3;
constexpr int kVolumeNameColumn = 0;
constexpr int kLocationColumn = 1;

// The receive DHCP combo's items once sorted: "Disable", "Enable".
constexpr int kDhcpDisableItem = 0;
constexpr int kDhcpEnableItem = 1;
constexpr const char* kDhcpEnableText = "Enable";

// The classic conversion of dotted text, whose failure value is the
// all-ones address: that is what a row text that is no address shows as.
std::uint32_t addressControlValue(std::string_view text) {
    std::uint32_t networkOrder = 0;
    if (!parseIpv4(text, &networkOrder)) {
        return 0xFFFFFFFFu;
    }
    std::array<std::uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &networkOrder, bytes.size());
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           bytes[3];
}

bool hostMatches(std::string_view host, std::string_view wanted, HostComparison comparison) {
    return comparison == HostComparison::Exact ? host == wanted : equalIgnoringCase(host, wanted);
}

std::optional<Octets> octetsOf(IpAddressControl& control) {
    if (control.isBlank()) {
        return std::nullopt;
    }
    const IpAddressControl::Octets read = control.octets();
    return Octets{read[0], read[1], read[2], read[3]};
}

}  // namespace

MainDialog::MainDialog(DialogEnvironment& environment, AppServices& services)
    : Dialog(environment, kMainDialog),
      services_(services),
      lanUi_(std::make_unique<MainWindowLanSettingsUi>(*this)),
      sharesUi_(std::make_unique<MainWindowSharesUi>(*this)) {}

MainDialog::~MainDialog() = default;

const MessageMap& MainDialog::messageMap() const {
    // The system menu, the paint-time refresh and the close request reach
    // the dialog through its hooks; everything else through this table.
    static const MessageMap map = MessageMap::of<MainDialog>({
        {kExitButton, ControlEvent::ButtonClicked, &MainDialog::OnExit},
        {kDeviceList, ControlEvent::ListClicked, &MainDialog::OnClickDeviceList},
        {kDeviceList, ControlEvent::ListKeySelected, &MainDialog::OnKeySelectDeviceList},
        {kApplyButton, ControlEvent::ButtonClicked, &MainDialog::OnApply},
        {kConfigurationButton, ControlEvent::ButtonClicked, &MainDialog::OnConfiguration},
        {kRefreshButton, ControlEvent::ButtonClicked, &MainDialog::OnRefresh},
        {kConnectButton, ControlEvent::ButtonClicked, &MainDialog::OnConnect},
        {kDisconnectButton, ControlEvent::ButtonClicked, &MainDialog::OnDisconnect},
        {kReceiveDhcpCombo, ControlEvent::SelectionChanged, &MainDialog::OnSelChangeDhcp},
        {kAboutButton, ControlEvent::ButtonClicked, &MainDialog::OnAbout},
        {kLanguageButton, ControlEvent::ButtonClicked, &MainDialog::OnLanguage},
    });
    return map;
}

bool MainDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    if (SystemMenu* menu = systemMenu()) {
        const auto about = environment().resources().findString(kAboutMenuItemString);
        if (about && !about->empty()) {
            menu->appendSeparator();
            menu->appendItem(kAboutCommand, *about);
        }
    }
    setIcon(kApplicationIcon);
    setUpColumns();
    refreshMappedDrives();
    fillDriveLetterList();
    refreshDeviceList();
    deviceSelected_ = false;
    if (!services_.networkWarning.empty()) {
        messageBox(services_.networkWarning, "Warning", MessageBoxIcon::Exclamation);
    }
    return true;
}

void MainDialog::setUpColumns() {
    ListView& devices = listView(kDeviceList);
    devices.setFullRowSelect(true);
    devices.insertColumn(kNameColumn, "Name", 94);
    devices.insertColumn(kIpColumn, "IP", 81);
    devices.insertColumn(kNetmaskColumn, "Netmask", 81);
    devices.insertColumn(kGatewayColumn, "Gateway", 81);

    ListView& shares = listView(kShareList);
    shares.setFullRowSelect(true);
    shares.insertColumn(kVolumeNameColumn, "Volume Name", 120);
    shares.insertColumn(kLocationColumn, "Location", 100);
}

void MainDialog::OnSysCommand(int commandId) {
    // The platform keeps its own flags in the low four bits of a command.
    if ((commandId & 0xFFF0) == kAboutCommand) {
        AboutDialog about(environment());
        about.doModal();
        return;
    }
    Dialog::OnSysCommand(commandId);
}

void MainDialog::OnPaintRefresh() {
    // Drives may have been mapped or unmapped elsewhere while the window was
    // covered; nothing is cached, so every redraw the system asks for shows
    // the connections as they are now.
    refreshMappedDrives();
    fillDriveLetterList();
    if (auto device = selectedDeviceRow()) {
        fillShareList(*device, HostComparison::Exact);
    }
}

void MainDialog::OnExit() {
    services_.state.deviceList.clearDeviceList();
    services_.network.stopNetwork();
    // The window goes away, which is no button's result.
    endDialog(-1);
}

void MainDialog::OnClose() {
    services_.network.stopNetwork();
    Dialog::OnClose();
}

void MainDialog::refreshMappedDrives() { services_.driveTable.refreshMappedDrives(services_.drives); }

void MainDialog::fillDriveLetterList() {
    const DriveLetterList list = lumiscan::fillDriveLetterList(services_.driveTable, services_.drives);
    ComboBox& combo = comboBox(kDriveLetterCombo);
    combo.clear();
    for (const std::string& item : list.items) {
        combo.addItem(item);
    }
    // Every item starts with its letter, so the sorted combo keeps the
    // list's order and the list's index is the combo's.
    combo.setSelectedIndex(list.selected);
}

void MainDialog::rebuildDeviceRows() {
    ListView& devices = listView(kDeviceList);
    devices.deleteAllRows();
    listView(kShareList).deleteAllRows();
    ipAddress(kIpControl).clear();
    ipAddress(kNetmaskControl).clear();
    ipAddress(kGatewayControl).clear();

    PushButton& refresh = pushButton(kRefreshButton);
    refresh.enable(false);
    discoverDevices(services_.network, services_.state.deviceList, 3, 3);
    refresh.enable(true);

    int row = 0;
    for (const DeviceRecord& record : services_.state.deviceList) {
        const int at = devices.insertRow(row, record.name.view());
        devices.setItemText(at, kIpColumn, record.ip.view());
        devices.setItemText(at, kNetmaskColumn, record.netmask.view());
        devices.setItemText(at, kGatewayColumn, record.gateway.view());
        ++row;
    }
}

void MainDialog::refreshDeviceList() {
    rebuildDeviceRows();
    deviceSelected_ = false;
    explainSilence();
}

void MainDialog::explainSilence() {
    // Asked once a run, at the first discovery that heard no box; a port
    // held by another program is told already and explains the silence.
    if (firewallAsked_ || !services_.state.deviceList.empty() || !services_.networkWarning.empty() ||
        !services_.firewallHint) {
        return;
    }
    firewallAsked_ = true;
    if (const std::optional<std::string> hint = services_.firewallHint()) {
        messageBox(*hint, "Warning", MessageBoxIcon::Exclamation);
    }
}

void MainDialog::OnRefresh() { refreshDeviceList(); }

void MainDialog::refreshAfterDeviceGone() {
    refreshMappedDrives();
    fillDriveLetterList();
    refreshDeviceList();
    deviceSelected_ = false;
}

std::optional<DeviceRow> MainDialog::selectedDeviceRow() {
    ListView& devices = listView(kDeviceList);
    const int row = devices.selectedRow();
    if (row < 0) {
        return std::nullopt;
    }
    return DeviceRow{devices.itemText(row, kNameColumn), devices.itemText(row, kIpColumn)};
}

void MainDialog::enableAddressControls(bool enabled) {
    ipAddress(kIpControl).enable(enabled);
    ipAddress(kGatewayControl).enable(enabled);
    ipAddress(kNetmaskControl).enable(enabled);
}

void MainDialog::enableDeviceActions(bool enabled) {
    pushButton(kConnectButton).enable(enabled);
    pushButton(kDisconnectButton).enable(enabled);
    pushButton(kConfigurationButton).enable(enabled);
    pushButton(kLanguageButton).enable(enabled);
}

bool MainDialog::onLocalSubnet(int interfaceIndex) {
    const InterfaceTable& table = services_.network.interfaceTable();
    // A row without a record names no local address to compare with.
    if (!table.valid(interfaceIndex)) {
        return false;
    }
    std::uint32_t localNetworkOrder = 0;
    if (!parseIpv4(table.entries[static_cast<std::size_t>(interfaceIndex)].address.view(), &localNetworkOrder)) {
        return false;
    }
    std::array<std::uint8_t, 4> local{};
    std::memcpy(local.data(), &localNetworkOrder, local.size());
    return onSameSubnet(local, ipAddress(kIpControl).octets(), ipAddress(kNetmaskControl).octets());
}

void MainDialog::OnKeySelectDeviceList(Notification& notification) {
    // A keyboard user picks a box as a click does; a row already loaded is
    // not asked for again (arrows held at the list's end, Home on the first).
    ListView& devices = listView(kDeviceList);
    const int row = devices.selectedRow();
    if (row < 0 || (deviceSelected_ && devices.itemText(row, kIpColumn) == services_.state.selectedAddress.view())) {
        return;
    }
    OnClickDeviceList(notification);
}

void MainDialog::OnClickDeviceList(Notification& notification) {
    notification.result = 0;
    deviceSelected_ = true;
    ListView& devices = listView(kDeviceList);
    devices.setFocus();
    const int row = devices.selectedRow();
    if (row < 0) {
        return;
    }

    SharedState& state = services_.state;
    const std::string ip = devices.itemText(row, kIpColumn);
    state.selectedIp = ip;
    ipAddress(kIpControl).setAddress(addressControlValue(ip));

    int interfaceIndex = -1;
    ComboBox& dhcp = comboBox(kReceiveDhcpCombo);
    for (const DeviceRecord& record : state.deviceList) {
        if (record.ip.view() != ip) {
            continue;
        }
        interfaceIndex = record.interfaceIndex;
        if (record.isDhcpClient()) {
            dhcp.setSelectedIndex(kDhcpEnableItem);
            enableAddressControls(false);
        } else {
            dhcp.setSelectedIndex(kDhcpDisableItem);
            enableAddressControls(true);
        }
    }

    ipAddress(kNetmaskControl).setAddress(addressControlValue(devices.itemText(row, kNetmaskColumn)));
    // Shares, the web pages and the language files are reached straight,
    // not through a router: a box outside this PC's subnet can be listed
    // and given new settings, but not used.
    enableDeviceActions(onLocalSubnet(interfaceIndex));
    ipAddress(kGatewayControl).setAddress(addressControlValue(devices.itemText(row, kGatewayColumn)));

    // No answer leaves the share list empty, which is all the user needs
    // to see of it.
    services_.transactions.deviceDetailQuery();
    state.selectedAddress = ip;
    fillShareList(DeviceRow{devices.itemText(row, kNameColumn), ip}, HostComparison::IgnoringCase);
}

void MainDialog::fillShareList(const DeviceRow& device, HostComparison comparison) {
    ListView& shares = listView(kShareList);
    shares.deleteAllRows();
    shares.redraw();
    int row = 0;
    for (const ShareList::Name& name : services_.state.shareList) {
        const int at = shares.insertRow(row, name.view());
        // Later letters win: the one nearest Z is shown.
        for (const MappedDriveTable::Entry& entry : services_.driveTable.entries()) {
            const bool sameHost = hostMatches(entry.host.view(), device.name, comparison) ||
                                  hostMatches(entry.host.view(), device.ip, comparison);
            if (sameHost && equalIgnoringCase(entry.share.view(), name.view())) {
                shares.setItemText(at, kLocationColumn, entry.letterText.view());
            }
        }
        ++row;
    }
}

void MainDialog::OnSelChangeDhcp() {
    ComboBox& dhcp = comboBox(kReceiveDhcpCombo);
    if (dhcp.selectedIndex() < 0) {
        return;
    }
    enableAddressControls(dhcp.itemText(dhcp.selectedIndex()) != kDhcpEnableText);
}

void MainDialog::OnApply() {
    ComboBox& dhcp = comboBox(kReceiveDhcpCombo);
    LanSettingsRequest request;
    request.deviceSelected = deviceSelected_;
    if (dhcp.selectedIndex() >= 0) {
        request.dhcp = dhcp.itemText(dhcp.selectedIndex()) == kDhcpEnableText;
    }
    request.ip = octetsOf(ipAddress(kIpControl));
    request.netmask = octetsOf(ipAddress(kNetmaskControl));
    request.gateway = octetsOf(ipAddress(kGatewayControl));

    const LanSettingsOutcome outcome =
        applyLanSettings(request, services_.transactions, *lanUi_, services_.adminCredentials, services_.window.login,
                         services_.window.lanTexts);
    if (outcome == LanSettingsOutcome::DhcpEnabled) {
        enableAddressControls(true);
        refreshDeviceList();
    } else if (outcome == LanSettingsOutcome::StaticSent) {
        // The device is still the selected one: the next Apply acts on it
        // at the address it was given, without a new click.
        rebuildDeviceRows();
    }
}

void MainDialog::OnConfiguration() {
    WebLaunch launch(services_.state, services_.browser, services_.commands, services_.reachability);
    launch.configure(selectedDeviceRow(), *sharesUi_);
}

void MainDialog::OnConnect() {
    ConnectRequest request;
    request.device = selectedDeviceRow();
    ListView& shares = listView(kShareList);
    if (const int row = shares.selectedRow(); row >= 0) {
        request.share = shares.itemText(row, kVolumeNameColumn);
    }
    ComboBox& letters = comboBox(kDriveLetterCombo);
    if (letters.selectedIndex() >= 0) {
        request.driveItem = letters.itemText(letters.selectedIndex());
    }
    DriveMapping mapping(services_.state, services_.drives, services_.facts, services_.reachability);
    if (mapping.connect(request, *sharesUi_, services_.window.login) != ConnectOutcome::Mapped || mountNoticeShown_)
        return;
    // The letter is mapped, but the desktop would not mount the share (a
    // box's SMB1): say once per run why, and how to let it.
    if (const std::string notice = services_.drives.mountNotice(); !notice.empty()) {
        messageBox(notice, "Warning", MessageBoxIcon::Exclamation);
        mountNoticeShown_ = true;
    }
}

void MainDialog::OnDisconnect() {
    DisconnectRequest request;
    request.device = selectedDeviceRow();
    ListView& shares = listView(kShareList);
    if (const int row = shares.selectedRow(); row >= 0) {
        request.shareLocation = shares.itemText(row, kLocationColumn);
    }
    ComboBox& letters = comboBox(kDriveLetterCombo);
    if (letters.selectedIndex() >= 0) {
        request.driveItem = letters.itemText(letters.selectedIndex());
    }
    DriveMapping mapping(services_.state, services_.drives, services_.facts, services_.reachability);
    mapping.disconnect(request, *sharesUi_);
}

void MainDialog::OnAbout() {
    AboutDialog about(environment());
    about.doModal();
}

void MainDialog::OnLanguage() {
    if (!deviceSelected_) {
        messageBox("Please select a device.", "Error", MessageBoxIcon::Stop);
        return;
    }
    if (!services_.runLanguageDialog) {
        return;
    }
    if (services_.runLanguageDialog() == 0) {
        // The device has restarted with its new codepage: it may come back
        // under another address, and its shares with it.
        refreshMappedDrives();
        fillDriveLetterList();
        refreshDeviceList();
        deviceSelected_ = false;
    }
}

}  // namespace lumiscan::ui
