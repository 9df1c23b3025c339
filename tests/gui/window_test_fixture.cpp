// SPDX-License-Identifier: MIT
#include "tests/gui/window_test_fixture.h"

#include "ui/framework/standard_ids.h"

namespace lumiscan::ui::testing {

using namespace lumiscan::resources;

std::string iconName(MessageBoxIcon icon) {
    switch (icon) {
        case MessageBoxIcon::Stop: return "stop";
        case MessageBoxIcon::Exclamation: return "exclamation";
        case MessageBoxIcon::Information: return "information";
        case MessageBoxIcon::Question: return "question";
        case MessageBoxIcon::None: break;
    }
    return "none";
}

LanBox::LanBox(FakeNetwork& net, int interfaceIndex, std::array<std::uint8_t, 4> addr, std::string boxName)
    : address(addr), name(std::move(boxName)), net_(net), interface_(interfaceIndex) {
    auto previous = net.onSend;
    net.onSend = [this, previous](int index, const wire::Bytes& bytes) {
        if (previous) {
            previous(index, bytes);
        }
        if (index == interface_) {
            onRequest(bytes);
        }
    };
}

wire::DeviceId LanBox::deviceId() const {
    wire::DeviceId id{0x02, 0x00, 0xC6, 0x12, 0x01, static_cast<std::uint8_t>(address[3])};
    std::copy(address.begin(), address.end(), id.begin() + 6);
    return id;
}

std::string LanBox::addressText() const { return wire::addressText(address); }

int LanBox::count(std::uint8_t opcode, int subCode) const {
    int n = 0;
    for (const auto& request : requests) {
        n += request.opcode == opcode && (subCode < 0 || request.subCode == subCode) ? 1 : 0;
    }
    return n;
}

void LanBox::onRequest(const wire::Bytes& bytes) {
    auto request = wire::parseRequest(bytes);
    if (!request) {
        return;
    }
    if (request->opcode != wire::kDiscoveryRequest && request->device != deviceId()) {
        return;
    }
    requests.push_back(*request);
    if (!answering) {
        return;
    }
    const auto at = net_.sinceStart() + std::chrono::microseconds(3000);
    const auto answer = [&](std::string_view text) {
        net_.deliver(
            interface_, at,
            wire::buildQueryReply(request->client, deviceId(),
                                  wire::ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
    };
    switch (request->opcode) {
        case wire::kDiscoveryRequest:
            net_.deliver(interface_, at,
                         wire::buildDiscoveryReply(request->client, deviceId(), dhcp, netmask, gateway, name));
            return;
        case wire::kQuery:
            if (request->subCode == static_cast<std::uint8_t>(wire::QueryCode::Login)) {
                const std::string payload(request->payload.begin(), request->payload.end());
                answer(payload == std::string("admin\x55\xAA", 7) + adminPassword ? std::string("\x01")
                                                                                  : std::string(1, '\0'));
            } else if (request->subCode == static_cast<std::uint8_t>(wire::QueryCode::DeviceDetail)) {
                answer(shares);
            }
            return;
        case wire::kCommand: {
            const auto code = static_cast<wire::CommandCode>(request->subCode);
            if (code == wire::CommandCode::SetStaticAddress) {
                const std::string ip(request->payload.begin(), request->payload.end());
                if (auto octets = wire::addressOctets(ip)) {
                    address = *octets;
                }
                netmask = request->netmask;
                gateway = request->gateway;
            } else if (code == wire::CommandCode::SetDhcpClient) {
                if (refuseDhcp) {
                    return;
                }
                address = dhcpAddress;
                dhcp = '1';
            }
            net_.deliver(interface_, at, wire::buildCommandReply(request->client, deviceId()));
            return;
        }
        default: return;
    }
}

std::optional<std::string> FakeDrives::connectionOf(char letter) {
    auto found = remote.find(letter);
    if (found == remote.end()) {
        return std::nullopt;
    }
    return found->second;
}

platform::DriveType FakeDrives::driveType(char letter) {
    if (auto local = localTypes.find(letter); local != localTypes.end()) {
        return local->second;
    }
    return remote.count(letter) ? platform::DriveType::Remote : platform::DriveType::NoRootDirectory;
}

bool FakeDrives::addConnection(char letter, const std::string& remoteName, const std::string& user,
                               const std::string&) {
    calls.push_back(std::string("add ") + letter + ": " + remoteName + " as '" + user + "'");
    if (addSucceeds) {
        remote[letter] = remoteName;
    }
    return addSucceeds;
}

bool FakeDrives::cancelConnection(char letter) {
    calls.push_back(std::string("cancel ") + letter + ":");
    return remote.erase(letter) != 0;
}

WindowTest::WindowTest()
    : services{state,    network, transactions, driveTable, drives, facts, clock,
               commands, browser, reachability, {},         {},     {}} {
    reachabilityClock.duringSleep = [this](std::size_t) { reachability.joinProbes(); };
}

LanBox& WindowTest::addBox(int interfaceIndex, std::array<std::uint8_t, 4> address, std::string name) {
    boxes.push_back(std::make_unique<LanBox>(net, interfaceIndex, address, std::move(name)));
    return *boxes.back();
}

int WindowTest::runWindow(std::function<void(MainDialog&)> act) {
    EXPECT_TRUE(network.startNetwork());
    MainDialog window(env.environment, services);
    env.answer(kMainDialog, [&](Dialog& open) {
        act(window);
        if (!open.hasEnded()) {
            open.endDialog(kIdCancel);
        }
    });
    const int result = window.doModal();
    reachability.joinProbes();
    return result;
}

int WindowTest::rowOf(MainDialog& window, const std::string& ip) {
    ListView& devices = window.listView(kDeviceList);
    for (int row = 0; row < devices.rowCount(); ++row) {
        if (devices.itemText(row, 1) == ip) {
            return row;
        }
    }
    ADD_FAILURE() << "no row for " << ip;
    return -1;
}

void WindowTest::clickDevice(MainDialog& window, const std::string& ip) {
    window.listView(kDeviceList).clickRow(rowOf(window, ip));
}

std::vector<std::vector<std::string>> WindowTest::rowsOf(ListView& list, int columns) {
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < columns; ++column) {
            cells.push_back(list.itemText(row, column));
        }
        rows.push_back(cells);
    }
    return rows;
}

std::vector<std::string> WindowTest::itemsOf(ComboBox& combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo.count(); ++i) {
        items.push_back(combo.itemText(i));
    }
    return items;
}

std::string WindowTest::selectedItemOf(ComboBox& combo) {
    return combo.selectedIndex() < 0 ? std::string("(none)") : combo.itemText(combo.selectedIndex());
}

std::map<std::string, bool> WindowTest::deviceButtons(MainDialog& window) {
    return {{"Connect", window.pushButton(kConnectButton).isEnabled()},
            {"Disconnect", window.pushButton(kDisconnectButton).isEnabled()},
            {"Configuration", window.pushButton(kConfigurationButton).isEnabled()},
            {"Language", window.pushButton(kLanguageButton).isEnabled()}};
}

std::vector<std::string> WindowTest::messages() const {
    std::vector<std::string> out;
    for (const auto& box : env.seam.messageBoxes()) {
        out.push_back(box.caption + "/" + iconName(box.icon) + ": " + box.text);
    }
    return out;
}

}  // namespace lumiscan::ui::testing
