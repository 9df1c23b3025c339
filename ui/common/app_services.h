// SPDX-License-Identifier: MIT
#pragma once

// Everything the window's dialogs act through. The program assembles it
// from the real services; a test assembles it from fakes and a compressed
// clock. Nothing in it is a global.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "lan/lan_settings.h"
#include "protocol/shared_state.h"
#include "multilang/install_sequence.h"
#include "platform/browser_registry.h"
#include "platform/clock.h"
#include "platform/command_starter.h"
#include "platform/drive_connections.h"
#include "platform/system_facts.h"
#include "protocol/device_transactions.h"
#include "protocol/network_layer.h"
#include "shares/mapped_drive_table.h"
#include "shares/reachability_check.h"
#include "ui/common/window_state.h"

namespace lumiscan::ui {

struct AppServices {
    SharedState& state;
    NetworkLayer& network;
    DeviceTransactions& transactions;
    MappedDriveTable& driveTable;
    platform::DriveConnections& drives;
    platform::SystemFacts& facts;
    // The waits of the flows (1000 ms between pre-check tries, the
    // restart worker's steps); compressed in tests, real in the program.
    platform::Clock& clock;
    platform::CommandStarter& commands;
    platform::BrowserRegistry& browser;
    ReachabilityCheck& reachability;
    InstallServices install;
    AdminCredentials adminCredentials;
    // The language flow's dialogs (LanguageDialog with the install and the
    // restart wait inside), run modally over the main window; returns
    // window.language.outcome once every dialog of the flow has returned.
    // Set by the program; tests of the main window may put a fake here.
    std::function<std::int32_t()> runLanguageDialog;
    // Why no box can be heard at all (another program holds the protocol's
    // port), told once when the window opens, so an empty list is not
    // taken for an empty LAN. Empty when nothing keeps the replies out.
    std::string networkWarning{};
    // What the host's firewall does with the replies, asked after the first
    // discovery that heard no box: the line that names the command letting
    // them in, or nothing when the firewall is not seen to keep them out.
    std::function<std::optional<std::string>()> firewallHint{};
    // The window's own flow state, for the whole run.
    WindowState window{};
};

}  // namespace lumiscan::ui
