// SPDX-License-Identifier: MIT
#include "tools/device/device_options.h"

#include <charconv>
#include <functional>
#include <ostream>
#include <string_view>

#include "protocol/wire_format.h"

namespace lumiscan::device {

namespace {

// A bad value: the message names the option and what it takes.
struct OptionError {
    std::string message;
};

struct OptionEntry {
    std::string_view name;
    std::string_view valueName;  // empty for a flag
    std::string_view help;
    std::function<void(DeviceOptions&, std::string_view)> apply;
};

long parseNumber(std::string_view text, long low, long high, std::string_view what) {
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        throw OptionError{std::string(what) + " must be a number from " + std::to_string(low) + " to " +
                          std::to_string(high) + ", not \"" + std::string(text) + "\""};
    }
    return value;
}

Octets parseAddress(std::string_view text, std::string_view what) {
    auto octets = wire::addressOctets(text);
    if (!octets) {
        throw OptionError{std::string(what) + " must be a dotted address such as 198.18.1.20, not \"" +
                          std::string(text) + "\""};
    }
    return *octets;
}

IdentityBytes parseIdentity(std::string_view text) {
    std::string hex;
    for (char c : text) {
        if (c != ':' && c != '-') hex.push_back(c);
    }
    IdentityBytes bytes{};
    if (hex.size() != 12) throw OptionError{"--identity takes six bytes in hex, such as 02:00:c6:12:01:14"};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, value, 16);
        if (ec != std::errc() || end != hex.data() + 2 * i + 2) {
            throw OptionError{"--identity takes six bytes in hex, such as 02:00:c6:12:01:14"};
        }
        bytes[i] = static_cast<std::uint8_t>(value);
    }
    return bytes;
}

