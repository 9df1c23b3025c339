// SPDX-License-Identifier: MIT
#include <array>
#include <cstdint>
#include <ostream>

#include "base/subnet.h"
#include "cli/cli_lan_settings_ui.h"
#include "cli/command_table.h"
#include "cli/octets_argument.h"
#include "protocol/wire_format.h"

namespace lumiscan::cli {

namespace {

// The address checks of the LAN panel, made before the box is looked for:
// a refusal then comes with nothing sent.
class PrecheckUi final : public LanSettingsUi {
public:
    explicit PrecheckUi(CommandIo& io) : io_(io) {}
    void showMessage(std::string_view text, std::string_view, MessageIcon) override {
        io_.err << "lumiscan-cli set-static: " << text;
    }
    void focusAddressField(AddressKind kind, int) override {
        io_.err << " ("
                << (kind == AddressKind::Ip        ? "--ip"
                    : kind == AddressKind::Netmask ? "--netmask"
                                                   : "--gateway")
                << ")\n";
    }
    std::optional<LoginCredentials> runAdminLoginDialog() override { return std::nullopt; }

private:
    CommandIo& io_;
};

std::optional<Octets> prefixNetmask(const std::string& text) {
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int prefix = std::stoi(text);
    if (prefix > 32) return std::nullopt;
    const std::uint32_t mask = prefix == 0 ? 0 : ~std::uint32_t{0} << (32 - prefix);
    return Octets{static_cast<int>(mask >> 24), static_cast<int>((mask >> 16) & 0xFF),
                  static_cast<int>((mask >> 8) & 0xFF), static_cast<int>(mask & 0xFF)};
}

std::array<std::uint8_t, 4> bytesOf(const Octets& octets) {
    return {static_cast<std::uint8_t>(octets[0]), static_cast<std::uint8_t>(octets[1]),
            static_cast<std::uint8_t>(octets[2]), static_cast<std::uint8_t>(octets[3])};
}

int refuse(CommandIo& io, const std::string& why) {
    io.err << "lumiscan-cli set-static: " << why << "\nUsage: lumiscan-cli " << usageLine(setStaticCommand()) << "\n";
    return kExitUsage;
}

int runSetStatic(const Arguments& parsed, CommandIo& io) {
    LanSettingsRequest request;
    request.deviceSelected = true;
    request.dhcp = false;
    std::string ipText = *parsed.value("--ip");
    std::optional<Octets> cidrNetmask;
    if (auto slash = ipText.find('/'); slash != std::string::npos) {
        cidrNetmask = prefixNetmask(ipText.substr(slash + 1));
        if (!cidrNetmask) return refuse(io, "--ip '" + ipText + "' ends in a prefix length that is not 0 to 32");
        ipText.resize(slash);
    }
    request.ip = parseOctets(ipText);
    if (!request.ip)
        return refuse(io, "--ip '" + ipText + "' is not an address of four numbers 0-255 like 198.18.1.30");
    const std::string maskText = parsed.value("--netmask").value_or("");
    if (maskText.empty()) {
        if (!cidrNetmask) return refuse(io, "needs --netmask M (255.255.255.0 or 24), or --ip A/24");
        request.netmask = cidrNetmask;
    } else {
        request.netmask = maskText.find('.') == std::string::npos
                              ? prefixNetmask(maskText.front() == '/' ? maskText.substr(1) : maskText)
                              : parseOctets(maskText);
        if (!request.netmask)
            return refuse(
                io, "--netmask '" + maskText + "' is neither a netmask like 255.255.255.0 nor a prefix length 0 to 32");
        if (cidrNetmask && *cidrNetmask != *request.netmask)
            return refuse(io, "--ip " + *parsed.value("--ip") + " and --netmask " + maskText +
                                  " give different netmasks; give one");
    }
    request.gateway = parseOctets(*parsed.value("--gateway"));
    if (!request.gateway)
        return refuse(io, "--gateway '" + *parsed.value("--gateway") +
                              "' is not an address of four numbers 0-255 like 198.18.1.1");

    PrecheckUi precheck(io);
    if (!validateAddress(AddressKind::Ip, *request.ip, precheck) ||
        !validateAddress(AddressKind::Netmask, *request.netmask, precheck) ||
        !validateAddress(AddressKind::Gateway, *request.gateway, precheck))
        return kExitUsage;
    if (netmaskBreak(*request.netmask) >= 0)
        return refuse(io, "--netmask " + octetsText(*request.netmask) +
                              " is no netmask: its bits must be ones and then only zeros, like 255.255.255.0 (24) or "
                              "255.255.0.0 (16)");
    for (std::size_t k = 0; k < 4; ++k)
        if (((*request.gateway)[k] & (*request.netmask)[k]) != ((*request.ip)[k] & (*request.netmask)[k]))
            return refuse(io, "the gateway " + octetsText(*request.gateway) + " is not in the subnet of " +
                                  octetsText(*request.ip) + " with netmask " + octetsText(*request.netmask));

    CliSession session(io);
    if (int rc = session.selectDevice(parsed.positional()[0]); rc != kExitOk) return rc;
    // A box moved off the LAN's subnet can afterwards be reached only for
    // its LAN settings, so that takes a second thought.
    const auto& table = session.network().interfaceTable();
    const DeviceRecord* record = session.state.findSelectedDevice();
    if (record && table.valid(record->interfaceIndex) && !parsed.has("--force")) {
        const std::string localText = table.entries[static_cast<std::size_t>(record->interfaceIndex)].address.str();
        const auto local = wire::addressOctets(localText);
        if (local && !onSameSubnet(*local, bytesOf(*request.ip), bytesOf(*request.netmask))) {
            io.err << "lumiscan-cli set-static: " << octetsText(*request.ip) << " with netmask "
                   << octetsText(*request.netmask) << " is outside the subnet of this PC's address " << localText
                   << " on the box's LAN: afterwards its shares and web pages cannot be reached from this PC, only "
                      "its LAN settings. Add --force to move it all the same\n";
            return kExitUsage;
        }
    }
    return runLanSettings(session, request);
}

}  // namespace

Command setStaticCommand() {
    return Command{"set-static",
                   "give the box a static address",
                   {kBoxArgument},
                   {{"--ip", "A", "the new address; A/24 gives the netmask too", true},
                    {"--netmask", "M", "the netmask, 255.255.255.0 or a prefix length such as 24"},
                    {"--gateway", "G", "the gateway, in the new address's subnet", true},
                    {"--force", "", "move the box outside this PC's subnet all the same"}},
                   "Gives the box BOX a static address A with netmask M and gateway G, after an\n"
                   "administrator login (the default login first, then the password is asked for\n"
                   "without echo). Every value is checked before anything is sent: the netmask's\n"
                   "bits must be ones then zeros, the gateway must lie in the new address's\n"
                   "subnet, and an address outside this PC's subnet needs --force. Afterwards the\n"
                   "boxes are discovered again to see whether it answers at A (exit 3 when not).\n",
                   "lumiscan-cli set-static 198.18.1.20 --ip 198.18.1.30 --netmask 255.255.255.0 --gateway 198.18.1.1\n"
                   "lumiscan-cli set-static 198.18.1.20 --ip 198.18.1.30/24 --gateway 198.18.1.1\n",
                   false,
                   {},
                   runSetStatic};
}

}  // namespace lumiscan::cli
