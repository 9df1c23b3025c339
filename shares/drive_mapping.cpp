// SPDX-License-Identifier: MIT
#include "shares/drive_mapping.h"

#include <cctype>

#include "base/remote_name.h"
#include "shares/share_problem_text.h"
#include "shares/windows_version_name.h"

namespace lumiscan {

namespace {

constexpr const char* kUnableToDisconnect =
    "Unable to disconnect this drive.\n"
    "Please select a drive to disconnect and verify that the drive is not being accessed.";

}  // namespace

std::optional<char> driveLetterOfItem(const std::string& item) {
    if (item.size() < 2 || item[1] != ':') return std::nullopt;
    auto letter = static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])));
    if (letter < 'A' || letter > 'Z') return std::nullopt;
    return letter;
}

DriveMapping::DriveMapping(SharedState& state, platform::DriveConnections& drives, platform::SystemFacts& facts,
                           ReachabilityCheck& reachability)
    : state_(state), drives_(drives), facts_(facts), reachability_(reachability) {}

bool DriveMapping::attemptSeries(char letter, const std::string& remoteName, const LoginCredentials& login) {
    for (int attempt = 0; attempt < kAttemptsPerSeries; ++attempt)
        if (drives_.addConnection(letter, remoteName, login.user.str(), login.password.str())) return true;
    return false;
}

ConnectOutcome DriveMapping::connect(const ConnectRequest& request, DriveMappingUi& ui, LoginCredentials& login) {
    login = LoginCredentials{};
    const bool ntMode = asksShareLoginFirst(windowsVersionName(facts_));

    if (request.device) state_.selectedAddress = request.device->ip;
    if (!request.device || !request.share) {
        ui.showMessage("Please select a device in the above section.", "Warning", MessageIcon::Exclamation);
        return ConnectOutcome::NothingSelected;
    }
    const DeviceRow device = *request.device;

    if (!reachability_.checkSelectedDevice(ui)) return ConnectOutcome::DeviceGone;

    if (!request.driveItem) return ConnectOutcome::NoDriveLetter;
    auto letter = driveLetterOfItem(*request.driveItem);
    if (!letter) return ConnectOutcome::NoDriveLetter;

    // Both names come from the box. One with a separator or a control
    // character is refused before the letter's present connection is
    // touched.
    auto remoteName = makeRemoteName(device.name, *request.share);
    if (!remoteName) {
        ui.showMessage("Failed to map drive.", "Error", MessageIcon::Stop);
        return ConnectOutcome::Failed;
    }

    // Whatever the letter stands for now gives way; whether there was
    // anything to cancel does not matter.
    drives_.cancelConnection(*letter);
    drives_.noteHostAddress(device.name, device.ip);

    bool mapped = false;
    if (ntMode) {
        if (auto typed = ui.runShareLoginDialog()) login = *typed;
        mapped = attemptSeries(*letter, *remoteName, login);
    } else {
        mapped = attemptSeries(*letter, *remoteName, login);
        if (!mapped) {
            if (auto typed = ui.runShareLoginDialog()) login = *typed;
            mapped = attemptSeries(*letter, *remoteName, login);
        }
    }
    if (!mapped) {
        // The platform may know why; the box being off, a wrong password and
        // a PC without an SMB1 client each need something else of the user.
        const std::string why = shareProblemText(drives_.lastConnectProblem(), *remoteName);
        ui.showMessage(why.empty() ? "Failed to map drive." : "Failed to map drive.\n" + why, "Error",
                       MessageIcon::Stop);
        return ConnectOutcome::Failed;
    }
    ui.showMessage("Successfully mapped drive.", "Confirm", MessageIcon::Information);
    ui.mappingsChanged(device, HostComparison::Exact);
    return ConnectOutcome::Mapped;
}

DisconnectOutcome DriveMapping::disconnect(const DisconnectRequest& request, DriveMappingUi& ui) {
    std::string text;
    if (request.shareLocation) text = *request.shareLocation;
    else if (request.driveItem) text = *request.driveItem;
    else return DisconnectOutcome::NoDriveLetter;

    // An empty "Location" names no letter, which cancels nothing and is
    // told as any other failed cancel.
    auto letter = driveLetterOfItem(text);
    if (!letter || !drives_.cancelConnection(*letter)) {
        ui.showMessage(kUnableToDisconnect, "Error", MessageIcon::Stop);
        return DisconnectOutcome::Failed;
    }
    ui.showMessage("Successfully unmapped drive.", "Confirm", MessageIcon::Information);
    ui.mappingsChanged(request.device, HostComparison::IgnoringCase);
    return DisconnectOutcome::Unmapped;
}

}  // namespace lumiscan