std::vector<std::string_view> splitList(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        if (comma > start) parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

std::string kindNames() {
    std::string names;
    for (RequestKind kind : allRequestKinds()) {
        if (!names.empty()) names += ", ";
        names += requestKindName(kind);
    }
    return names;
}

std::set<RequestKind> parseKinds(std::string_view text, std::string_view option) {
    std::set<RequestKind> kinds;
    for (std::string_view name : splitList(text)) {
        if (name == "all") {
            kinds.insert(allRequestKinds().begin(), allRequestKinds().end());
            continue;
        }
        auto kind = requestKindFromName(name);
        if (!kind) {
            throw OptionError{std::string(option) + " does not know \"" + std::string(name) +
                              "\"; use all or some of: " + kindNames()};
        }
        kinds.insert(*kind);
    }
    return kinds;
}

// The flood options may come in any order; the first of them makes the plan.
FloodPlan& floodPlan(DeviceOptions& o) {
    if (!o.faults.flood) o.faults.flood = FloodPlan{};
    return *o.faults.flood;
}

const std::vector<OptionEntry>& optionTable() {
    static const std::vector<OptionEntry> table = {
        {"name", "TEXT", "the box's name in discovery replies",
         [](DeviceOptions& o, std::string_view v) { o.name = v; }},
        {"identity", "HEX", "six identity bytes of the DeviceId (default 02:00 and the address octets)",
         [](DeviceOptions& o, std::string_view v) { o.identity = parseIdentity(v); }},
        {"address", "A.B.C.D", "address in the DeviceId (default: the first interface address)",
         [](DeviceOptions& o, std::string_view v) { o.address = parseAddress(v, "--address"); }},
        {"netmask", "A.B.C.D", "netmask text it reports (default: the interface's netmask)",
         [](DeviceOptions& o, std::string_view v) { o.netmask = std::string(v); }},
        {"gateway", "A.B.C.D", "gateway text it reports (default 0.0.0.0)",
         [](DeviceOptions& o, std::string_view v) { o.gateway = v; }},
        {"dhcp", "", "report itself as a DHCP client", [](DeviceOptions& o, std::string_view) { o.dhcp = true; }},
        {"opcode", "2|7", "discovery reply opcode: 2 plain, 7 extended with type bytes",
         [](DeviceOptions& o, std::string_view v) {
             long op = parseNumber(v, 2, 7, "--opcode");
             if (op != 2 && op != 7) throw OptionError{"--opcode is 2 or 7"};
             o.replyOpcode = static_cast<std::uint8_t>(op);
         }},
        {"type-bytes", "A,B", "the two type bytes of an opcode-7 reply (default 3,3)",
         [](DeviceOptions& o, std::string_view v) {
             auto parts = splitList(v);
             if (parts.size() != 2) throw OptionError{"--type-bytes takes two numbers, such as 3,3"};
             o.typeByte1 = static_cast<std::uint8_t>(parseNumber(parts[0], 0, 255, "a type byte"));
             o.typeByte2 = static_cast<std::uint8_t>(parseNumber(parts[1], 0, 255, "a type byte"));
         }},
        {"shares", "TEXT", "device-detail answer as sent, names joined by ':' (default HDD_1)",
         [](DeviceOptions& o, std::string_view v) { o.shares = v; }},
        {"share-name", "TEXT", "share-name answer (default HDD_1)",
         [](DeviceOptions& o, std::string_view v) { o.shareName = v; }},
        {"disk-state", "TEXT", "disk-state answer (default 3)",
         [](DeviceOptions& o, std::string_view v) { o.diskState = v; }},
        {"codepage", "TEXT", "codepage answer, changed by set-codepage (default 850)",
         [](DeviceOptions& o, std::string_view v) { o.codepage = v; }},
        {"workgroup", "TEXT", "workgroup answer, changed by set-workgroup (default WORKGROUP)",
         [](DeviceOptions& o, std::string_view v) { o.workgroup = v; }},
        {"admin-password", "TEXT", "password the login query accepts for user admin (default empty)",
         [](DeviceOptions& o, std::string_view v) { o.adminPassword = v; }},
        {"dhcp-address", "A.B.C.D", "address it takes on set-DHCP-client (default: keeps its own)",
         [](DeviceOptions& o, std::string_view v) { o.dhcpAddress = parseAddress(v, "--dhcp-address"); }},
        {"move-interface-address", "", "move the namespace interface's address along on address changes",
         [](DeviceOptions& o, std::string_view) { o.moveInterfaceAddress = true; }},
        {"reply-to", "group|sender", "send replies to 224.0.0.1:13579 or to the sender's address (default group)",
         [](DeviceOptions& o, std::string_view v) {
             if (v == "group") o.replyRoute = ReplyRoute::Group;
             else if (v == "sender") o.replyRoute = ReplyRoute::Sender;
             else throw OptionError{"--reply-to is group or sender"};
         }},
        {"reply-delay-ms", "N", "wait this long before each reply",
         [](DeviceOptions& o, std::string_view v) {
             o.replyDelay = std::chrono::milliseconds(parseNumber(v, 0, 600000, "--reply-delay-ms"));
         }},
        {"interface", "NAME", "serve only this interface (repeatable; default: all)",
         [](DeviceOptions& o, std::string_view v) { o.interfaces.emplace_back(v); }},
        {"log", "FILE", "append one JSON line per datagram read and sent",
         [](DeviceOptions& o, std::string_view v) { o.logPath = v; }},
        {"exit-after", "SECONDS", "end by itself after this long",
         [](DeviceOptions& o, std::string_view v) {
             o.exitAfter = std::chrono::seconds(parseNumber(v, 1, 86400, "--exit-after"));
         }},
        {"exit-with-parent", "", "end when the process that started it ends",
         [](DeviceOptions& o, std::string_view) { o.exitWithParent = true; }},
        // Faults.
        {"silent-for", "KINDS", "read but never answer these requests (comma list, repeatable; or all)",
         [](DeviceOptions& o, std::string_view v) {
             auto kinds = parseKinds(v, "--silent-for");
             o.faults.silentFor.insert(kinds.begin(), kinds.end());
         }},
        {"foreign-client-id", "", "fault: echo a ClientId whose first six bytes differ",
         [](DeviceOptions& o, std::string_view) { o.faults.foreignClientId = true; }},
        {"scramble-client-id-tail", "", "fault: echo the ClientId with its last four bytes changed",
         [](DeviceOptions& o, std::string_view) { o.faults.scrambleClientIdTail = true; }},
        {"set-static-reply-from", "new|old", "address a set-static-address reply carries (default new)",
         [](DeviceOptions& o, std::string_view v) {
             if (v == "new") o.faults.staticReplyFrom = StaticReplyAddress::New;
             else if (v == "old") o.faults.staticReplyFrom = StaticReplyAddress::Old;
             else throw OptionError{"--set-static-reply-from is new or old"};
         }},
        {"repeat-replies", "N", "fault: send every reply N times (default 1)",
         [](DeviceOptions& o, std::string_view v) {
             o.faults.repeatReplies = static_cast<int>(parseNumber(v, 1, 100, "--repeat-replies"));
         }},
        {"name-length", "N", "lie: write N as the name length of discovery replies, whatever the name",
         [](DeviceOptions& o, std::string_view v) {
             o.faults.nameLength = static_cast<std::uint32_t>(parseNumber(v, 0, 4294967295L, "--name-length"));
         }},
        {"unterminated-fields", "", "lie: netmask and gateway fill all 16 bytes of their fields, no zero byte",
         [](DeviceOptions& o, std::string_view) { o.faults.unterminatedFields = true; }},
        {"reply-size", "N", "lie: cut or pad (with 'A') replies to N bytes (those of --lie-for, else all)",
         [](DeviceOptions& o, std::string_view v) {
             o.faults.replySize = static_cast<std::size_t>(parseNumber(v, 1, 65507, "--reply-size"));
         }},
        {"lie-for", "KINDS", "the requests whose replies --reply-size changes (default all)",
         [](DeviceOptions& o, std::string_view v) {
             auto kinds = parseKinds(v, "--lie-for");
             o.faults.lieFor.insert(kinds.begin(), kinds.end());
         }},
        {"vanish-after", "N", "fault: answer the first N requests meant for this box, then nothing at all",
         [](DeviceOptions& o, std::string_view v) {
             o.faults.vanishAfter = static_cast<int>(parseNumber(v, 0, 1000000, "--vanish-after"));
         }},
        {"flood", "KIND",
         "fault: flood the utility once --flood-on is read: other-opcode, foreign-client, other-address",
         [](DeviceOptions& o, std::string_view v) {
             FloodPlan& plan = floodPlan(o);
             if (v == "other-opcode") plan.kind = FloodKind::OtherOpcode;
             else if (v == "foreign-client") plan.kind = FloodKind::ForeignClient;
             else if (v == "other-address") plan.kind = FloodKind::OtherAddress;
             else throw OptionError{"--flood is other-opcode, foreign-client or other-address"};
             plan.armed = true;
         }},
        {"flood-on", "KINDS", "requests that set a flood off, whichever box they name (default: any)",
         [](DeviceOptions& o, std::string_view v) { floodPlan(o).triggers = parseKinds(v, "--flood-on"); }},
        {"flood-rate", "N", "flood datagrams per millisecond (default 1)",
         [](DeviceOptions& o, std::string_view v) {
             floodPlan(o).perMillisecond = static_cast<int>(parseNumber(v, 1, 200, "--flood-rate"));
         }},
        {"flood-ms", "MS", "longest a flood lasts (default 1000)",
         [](DeviceOptions& o, std::string_view v) {
             floodPlan(o).duration = std::chrono::milliseconds(parseNumber(v, 1, 60000, "--flood-ms"));
         }},
        {"flood-max", "N", "most datagrams one flood sends (default 10000)",
         [](DeviceOptions& o, std::string_view v) {
             floodPlan(o).maxCount = parseNumber(v, 1, 2000000, "--flood-max");
         }},
    };
    return table;
}

void printUsage(std::ostream& out) {
    out << "usage: lumiscan-device [OPTION...]\n"
           "A simulated storage box on UDP port 13579. Run it inside a lab network\n"
           "namespace (tools/lab/lumiscan-lab), never on a real LAN.\n\n";
    for (const auto& entry : optionTable()) {
        std::string left = "  --" + std::string(entry.name);
        if (!entry.valueName.empty()) left += " " + std::string(entry.valueName);
        if (left.size() < 34) left.resize(34, ' ');
        else left += "  ";
        out << left << entry.help << '\n';
    }
    out << "  --help                          this text\n\n"
           "request kinds: "
        << kindNames() << "\n";
}

}  // namespace

