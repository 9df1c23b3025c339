// SPDX-License-Identifier: MIT
#include "tools/device/interface_address_mover.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include "tools/device/device_interface.h"

extern char** environ;

namespace lumiscan::device {

namespace {

bool runIp(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "ip");
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "ip", nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        error = std::string("cannot run ip: ") + std::strerror(rc);
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string command;
        for (std::size_t i = 0; i + 1 < argv.size(); ++i) command += std::string(i ? " " : "") + argv[i];
        error = "\"" + command + "\" failed";
        return false;
    }
    return true;
}

}  // namespace

bool InterfaceAddressMover::move(const AddressChange& change, std::string& outcome) {
    const std::string from = wire::addressText(change.from);
    const std::string to = wire::addressText(change.to);
    for (const auto& item : listDeviceInterfaces({})) {
        if (item.address != change.from) continue;
        int prefix = prefixLength(item.netmask);
        if (auto mask = wire::addressOctets(change.netmask)) prefix = prefixLength(*mask);
        // Old address first: removing a primary address after adding a
        // second one in its subnet would take the new one with it.
        if (!runIp({"-4", "addr", "del", from + "/" + std::to_string(prefixLength(item.netmask)), "dev", item.name},
                   outcome)) {
            return false;
        }
        if (!runIp({"-4", "addr", "add", to + "/" + std::to_string(prefix), "dev", item.name}, outcome)) {
            return false;
        }
        outcome = "moved " + item.name + " from " + from + " to " + to + "/" + std::to_string(prefix);
        return true;
    }
    outcome = "no interface holds " + from + "; address left as it is";
    return false;
}

}  // namespace lumiscan::device
