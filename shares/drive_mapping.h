// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "protocol/login_credentials.h"
#include "protocol/shared_state.h"
#include "platform/drive_connections.h"
#include "platform/system_facts.h"
#include "shares/reachability_check.h"

namespace lumiscan {

// The two texts of a device row that the share actions use.
struct DeviceRow {
    std::string name;  // column 0, "Name"
    std::string ip;    // column 1, "IP"
};

// How the share list matches a mapped letter's host against the device's
// name and address.
enum class HostComparison { Exact, IgnoringCase };

// What Connect and Disconnect need of the window (or the command line)
// beyond messages and the reachability refresh.
class DriveMappingUi : public ReachabilityUi {
public:
    // The login dialog in share mode: the typed user name and password on
    // OK, nothing on Cancel (the login tried before stays).
    virtual std::optional<LoginCredentials> runShareLoginDialog() = 0;
    // A letter was connected or cancelled: whatever shows the letters and
    // the shares' "Location" column is out of date. `device` is the row
    // whose shares to show again (none after a Disconnect without a row);
    // `comparison` is how a letter's host is matched against it. A
    // terminal shows no such lists and lets it pass.
    virtual void mappingsChanged(const std::optional<DeviceRow>& device, HostComparison comparison) {
        (void)device, (void)comparison;
    }
};

// What the "Drive Mapping" group holds when Connect is pressed. Nothing
// stands for "no row selected" / "no item selected".
struct ConnectRequest {
    std::optional<DeviceRow> device;       // selected row of the device list
    std::optional<std::string> share;      // "Volume Name" of the selected share row
    std::optional<std::string> driveItem;  // text of the selected drive-letter item ("Z:" or "Z: \\host\share")
};

// What Disconnect looks at.
struct DisconnectRequest {
    std::optional<DeviceRow> device;           // selected device row, for the share list afterwards
    std::optional<std::string> shareLocation;  // "Location" of the selected share row (may be empty)
    std::optional<std::string> driveItem;      // selected drive-letter item
};

enum class ConnectOutcome {
    NothingSelected,  // "Please select a device in the above section."
    DeviceGone,       // the reachability check gave up; the user was told
    NoDriveLetter,    // no drive-letter item selected; nothing said
    Failed,           // "Failed to map drive."
    Mapped,           // "Successfully mapped drive."
};

enum class DisconnectOutcome {
    NoDriveLetter,  // neither a share row nor a drive-letter item; nothing said
    Failed,         // "Unable to disconnect this drive. ..."
    Unmapped,       // "Successfully unmapped drive."
};

// Connect and Disconnect of the "Drive Mapping" group.
class DriveMapping {
public:
    // A series is this many attempts made back to back, ending at the first
    // success.
    static constexpr int kAttemptsPerSeries = 6;

    DriveMapping(SharedState& state, platform::DriveConnections& drives, platform::SystemFacts& facts,
                 ReachabilityCheck& reachability);

    // `login` is its owner's: it starts empty (a guest), and holds the
    // login the last attempts were made with.
    ConnectOutcome connect(const ConnectRequest& request, DriveMappingUi& ui, LoginCredentials& login);
    DisconnectOutcome disconnect(const DisconnectRequest& request, DriveMappingUi& ui);

private:
    bool attemptSeries(char letter, const std::string& remoteName, const LoginCredentials& login);

    SharedState& state_;
    platform::DriveConnections& drives_;
    platform::SystemFacts& facts_;
    ReachabilityCheck& reachability_;
};

// The drive letter an item of the drive-letter list stands for: its first
// character when the item begins with a letter and a colon.
std::optional<char> driveLetterOfItem(const std::string& item);

}  // namespace lumiscan
