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

// The network layer, noting whether each exchange got its reply: the
// transactions answer 0 both for a refusal and for silence, and the exit
// code has to tell the two apart.
class AnswerNotingNetworkLayer final : public NetworkLayer {
public:
    using NetworkLayer::NetworkLayer;
    std::optional<wire::Bytes> exchange(int interfaceIndex, wire::ByteView request, const ExchangePlan& plan) override {
        auto reply = NetworkLayer::exchange(interfaceIndex, request, plan);
        lastAnswered = reply.has_value();
        ++exchanges;
        return reply;
    }
    bool lastAnswered = false;
    int exchanges = 0;
};

// Everything a command needs to talk to devices: the real sockets, the
// shared state and the transactions, as the window has them.
class CliSession {
public:
    explicit CliSession(CommandIo& io);

    // Starts the network layer; says why and returns an exit code when it
    // cannot (kExitUsage when --interface names no address of this PC).
    int start();
    // Discovers and selects the box `box` (its address, or its name as the
    // discovery lists it) the way a click on its row would. Returns an exit
    // code: kExitOk when found.
    int selectDevice(const std::string& box);
    void discover();
    // After a discovery that found no box at all: one line on what the
    // host's firewall does with the replies, when that may be the cause.
    void explainEmptyDiscovery();
    // The window's subnet test for the selected box, after selectDevice:
    // kExitOk when this PC reaches it straight; otherwise says which box is
    // outside which local subnet and returns kExitFailed.
    int checkLocalSubnet();
    // The window's subnet test of one discovered box: its own netmask over
    // the local address it answered on.
    [[nodiscard]] bool onLocalSubnet(const DeviceRecord& record) const;
    // The address of the selected box, for messages.
    [[nodiscard]] std::string boxAddress() const { return state.selectedIp.str(); }
    // The local address whose LAN the selected box answered on, with its
    // netmask as the host gives it; nothing when not known.
    [[nodiscard]] const platform::LocalAddress* localAddressOfBox();
    // True when the last request to the box got its reply.
    [[nodiscard]] bool lastRequestAnswered() const { return network_.lastAnswered; }

    SharedState state;
    // The login of this run's LAN settings or share mapping.
    LoginCredentials login;
    // What this run's LAN settings took, for every command it builds; empty
    // in a run that sets none, as in a window that was given none.
    LanPanelTexts lanTexts;
    CommandIo& io;
    std::unique_ptr<platform::Clock> clockOwner;
    platform::Clock& clock;
    NetworkLayer& network() { return network_; }
    DeviceTransactions& transactions() { return transactions_; }

private:
    // The host's addresses, or only the one the user chose.
    class ChosenInterfaceStack final : public platform::NetworkStack {
    public:
        ChosenInterfaceStack(std::unique_ptr<platform::NetworkStack> stack, std::string wanted)
            : inner(std::move(stack)), wanted_(std::move(wanted)) {}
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
        std::vector<platform::LocalAddress> chosen;

    private:
        std::string wanted_;
    };

    ChosenInterfaceStack stack_;
    std::unique_ptr<platform::RandomSource> random_;
    TerminalConsole console_;
    AnswerNotingNetworkLayer network_;
    DeviceTransactions transactions_;
    std::unique_ptr<platform::FirewallProbe> firewall_;
};

// True when `text` is an address the way devices write it ("198.18.1.20").
bool isAddressText(const std::string& text);

// Why `box` cannot name a box, before anything is sent: a text of digits
// and dots must be a whole address ("198.18.1.020" is a slip, not a name).
std::optional<std::string> boxArgumentError(const std::string& box);

// Reads a password from standard input: with a prompt and no echo on a
// terminal, else one line. Nothing when input ends first.
std::optional<std::string> readPassword(CommandIo& io, const std::string& prompt);

}  // namespace lumiscan::cli
