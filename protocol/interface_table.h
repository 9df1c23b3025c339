// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <vector>

#include "base/bounded_text.h"
#include "platform/network_stack.h"

namespace lumiscan {

// One local IPv4 address with the pair of sockets requests leave from and
// replies arrive on. Its position in the table is the interfaceIndex of the
// devices found through it.
struct InterfaceEntry {
    BoundedText<15> address;
    platform::LocalAddress local;
    std::unique_ptr<platform::SendSocket> sendSocket;
    std::unique_ptr<platform::ReceiveSocket> receiveSocket;
};

struct InterfaceTable {
    static constexpr int kMaxEntries = 8;
    std::vector<InterfaceEntry> entries;  // at most kMaxEntries

    [[nodiscard]] int interfaceCount() const { return static_cast<int>(entries.size()); }
    [[nodiscard]] bool valid(int index) const { return index >= 0 && index < interfaceCount(); }
};

}  // namespace lumiscan
