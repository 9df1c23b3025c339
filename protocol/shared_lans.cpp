// SPDX-License-Identifier: MIT
#include "protocol/shared_lans.h"

#include <algorithm>
#include <numeric>

namespace lumiscan {

namespace {

bool mayShareLan(const platform::LocalAddress& a, const platform::LocalAddress& b) {
    if (a.interfaceIndex != 0 && a.interfaceIndex == b.interfaceIndex) return true;
    // The shorter of the two prefixes decides whether the subnets overlap;
    // an unknown (zero) netmask overlaps everything.
    for (std::size_t k = 0; k < 4; ++k) {
        const auto mask = static_cast<std::uint8_t>(a.netmask[k] & b.netmask[k]);
        if ((a.octets[k] & mask) != (b.octets[k] & mask)) return false;
    }
    return true;
}

}  // namespace

std::vector<std::vector<int>> groupEntriesByLan(const InterfaceTable& table) {
    const int count = table.interfaceCount();
    std::vector<int> group(static_cast<std::size_t>(count));
    std::iota(group.begin(), group.end(), 0);
    // Each entry joins the group of the lowest entry it is linked to, through
    // any chain of links.
    const auto root = [&](int i) {
        while (group[static_cast<std::size_t>(i)] != i) i = group[static_cast<std::size_t>(i)];
        return i;
    };
    for (int j = 0; j < count; ++j)
        for (int i = 0; i < j; ++i)
            if (mayShareLan(table.entries[static_cast<std::size_t>(i)].local,
                            table.entries[static_cast<std::size_t>(j)].local)) {
                const int a = root(i);
                const int b = root(j);
                group[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
            }

    std::vector<std::vector<int>> groups;
    std::vector<int> position(static_cast<std::size_t>(count), -1);
    for (int i = 0; i < count; ++i) {
        const auto r = static_cast<std::size_t>(root(i));
        if (position[r] < 0) {
            position[r] = static_cast<int>(groups.size());
            groups.emplace_back();
        }
        groups[static_cast<std::size_t>(position[r])].push_back(i);
    }
    return groups;
}

}  // namespace lumiscan
