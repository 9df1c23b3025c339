// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/services.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_network.h"
#include "tests/support/recording_console.h"

namespace lumiscan::testing {

// The host's side for a program run in-process: the test's fake clock and
// network, and a PC whose drive letters, browser, web port and firewall the
// test sets. The program makes a new object each time it asks; each
// forwards to the one the test holds, so what it did stays to be read.
class FakeServices final : public platform::Services {
public:
    FakeServices(FakeClock& clock, FakeNetwork& network) : clock_(clock), network_(network) {}

    // The PC as the test sets it.
    std::map<char, std::string> drives;        // letter -> \\host\share
    std::map<char, std::string> mountPlaces;   // letter -> folder
    bool webPortOpen = true;                   // the box accepts on port 80
    std::vector<std::string> startedCommands;  // browser command lines
    platform::FirewallFinding firewall{platform::Firewall::none, platform::PortVerdict::allowed, {}, false};
    // The host's codepage tables, as far as a test needs them: bytes and
    // codepage to the UTF-8 they read as. Empty: no converter at all.
    std::map<std::pair<std::string, int>, std::string> codepageTable;
    std::string locale;                               // the user's text locale
    std::map<std::string, std::string> userSettings;  // lumiscan.conf
    // Files written to the box's share, by UNC path; the share takes them
    // only when the test says so (by default it refuses every connect).
    bool sharesTakeFiles = false;
    std::map<std::string, std::vector<std::uint8_t>> sharedFiles;

    class Terminal final : public platform::Terminal {
    public:
        bool inputIsTerminal() override { return typing; }
        void setInputEcho(bool on) override { echoSwitches.push_back(on); }
        bool typing = false;
        std::vector<bool> echoSwitches;
    } terminalFake;

    std::unique_ptr<platform::NetworkStack> makeNetworkStack() override {
        return std::make_unique<ForwardingStack>(network_);
    }
    std::unique_ptr<platform::Clock> makeClock() override { return std::make_unique<ForwardingClock>(clock_); }
    std::unique_ptr<platform::RandomSource> makeRandomSource() override {
        return std::make_unique<FixedRandomSource>();
    }
    std::unique_ptr<platform::Console> makeTraceConsole(bool) override { return std::make_unique<RecordingConsole>(); }
    std::unique_ptr<platform::DriveConnections> makeDriveConnections() override {
        return std::make_unique<Drives>(*this);
    }
    std::unique_ptr<platform::SystemFacts> makeSystemFacts() override { return std::make_unique<Facts>(locale); }
    std::unique_ptr<platform::ConnectionTester> makeConnectionTester() override {
        return std::make_unique<WebPort>(webPortOpen);
    }
    std::unique_ptr<platform::BrowserRegistry> makeBrowserRegistry() override { return std::make_unique<Registry>(); }
    std::unique_ptr<platform::CommandStarter> makeCommandStarter() override {
        return std::make_unique<Starter>(startedCommands);
    }
    std::unique_ptr<platform::ShareFiles> makeShareFiles() override {
        if (sharesTakeFiles) return std::make_unique<MemoryShares>(sharedFiles);
        return std::make_unique<NoShares>();
    }
    // No box of the fake LAN listens on TCP.
    std::unique_ptr<platform::TcpConnector> makeTcpConnector() override { return std::make_unique<NoTcp>(); }
    platform::AdminCredentials loadAdminCredentials(std::ostream&) override { return {}; }
    std::map<std::string, std::string> loadUserSettings() override { return userSettings; }
    platform::Terminal& terminal() override { return terminalFake; }
    std::unique_ptr<platform::FirewallProbe> makeFirewallProbe() override {
        return std::make_unique<Firewall>(firewall);
    }
    std::unique_ptr<platform::CodePageText> makeCodePageText() override {
        if (codepageTable.empty()) return nullptr;
        return std::make_unique<TableCodePageText>(codepageTable);
    }
    platform::HostCommands hostCommands() const override {
        return {"list-addresses", "port-owner", "fallback-browser", "set a browser"};
    }
    platform::HostHelpTexts hostHelpTexts() const override {
        return {"(map letter)\n", "(unmap letter)\n", "(drive listing)\n", "(default browser)\n"};
    }

private:
    class ForwardingStack final : public platform::NetworkStack {
    public:
        explicit ForwardingStack(FakeNetwork& network) : network_(network) {}
        bool start() override { return network_.start(); }
        void stop() override { network_.stop(); }
        std::vector<platform::LocalAddress> localAddresses() override { return network_.localAddresses(); }
        std::unique_ptr<platform::SendSocket> openSendSocket(const platform::LocalAddress& a) override {
            return network_.openSendSocket(a);
        }
        std::unique_ptr<platform::ReceiveSocket> openReceiveSocket(const platform::LocalAddress& a) override {
            return network_.openReceiveSocket(a);
        }

