// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/terminal_console.h"
#include "protocol/shared_state.h"
#include "platform/services.h"
#include "protocol/device_transactions.h"
#include "protocol/network_layer.h"

namespace lumiscan::cli {

// Everything a command needs to talk to devices: the real sockets, the
// shared state and the transactions, as the window has them.
class CliSession {
public:
    explicit CliSession(CommandIo& io);

    // Starts the network layer; prints why and returns false when it cannot.
    bool start();
    // Discovers and selects the device at `ip` the way a click on its row
    // would. Returns an exit code: kExitOk when found.
    int selectDevice(const std::string& ip);
    void discover();
    // After a discovery that found no box at all: one line on what the
    // host's firewall does with the replies, when that may be the cause.
    void explainEmptyDiscovery();
    // The window's subnet test for the selected box, after selectDevice:
    // kExitOk when this PC reaches it straight; otherwise says which box is
    // outside which local subnet and returns kExitFailed.
    int checkLocalSubnet();

    // Restricts the network layer to one local address ("--interface").
    static void restrictToInterface(std::string address) { interfaceFilter() = std::move(address); }

    SharedState state;
    CommandIo& io;
    std::unique_ptr<platform::Clock> clockOwner;
    platform::Clock& clock;
    NetworkLayer& network() { return network_; }
    DeviceTransactions& transactions() { return transactions_; }

private:
    static std::string& interfaceFilter();

    // The host's addresses, or only the one the user chose.
    class ChosenInterfaceStack final : public platform::NetworkStack {
    public:
        explicit ChosenInterfaceStack(std::unique_ptr<platform::NetworkStack> stack) : inner(std::move(stack)) {}
        bool start() override { return inner->start(); }
        void stop() override { inner->stop(); }
        std::vector<platform::LocalAddress> localAddresses() override;
        std::unique_ptr<platform::SendSocket> openSendSocket(const platform::LocalAddress& a) override {
            return inner->openSendSocket(a);
        }
        std::unique_ptr<platform::ReceiveSocket> openReceiveSocket(const platform::LocalAddress& a) override {
            return inner->openReceiveSocket(a);
        }
        [[nodiscard]] std::vector<PortConflict> portConflicts() const override { return inner->portConflicts(); }
        std::unique_ptr<platform::NetworkStack> inner;
    };

    ChosenInterfaceStack stack_;
    std::unique_ptr<platform::RandomSource> random_;
    TerminalConsole console_;
    NetworkLayer network_;
    DeviceTransactions transactions_;
    std::unique_ptr<platform::FirewallProbe> firewall_;
};

// True when `text` is an address the way devices write it ("198.18.1.20").
bool isAddressText(const std::string& text);

// Reads a password from standard input: with a prompt and no echo on a
// terminal, else one line. Nothing when input ends first.
std::optional<std::string> readPassword(CommandIo& io, const std::string& prompt);

}  // namespace lumiscan::cli
