// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/linux/desktop_browser_registry.h"
#include "platform/linux/linux_connection_tester.h"
#include "platform/linux/linux_drive_connections.h"
#include "platform/linux/smb_client_library.h"
#include "platform/linux/smb_route.h"
#include "platform/linux/spawn_command_starter.h"

using namespace lumiscan;
using namespace lumiscan::platform;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "lumiscan-shares-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

std::string fileText(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class FakeShareCheck final : public ShareAccessCheck {
public:
    bool canOpenShare(const RemoteNameParts& share, const std::string& address, const std::string& user,
                      const std::string& password) override {
        calls.push_back(share.host + "\\" + share.share + (address.empty() ? "" : "@" + address) + " " + user + ":" +
                        password);
        return opens;
    }
    bool opens = true;
    std::vector<std::string> calls;
};

class FakeShareMounts final : public ShareMounts {
public:
    bool mount(const RemoteNameParts& share, const std::string& user, const std::string&) override {
        log.push_back("mount " + share.share + " as " + user);
        mounted.insert(share.share);
        return true;
    }
    bool isMounted(const RemoteNameParts& share) override { return mounted.count(share.share) != 0; }
    bool unmount(const RemoteNameParts& share) override {
        log.push_back("unmount " + share.share);
        if (busy) return false;
        mounted.erase(share.share);
        return true;
    }
    std::optional<std::string> mountPlace(const RemoteNameParts& share) override {
        if (!isMounted(share)) return std::nullopt;
        if (uriOnly) return "smb://" + share.host + "/" + share.share + "/";
        return "/run/user/1000/gvfs/smb-share:server=" + share.host + ",share=" + share.share;
    }
    bool uriOnly = false;  // GIO knows no FUSE folder of the mount
    std::set<std::string> mounted;
    std::vector<std::string> log;
    bool busy = false;
};

struct DriveConnectionsFixture : ::testing::Test {
    TempDir dir;
    FakeShareCheck* check = nullptr;
    FakeShareMounts* mounts = nullptr;
    std::unique_ptr<LinuxDriveConnections> drives;

    void SetUp() override {
        auto ownCheck = std::make_unique<FakeShareCheck>();
        auto ownMounts = std::make_unique<FakeShareMounts>();
        check = ownCheck.get();
        mounts = ownMounts.get();
        drives = std::make_unique<LinuxDriveConnections>(DriveStore((dir.path / "drives").string()),
                                                         std::move(ownCheck), std::move(ownMounts));
    }
};

TEST_F(DriveConnectionsFixture, TheCheckGetsTheAddressTheDiscoveryFoundForTheName) {
    // Old boxes' names are NetBIOS names our own client cannot look up; any
    // spelling of the name finds the address.
    drives->noteHostAddress("nas-a", "198.18.1.20");
    EXPECT_TRUE(drives->addConnection('Z', "\\\\NAS-A\\HDD_1", "", ""));
    EXPECT_TRUE(drives->addConnection('Y', "\\\\OTHER\\HDD_1", "", ""));
    EXPECT_EQ(check->calls, (std::vector<std::string>{"NAS-A\\HDD_1@198.18.1.20 :", "OTHER\\HDD_1 :"}));
}

TEST(LinuxDriveConnections, OnlyASessionShowsTheShares) {
    // Without a desktop session a mapping is a record and a checked share
    // only, which the command line must say.
    TempDir dir;
    LinuxDriveConnections bare(DriveStore((dir.path / "drives").string()), std::make_unique<FakeShareCheck>(), nullptr);
    EXPECT_FALSE(bare.desktopShowsShares());
    LinuxDriveConnections session(DriveStore((dir.path / "drives").string()), std::make_unique<FakeShareCheck>(),
                                  std::make_unique<FakeShareMounts>());
    EXPECT_TRUE(session.desktopShowsShares());
}

// Without gvfsd-fuse GIO gives a mount only its smb:// URI: the mapping
// then says where the files are reached and what gives them a folder, and
// a FUSE folder that is there all the same is given instead.
TEST(LinuxDriveConnections, AMountWithoutAFolderIsToldWhereItIsReached) {
    struct Case {
        const char* what;
        bool uriOnly;
        std::vector<std::string> fuseFolders;  // under $XDG_RUNTIME_DIR/gvfs, in GVfs's lower case
        bool runtimeDirectory;
        std::string place;  // "~" for the runtime directory
        bool notice;
    } cases[] = {
        {"GIO names the folder", false, {}, true, "/run/user/1000/gvfs/smb-share:server=NAS-A,share=HDD_1", false},
        {"no FUSE daemon", true, {}, true, "smb://NAS-A/HDD_1/", true},
        {"no runtime directory", true, {}, false, "smb://NAS-A/HDD_1/", true},
        {"its FUSE folder is there",
         true,
         {"smb-share:server=nas-a,share=hdd_1"},
         true,
         "~/gvfs/smb-share:server=nas-a,share=hdd_1",
         false},
        {"keys in another order, with the user",
         true,
         {"smb-share:share=hdd_1,server=nas-a,user=lumi"},
         true,
         "~/gvfs/smb-share:share=hdd_1,server=nas-a,user=lumi",
         false},
        {"only other shares' folders",
         true,
         {"smb-share:server=nas-a,share=hdd_10", "smb-share:server=nas-ab,share=hdd_1", "sftp:host=nas-a"},
         true,
         "smb://NAS-A/HDD_1/",
         true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const std::string& folder : c.fuseFolders) fs::create_directories(dir.path / "run" / "gvfs" / folder);
        auto mounts = std::make_unique<FakeShareMounts>();
        mounts->uriOnly = c.uriOnly;
        LinuxDriveConnections drives(DriveStore((dir.path / "drives").string()), std::make_unique<FakeShareCheck>(),
                                     std::move(mounts), c.runtimeDirectory ? (dir.path / "run").string() : "");
        ASSERT_TRUE(drives.addConnection('Z', "\\\\NAS-A\\HDD_1", "", "")) << c.what;
        std::string place = c.place;
        if (place.front() == '~') place = (dir.path / "run").string() + place.substr(1);
        EXPECT_EQ(drives.mountPlaceOf('Z'), place) << c.what;
        if (c.notice) {
            EXPECT_NE(drives.mountNotice().find("at " + place + " but gives it no folder"), std::string::npos)
                << c.what << ": " << drives.mountNotice();
            EXPECT_NE(drives.mountNotice().find("install the package gvfs-fuse"), std::string::npos) << c.what;
        } else {
            EXPECT_EQ(drives.mountNotice(), "") << c.what;
        }
    }
}

TEST(SmbRoute, TheOfferChoosesTheClient) {
    // Boxes with a raw challenge always get our client; today's servers
    // keep the library (NTLMv2, SMB2/3) while it can be loaded.
    using smb1::Smb1Outcome;
    struct Case {
        const char* what;
        Smb1Outcome outcome;
        bool extendedSecurity;
        bool library;
        SmbRoute route;
        ShareProblem problem;
    } cases[] = {
        {"raw challenge", Smb1Outcome::ok, false, true, SmbRoute::ownClient, ShareProblem::None},
        {"raw challenge, no library", Smb1Outcome::ok, false, false, SmbRoute::ownClient, ShareProblem::None},
        {"extended security", Smb1Outcome::ok, true, true, SmbRoute::library, ShareProblem::None},
        {"extended security, no library", Smb1Outcome::ok, true, false, SmbRoute::ownClient, ShareProblem::None},
        {"SMB1 off", Smb1Outcome::noDialect, false, true, SmbRoute::library, ShareProblem::None},
        {"SMB1 off, no library", Smb1Outcome::noDialect, false, false, SmbRoute::none,
         ShareProblem::ClientLibraryMissing},
        {"nothing listening", Smb1Outcome::noServer, false, true, SmbRoute::none, ShareProblem::NoServer},
        {"silent", Smb1Outcome::timedOut, false, true, SmbRoute::none, ShareProblem::TimedOut},
        {"unreadable answer", Smb1Outcome::protocolError, false, true, SmbRoute::library, ShareProblem::None},
    };
    for (const auto& c : cases) {
        smb1::Smb1Offer offer;
        offer.outcome = c.outcome;
        offer.extendedSecurity = c.extendedSecurity;
        const auto choice = routeForOffer(offer, c.library);
        EXPECT_EQ(choice.route, c.route) << c.what;
        EXPECT_EQ(choice.problem, c.problem) << c.what;
    }
}

TEST_F(DriveConnectionsFixture, AddRecordsOnlyAfterTheShareLetTheUserInAndNeverThePassword) {
    check->opens = false;
    EXPECT_FALSE(drives->addConnection('Z', "\\\\BOX-1\\PRIVATE", "lumi", "wrong-pass"));
    EXPECT_FALSE(drives->connectionOf('Z'));
    EXPECT_TRUE(mounts->log.empty());

    check->opens = true;
    EXPECT_TRUE(drives->addConnection('Z', "\\\\BOX-1\\PRIVATE", "lumi", "s3cret-pass"));
    EXPECT_EQ(drives->connectionOf('Z'), "\\\\BOX-1\\PRIVATE");
    EXPECT_EQ(drives->driveType('Z'), DriveType::Remote);
    EXPECT_EQ(drives->driveType('Y'), DriveType::NoRootDirectory);
    EXPECT_EQ(check->calls,
              (std::vector<std::string>{"BOX-1\\PRIVATE lumi:wrong-pass", "BOX-1\\PRIVATE lumi:s3cret-pass"}));
    EXPECT_EQ(mounts->log, std::vector<std::string>{"mount PRIVATE as lumi"});
    EXPECT_EQ(drives->mountPlaceOf('Z'), "/run/user/1000/gvfs/smb-share:server=BOX-1,share=PRIVATE");

    const std::string stored = fileText(dir.path / "drives");
    EXPECT_EQ(stored, "Z: \\\\BOX-1\\PRIVATE\n");
    EXPECT_EQ(stored.find("s3cret"), std::string::npos);
    EXPECT_EQ(fs::status(dir.path / "drives").permissions() & fs::perms::others_read, fs::perms::none);
}

TEST_F(DriveConnectionsFixture, HostileRemoteNamesNeverReachTheCheck) {
    for (const char* remote : {"\\\\BOX/evil\\HDD_1", "\\\\BOX\\HDD_1\\..", "\\\\BOX\\a/b", "\\\\BOX\\HDD\n1",
                               "//BOX/HDD_1", "\\\\BOX", "\\\\\\HDD_1", "\\\\BOX\\.."}) {
        SCOPED_TRACE(remote);
        EXPECT_FALSE(drives->addConnection('Z', remote, "", ""));
    }
    EXPECT_FALSE(drives->addConnection('@', "\\\\BOX\\HDD_1", "", ""));
    EXPECT_TRUE(check->calls.empty());
    EXPECT_FALSE(fs::exists(dir.path / "drives"));
}

TEST_F(DriveConnectionsFixture, CancelRemovesRecordAndMountUnlessInUseOrShared) {
    EXPECT_FALSE(drives->cancelConnection('Z')) << "a letter without a connection";

    ASSERT_TRUE(drives->addConnection('Z', "\\\\BOX-1\\HDD_1", "", ""));
    ASSERT_TRUE(drives->addConnection('Y', "\\\\box-1\\hdd_1", "", ""));  // the same share, other case
    mounts->log.clear();
    EXPECT_TRUE(drives->cancelConnection('Y'));
    EXPECT_TRUE(mounts->log.empty()) << "Z still uses the mount";
    EXPECT_FALSE(drives->connectionOf('Y'));

    mounts->busy = true;
    EXPECT_FALSE(drives->cancelConnection('Z')) << "files open: nothing is forced";
    EXPECT_EQ(drives->connectionOf('Z'), "\\\\BOX-1\\HDD_1");

    mounts->busy = false;
    EXPECT_TRUE(drives->cancelConnection('Z'));
    EXPECT_FALSE(drives->connectionOf('Z'));
    EXPECT_FALSE(mounts->isMounted({"BOX-1", "HDD_1"}));
    EXPECT_FALSE(drives->cancelConnection('Z'));
}

TEST(DesktopBrowserRegistry, FieldCodesLeaveTheCommandLine) {
    struct Case {
        const char* exec;
        const char* command;
    } cases[] = {
        {"/usr/bin/chromium %U", "/usr/bin/chromium"},
        {"firefox-esr %u", "firefox-esr"},
        {"browser --new-window %u --class=x", "browser --new-window  --class=x"},
        {"\"/opt/My Browser/run\" \"%u\"", "\"/opt/My Browser/run\""},
        {"env A=1 browser %f %F %i %c %k", "env A=1 browser"},
        {"browser --title=100%% %u", "browser --title=100%"},
        {"browser %x", "browser %x"},
        {"%U", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(withoutFieldCodes(c.exec), c.command) << c.exec;
}

TEST(SpawnCommandStarter, WordsFollowShellQuotingButNothingIsInterpreted) {
    using Words = std::vector<std::string>;
    struct Case {
        const char* line;
        std::optional<Words> words;
    } cases[] = {
        {"explorer http://198.18.1.20", Words{"xdg-open", "http://198.18.1.20"}},
        {"\"/opt/My Browser/run\" --new http://198.18.1.20",
         Words{"/opt/My Browser/run", "--new", "http://198.18.1.20"}},
        {"browser 'http://x;reboot' $(id) `id` a|b", Words{"browser", "http://x;reboot", "$(id)", "`id`", "a|b"}},
        {" http://198.18.1.20", Words{"http://198.18.1.20"}},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"browser \"unclosed", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(commandWords(c.line), c.words) << c.line;
}

TEST(SpawnCommandStarter, ResultCodesOfTheStart) {
    TempDir dir;
    const fs::path plain = dir.path / "not-executable";
    std::ofstream(plain) << "data\n";
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
    SpawnCommandStarter starter;
    struct Case {
        std::string line;
        std::uint32_t result;
    } cases[] = {
        {"lumiscan-no-such-program-anywhere http://198.18.1.20", CommandStarter::kProgramNotFound},
        {(dir.path / "no-such-folder" / "browser").string() + " http://198.18.1.20", CommandStarter::kPathNotFound},
        {plain.string() + " http://198.18.1.20", CommandStarter::kBadExecutable},
        {dir.path.string() + " http://198.18.1.20", CommandStarter::kBadExecutable},
        {"", CommandStarter::kProgramNotFound},
        {"true http://198.18.1.20", 33},
    };
    for (const auto& c : cases) EXPECT_EQ(starter.startCommand(c.line), c.result) << c.line;
}

TEST(SpawnCommandStarter, ArgumentsArriveAsWrittenWithNoShellInBetween) {
    TempDir dir;
    const fs::path record = dir.path / "args";
    const fs::path marker = dir.path / "marker";
    // The recorder writes one argument per line; the marker file would
    // appear only if a shell ran the text after ';'.
    const fs::path recorder = dir.path / "recorder";
    std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << record.string() << ".tmp && mv "
                            << record.string() << ".tmp " << record.string() << "\n";
    fs::permissions(recorder, fs::perms::owner_all);
    SpawnCommandStarter starter;
    const std::string line = recorder.string() + " 'http://198.18.1.20/;touch " + marker.string() + "' $HOME";
    ASSERT_GT(starter.startCommand(line), CommandStarter::kStartedAbove);
    for (int i = 0; i < 500 && !fs::exists(record); ++i) ::usleep(10000);
    EXPECT_EQ(fileText(record), "http://198.18.1.20/;touch " + marker.string() + "\n$HOME\n");
    EXPECT_FALSE(fs::exists(marker));
}

TEST(LinuxConnectionTester, AcceptedRefusedAndNoLookup) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const auto port = ntohs(address.sin_port);

    LinuxConnectionTester tester;
    EXPECT_TRUE(tester.acceptsConnection("127.0.0.1", port, 1000ms));
    ::close(listener);
    EXPECT_FALSE(tester.acceptsConnection("127.0.0.1", port, 1000ms));
    EXPECT_FALSE(tester.acceptsConnection("localhost", port, 1000ms)) << "names are never looked up";
    EXPECT_FALSE(tester.acceptsConnection("", port, 1000ms));
}

// GIO reads the XDG folders once per process; ctest runs each test in a
// process of its own.
TEST(DesktopBrowserRegistry, DefaultHttpHandlerGivesNameAndCommand) {
    TempDir dir;
    fs::create_directories(dir.path / "data" / "applications");
    fs::create_directories(dir.path / "config");
    // GIO leaves out an entry whose program does not exist.
    const fs::path browser = dir.path / "browser";
    std::ofstream(browser) << "#!/bin/sh\n";
    fs::permissions(browser, fs::perms::owner_all);
    std::ofstream(dir.path / "data" / "applications" / "lumi-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Lumi Browser\nExec=" << browser.string() << " --new %U\n"
        << "MimeType=x-scheme-handler/http;\n";
    std::ofstream(dir.path / "config" / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/http=lumi-browser.desktop\n";
    ::setenv("XDG_DATA_HOME", (dir.path / "data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (dir.path / "none").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir.path / "config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (dir.path / "none").c_str(), 1);
    ::unsetenv("XDG_CURRENT_DESKTOP");

    DesktopBrowserRegistry registry;
    const std::string key = "Software\\Clients\\StartMenuInternet";
    EXPECT_EQ(registry.readRegistryText(RegistryRoot::LocalMachine, key, ""), "Lumi Browser");
    EXPECT_EQ(registry.readRegistryText(RegistryRoot::LocalMachine, key + "\\Lumi Browser\\shell\\open\\command", ""),
              browser.string() + " --new");
    EXPECT_EQ(registry.readRegistryText(RegistryRoot::LocalMachine, key + "\\Other\\shell\\open\\command", ""), "");
    EXPECT_EQ(registry.readRegistryText(RegistryRoot::LocalMachine, key, "Version"), "");
    EXPECT_EQ(registry.readRegistryText(RegistryRoot::LocalMachine, "Software\\Other", ""), "");
}

}  // namespace

namespace {

// The process options a login set, as the library would keep them.
std::vector<std::pair<std::string, std::string>> processOptionsSet;
bool ntlmV2AuthInForce = true;

bool recordProcessOption(const char* name, const char* value) {
    processOptionsSet.emplace_back(name, value);
    ntlmV2AuthInForce = std::string(value) == "yes";
    return true;
}
bool currentNtlmV2Auth() { return ntlmV2AuthInForce; }

}  // namespace

TEST(NtlmV1Login, PutsBackTheValueItFoundNotTheDefault) {
    // A user's own smb.conf that already says "no" must still say so after
    // the second try, and one that says "yes" must get "yes" back.
    for (bool found : {false, true}) {
        SmbClientLibrary smb{};
        smb.setProcessOption = recordProcessOption;
        smb.clientNtlmV2Auth = currentNtlmV2Auth;
        processOptionsSet.clear();
        ntlmV2AuthInForce = found;
        {
            NtlmV1Login older(smb);
            EXPECT_FALSE(ntlmV2AuthInForce);
        }
        EXPECT_EQ(ntlmV2AuthInForce, found);
        ASSERT_EQ(processOptionsSet.size(), 2u);
        EXPECT_EQ(processOptionsSet[0], (std::pair<std::string, std::string>{"client ntlmv2 auth", "no"}));
        EXPECT_EQ(processOptionsSet[1].second, found ? "yes" : "no");
    }
}
