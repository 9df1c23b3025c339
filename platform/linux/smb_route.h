// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/share_problem.h"
#include "platform/smb1/smb1_offer.h"
#include "platform/tcp_connector.h"

namespace lumiscan::platform {

// Which SMB client reaches a box. libsmbclient keeps every server that
// offers extended security, so today's servers keep NTLMv2 and SMB2/3;
// a box whose Negotiate answer carries a raw challenge (the boxes'
// Samba 2.x) gets our own SMB1 client, which speaks the LM/NTLMv1, guest,
// anonymous and share-level logins such a box checks. Without the library
// our client takes every SMB1 server.
enum class SmbRoute { library, ownClient, none };

struct SmbRouteChoice {
    SmbRoute route = SmbRoute::none;
    ShareProblem problem = ShareProblem::None;  // why there is none
};

SmbRouteChoice routeForOffer(const smb1::Smb1Offer& offer, bool libraryLoadable);

// Asks the box at `ipv4` what it offers (a Negotiate, no login) and
// chooses. A host that is not an address text goes to the library, which
// can look names up.
SmbRouteChoice chooseSmbRoute(TcpConnector& connector, std::string_view host);

// The choice per host, asked once: a host that did not answer is asked
// again next time, since it may be starting.
class SmbRouteCache {
public:
    SmbRouteChoice routeFor(TcpConnector& connector, const std::string& host) {
        if (auto known = routes_.find(host); known != routes_.end()) return known->second;
        const SmbRouteChoice choice = chooseSmbRoute(connector, host);
        if (choice.route != SmbRoute::none) routes_[host] = choice;
        return choice;
    }

private:
    std::map<std::string, SmbRouteChoice> routes_;
};

}  // namespace lumiscan::platform
