// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "protocol/interface_table.h"

namespace lumiscan {

// The interface entries in groups that may hear each other's replies: two
// addresses on one interface, or in overlapping subnets (wired and Wi-Fi
// on one LAN), read the replies of both. Entries of one group must listen
// one after another for each to read what it read alone; groups can listen
// at the same time. An address whose netmask is not known may share a LAN
// with any other. Groups are in the order of their first entry, entries in
// index order.
std::vector<std::vector<int>> groupEntriesByLan(const InterfaceTable& table);

}  // namespace lumiscan
