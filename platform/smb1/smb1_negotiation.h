// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/smb1/session_transport.h"
#include "platform/smb1/smb1_offer.h"

namespace lumiscan::smb1 {

// A connection that has negotiated (or failed to): what the offer reader
// reports and what the file writer logs in on.
struct Negotiated {
    Smb1Offer offer;
    std::unique_ptr<SessionTransport> transport;  // set when offer.outcome is ok
    std::vector<std::uint8_t> securityBlob;       // the server's, with extended security
};

// Port 139 with its session request first (the boxes), then port 445.
Negotiated negotiate(platform::TcpConnector& connector, std::string_view ipv4, const Smb1Timeouts& timeouts);

}  // namespace lumiscan::smb1
