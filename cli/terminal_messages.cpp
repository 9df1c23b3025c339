// SPDX-License-Identifier: MIT
#include "cli/terminal_messages.h"

#include <ostream>

#include "cli/cli_session.h"

namespace lumiscan::cli {

void printMessage(CommandIo& io, std::string_view text, std::string_view caption) {
    if (caption == "Confirm") io.out << text << "\n";
    else io.err << (caption.empty() ? std::string_view("lumiscan-cli") : caption) << ": " << text << "\n";
}

bool reportDeviceGone(CliSession& session, std::string_view silentPortHint) {
    const std::string ip = session.state.selectedAddress.str();
    if (session.io.chatty()) session.io.err << "Its web port gave no connection; looking for the box again...\n";
    session.discover();
    if (session.state.deviceList.containsDevice(ip)) {
        session.io.err << "lumiscan-cli: the box at " << ip
                       << " answers the discovery, but its web port 80 is closed or gave no connection within two "
                          "seconds; "
                       << silentPortHint << "\n";
        return true;
    }
    session.io.err << "lumiscan-cli: the box at " << ip << " gave no answer: it is gone from the LAN; "
                   << "'lumiscan-cli discover' lists the boxes that answer\n";
    return false;
}

}  // namespace lumiscan::cli