    private:
        FakeNetwork& network_;
    };

    class ForwardingClock final : public platform::Clock {
    public:
        explicit ForwardingClock(FakeClock& clock) : clock_(clock) {}
        TimePoint now() override { return clock_.now(); }
        void sleepFor(std::chrono::milliseconds duration) override { clock_.sleepFor(duration); }
        void beginLanes(int count) override { clock_.beginLanes(count); }
        void runInLane(int index, const std::function<void()>& work) override { clock_.runInLane(index, work); }
        void endLanes() override { clock_.endLanes(); }

    private:
        FakeClock& clock_;
    };

    class Drives final : public platform::DriveConnections {
    public:
        explicit Drives(FakeServices& pc) : pc_(pc) {}
        std::optional<std::string> connectionOf(char letter) override {
            auto it = pc_.drives.find(letter);
            return it == pc_.drives.end() ? std::nullopt : std::optional<std::string>(it->second);
        }
        platform::DriveType driveType(char letter) override {
            return pc_.drives.count(letter) ? platform::DriveType::Remote : platform::DriveType::NoRootDirectory;
        }
        bool addConnection(char letter, const std::string& remoteName, const std::string&,
                           const std::string&) override {
            pc_.drives[letter] = remoteName;
            return true;
        }
        bool cancelConnection(char letter) override { return pc_.drives.erase(letter) != 0; }
        std::optional<std::string> mountPlaceOf(char letter) override {
            auto it = pc_.mountPlaces.find(letter);
            return it == pc_.mountPlaces.end() ? std::nullopt : std::optional<std::string>(it->second);
        }

    private:
        FakeServices& pc_;
    };

    class Facts final : public platform::SystemFacts {
    public:
        explicit Facts(std::string locale) : locale_(std::move(locale)) {}
        std::optional<platform::WindowsVersionRecord> windowsVersion() override { return std::nullopt; }
        std::string logonName() override { return "tester"; }
        std::string textLocale() override { return locale_; }

    private:
        std::string locale_;
    };

    class WebPort final : public platform::ConnectionTester {
    public:
        explicit WebPort(bool open) : open_(open) {}
        bool acceptsConnection(const std::string&, std::uint16_t, std::chrono::milliseconds) override { return open_; }

    private:
        bool open_;
    };

    class Registry final : public platform::BrowserRegistry {
    public:
        std::string readRegistryText(platform::RegistryRoot, const std::string&, const std::string&) override {
            return {};
        }
    };

    class Starter final : public platform::CommandStarter {
    public:
        explicit Starter(std::vector<std::string>& started) : started_(started) {}
        std::uint32_t startCommand(const std::string& commandLine) override {
            started_.push_back(commandLine);
            return 33;
        }

    private:
        std::vector<std::string>& started_;
    };

    class NoTcp final : public platform::TcpConnector {
    public:
        Result connect(std::string_view, std::uint16_t, platform::TcpStream::Deadline) override {
            return {Status::refused, nullptr};
        }
    };

    class NoShares final : public platform::ShareFiles {
    public:
        bool connect(std::string_view, std::string_view, std::string_view) override { return false; }
        bool writeWholeFile(std::string_view, std::span<const std::uint8_t>) override { return false; }
        bool exists(std::string_view) override { return false; }
    };

    class MemoryShares final : public platform::ShareFiles {
    public:
        explicit MemoryShares(std::map<std::string, std::vector<std::uint8_t>>& files) : files_(files) {}
        bool connect(std::string_view, std::string_view, std::string_view) override { return true; }
        bool writeWholeFile(std::string_view path, std::span<const std::uint8_t> bytes) override {
            files_[std::string(path)].assign(bytes.begin(), bytes.end());
            return true;
        }
        bool exists(std::string_view path) override { return files_.count(std::string(path)) != 0; }

    private:
        std::map<std::string, std::vector<std::uint8_t>>& files_;
    };

    class Firewall final : public platform::FirewallProbe {
    public:
        explicit Firewall(platform::FirewallFinding finding) : finding_(std::move(finding)) {}
        platform::FirewallFinding inspect(std::uint16_t) override { return finding_; }

    private:
        platform::FirewallFinding finding_;
    };

    class TableCodePageText final : public platform::CodePageText {
    public:
        explicit TableCodePageText(const std::map<std::pair<std::string, int>, std::string>& table) : table_(table) {}
        std::optional<std::string> toUtf8(std::string_view bytes, int codepage) override {
            auto it = table_.find({std::string(bytes), codepage});
            return it == table_.end() ? std::nullopt : std::optional<std::string>(it->second);
        }

    private:
        const std::map<std::pair<std::string, int>, std::string>& table_;
    };

    FakeClock& clock_;
    FakeNetwork& network_;
};

}  // namespace lumiscan::testing