OptionsOutcome parseDeviceOptions(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    DeviceOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            printUsage(out);
            return {std::nullopt, 0};
        }
        if (arg.substr(0, 2) != "--") {
            err << "lumiscan-device: unexpected argument \"" << arg << "\"; see lumiscan-device --help\n";
            return {std::nullopt, 2};
        }
        std::string_view name = arg.substr(2);
        std::optional<std::string_view> inlineValue;
        if (auto eq = name.find('='); eq != std::string_view::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        const OptionEntry* entry = nullptr;
        for (const auto& candidate : optionTable()) {
            if (candidate.name == name) entry = &candidate;
        }
        if (!entry) {
            err << "lumiscan-device: unknown option --" << name << "; see lumiscan-device --help\n";
            return {std::nullopt, 2};
        }
        std::string_view value;
        if (!entry->valueName.empty()) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                err << "lumiscan-device: --" << name << " needs a value (" << entry->valueName << ")\n";
                return {std::nullopt, 2};
            }
        } else if (inlineValue) {
            err << "lumiscan-device: --" << name << " takes no value\n";
            return {std::nullopt, 2};
        }
        try {
            entry->apply(options, value);
        } catch (const OptionError& e) {
            err << "lumiscan-device: " << e.message << '\n';
            return {std::nullopt, 2};
        }
    }
    if (options.faults.flood && !options.faults.flood->armed) {
        err << "lumiscan-device: --flood-on, --flood-rate, --flood-ms and --flood-max need --flood KIND\n";
        return {std::nullopt, 2};
    }
    return {std::move(options), 0};
}

}  // namespace lumiscan::device
