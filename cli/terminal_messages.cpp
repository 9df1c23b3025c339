// SPDX-License-Identifier: MIT
#include "cli/terminal_messages.h"

#include <ostream>

#include "cli/cli_session.h"

namespace lumiscan::cli {

void printMessage(CommandIo& io, std::string_view text, std::string_view caption) {
    if (caption == "Confirm") io.out << text << "\n";
    else io.err << (caption.empty() ? std::string_view("lumiscan") : caption) << ": " << text << "\n";
}

void reportDeviceGone(CliSession& session, std::string_view silentPortHint) {
    const std::string ip = session.state.selectedAddress.str();
    session.io.err << "Looking for the boxes on this LAN again...\n";
    session.discover();
    if (session.state.deviceList.containsDevice(ip))
        session.io.err << "The box at " << ip << " answers the discovery but not on its web port 80; "
                       << silentPortHint << "\n";
    else
        session.io.err << "The box at " << ip << " is gone from the LAN; "
                       << "'lumiscan-cli discover' lists the boxes that answer.\n";
}

}  // namespace lumiscan::cli
