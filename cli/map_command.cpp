// SPDX-License-Identifier: MIT
#include <strings.h>

#include <ostream>

#include "cli/cli_session.h"
#include "cli/command_table.h"
#include "cli/terminal_messages.h"
#include "shares/drive_mapping.h"

namespace lumiscan::cli {

namespace {

constexpr std::size_t kMaxLoginChars = decltype(LoginCredentials::password)::maxChars;

// Connect as a terminal user meets it: messages as lines, the login asked
// for on the terminal, the password never taken from the command line.
class CliDriveMappingUi final : public DriveMappingUi {
public:
    CliDriveMappingUi(CliSession& session, std::optional<std::string> user, std::string remoteName,
                      const platform::DriveConnections& drives)
        : session_(session), user_(std::move(user)), remoteName_(std::move(remoteName)), drives_(drives) {}

    void showMessage(std::string_view text, std::string_view caption, MessageIcon) override {
        if (text != kDeviceGoneText) printMessage(session_.io, text, caption);
    }

    void refreshAfterDeviceGone() override {
        stillAnswers = reportDeviceGone(session_, "check that its web server runs, then try again");
    }
    bool stillAnswers = false;

    std::optional<LoginCredentials> runShareLoginDialog() override {
        std::string user;
        if (user_) {
            user = *user_;
        } else if (session_.io.inputIsTerminal) {
            session_.io.err << remoteName_ << " asks for a login.\nUser name: " << std::flush;
            if (!std::getline(session_.io.in, user)) return std::nullopt;
            if (user.size() > kMaxLoginChars) {
                session_.io.err << "The user name has more than " << kMaxLoginChars << " characters.\n";
                return std::nullopt;
            }
        } else {
            // Like Cancel in the window: the credentials stay empty. Only a
            // refused guest calls for a user name; a box without an SMB
            // server, say, is told by the failure message that follows.
            const auto problem = drives_.lastConnectProblem();
            if (problem == platform::ShareProblem::None || problem == platform::ShareProblem::GuestRefused)
                session_.io.err << remoteName_ << " did not let a guest in; give --user NAME to log in.\n";
            return std::nullopt;
        }
        auto password = readPassword(session_.io, "Password for " + user + " on " + remoteName_ + ": ");
        if (!password) return std::nullopt;
        // The login takes at most 16 characters, as the window's field does;
        // a longer password would be cut and fail for a reason nobody sees.
        if (password->size() > kMaxLoginChars) {
            session_.io.err << "The password has more than " << kMaxLoginChars
                            << " characters, which the share login does not take.\n";
            return std::nullopt;
        }
        LoginCredentials typed;
        typed.user = user;
        typed.password = *password;
        return typed;
    }

private:
    CliSession& session_;
    std::optional<std::string> user_;
    std::string remoteName_;
    const platform::DriveConnections& drives_;
};

int usage(CommandIo& io, const std::string& why) {
    io.err << "lumiscan-cli map: " << why << "\nUsage: lumiscan-cli " << usageLine(mapCommand()) << "\n";
    return kExitUsage;
}

int runMap(const Arguments& parsed, CommandIo& io) {
    std::string share = parsed.positional()[1];
    auto letter = driveLetterOfItem(parsed.positional()[2] + (parsed.positional()[2].size() == 1 ? ":" : ""));
    if (!letter || parsed.positional()[2].size() > 2)
        return usage(io, "the drive letter is one of D to Z, such as Z or Z:");
    // A, B and C are never offered for a share.
    if (*letter <= 'C') return usage(io, "the drive letters A, B and C are not used for shares; take one of D to Z");
    auto user = parsed.value("--user");
    if (user && user->size() > kMaxLoginChars) return usage(io, "the user name has at most 16 characters");

    CliSession session(io);
    if (int rc = session.selectDevice(parsed.positional()[0]); rc != kExitOk) return rc;
    const std::string ip = session.boxAddress();
    if (int rc = session.checkLocalSubnet(); rc != kExitOk) return rc;
    // The share list of the box, as a click on its row fetches it.
    if (session.transactions().deviceDetailQuery() == 0) {
        io.err << "lumiscan-cli: the device at " << ip << " did not answer the share query; try again in a moment\n";
        return kExitNotFound;
    }
    const ShareList::Name* listed = nullptr;
    for (const auto& name : session.state.shareList)
        if (name == share || (!listed && ::strcasecmp(name.c_str(), share.c_str()) == 0)) listed = &name;
    if (!listed) {
        io.err << "lumiscan-cli: the box at " << ip << " has no share called '" << share << "'; 'lumiscan-cli shares "
               << ip << "' lists its shares\n";
        return kExitFailed;
    }
    share = listed->str();
    const DeviceRecord* record = session.state.findSelectedDevice();
    DeviceRow device{record->name.str(), record->ip.str()};

    auto drives = io.platform.makeDriveConnections();
    auto facts = io.platform.makeSystemFacts();
    auto tester = io.platform.makeConnectionTester();
    ReachabilityCheck reachability(session.state, *tester, session.clock);
    DriveMapping mapping(session.state, *drives, *facts, reachability);
    CliDriveMappingUi ui(session, user, "\\\\" + device.name + "\\" + share, *drives);

    ConnectRequest request{device, share, std::string(1, *letter) + ":"};
    switch (mapping.connect(request, ui, session.login)) {
        case ConnectOutcome::Mapped: {
            io.out << *letter << ": " << drives->connectionOf(*letter).value_or("") << "\n";
            if (auto place = drives->mountPlaceOf(*letter)) io.out << "Mounted at " << *place << "\n";
            if (!drives->mountNotice().empty()) io.err << drives->mountNotice() << "\n";
            // "Successfully mapped drive." alone would promise files no one
            // can see where nothing mounts the share.
            if (!drives->desktopShowsShares())
                io.err << "No desktop session is running here, so nothing mounted the share: " << *letter
                       << ": is this utility's own record of " << drives->connectionOf(*letter).value_or("")
                       << ", whose login was checked. To reach its files, map it again in a desktop session (the "
                          "file manager then shows it), or use an SMB client such as smbclient (the boxes speak "
                          "only SMB1: see docs/smb1.md).\n";
            return kExitOk;
        }
        case ConnectOutcome::DeviceGone: return ui.stillAnswers ? kExitFailed : kExitNotFound;
        case ConnectOutcome::Failed:
            // A cause the platform could name was in the failure message.
            if (drives->lastConnectProblem() == platform::ShareProblem::None)
                io.err << "Check the user name and password, and that the box's name '" << device.name
                       << "' can be looked up on this LAN (its NetBIOS name or DNS).\n";
            return kExitFailed;
        case ConnectOutcome::NothingSelected:
        case ConnectOutcome::NoDriveLetter: return kExitUsage;
    }
    return kExitFailed;
}

}  // namespace

Command mapCommand() {
    return Command{"map",
                   "connect a share to a drive letter",
                   {kBoxArgument,
                    {"SHARE", "a share name, as 'lumiscan-cli shares' lists them"},
                    {"LETTER", "a drive letter, D to Z, such as Z or Z:"}},
                   {{"--user", "NAME", "the user name to log in with when a guest is refused"}},
                   "Connects the share SHARE of the box BOX to the drive letter LETTER (D to Z),\n"
                   "as the window's Connect does: the box must be on this PC's subnet and answer on\n"
                   "its web port, the letter's present connection is cancelled, the share is tried\n"
                   "as a guest first and, when the box refuses a guest, with a user name and\n"
                   "password (up to six attempts each).\n"
                   "The share is reached by the box's own name (\\\\NAME\\SHARE), which must resolve on\n"
                   "this LAN. {map-letter}\n"
                   "The password is read without echo from the terminal, or as one line of standard\n"
                   "input; it is never taken from the command line and never stored.\n",
                   "lumiscan-cli map 198.18.1.20 HDD_1 Z\n"
                   "lumiscan-cli map 198.18.1.20 PRIVATE Y: --user lumi\n"
                   "printf '%s\\n' \"$PASSWORD\" | lumiscan-cli map 198.18.1.20 PRIVATE Y --user lumi\n",
                   false,
                   {},
                   runMap};
}

}  // namespace lumiscan::cli
