// SPDX-License-Identifier: MIT
#include "platform/linux/smb_route.h"

#include <arpa/inet.h>

#include <string>

#include "platform/linux/smb_client_library.h"

namespace lumiscan::platform {

namespace {

bool isIpv4Text(std::string_view host) {
    const std::string text(host);
    in_addr address{};
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

}  // namespace

SmbRouteChoice routeForOffer(const smb1::Smb1Offer& offer, bool libraryLoadable) {
    using smb1::Smb1Outcome;
    switch (offer.outcome) {
        case Smb1Outcome::ok:
            if (offer.extendedSecurity && libraryLoadable) return {SmbRoute::library, ShareProblem::None};
            return {SmbRoute::ownClient, ShareProblem::None};
        case Smb1Outcome::noServer: return {SmbRoute::none, ShareProblem::NoServer};
        case Smb1Outcome::timedOut: return {SmbRoute::none, ShareProblem::TimedOut};
        default:
            // SMB1 switched off (a server of SMB2 and later), or an answer
            // our reader cannot follow: only the library can try.
            if (libraryLoadable) return {SmbRoute::library, ShareProblem::None};
            return {SmbRoute::none, offer.outcome == Smb1Outcome::noDialect ? ShareProblem::ClientLibraryMissing
                                                                            : ShareProblem::ProtocolError};
    }
}

SmbRouteChoice chooseSmbRoute(TcpConnector& connector, std::string_view host) {
    if (!isIpv4Text(host)) {
        if (smbClientLibrary() != nullptr) return {SmbRoute::library, ShareProblem::None};
        return {SmbRoute::none, ShareProblem::ClientLibraryMissing};
    }
    // Short waits: this only asks which client to use, and a box that does
    // not answer in time would not answer the login either.
    smb1::Smb1Timeouts quick;
    quick.connect = std::chrono::milliseconds(2000);
    quick.reply = std::chrono::milliseconds(3000);
    const smb1::Smb1Offer offer = smb1::readSmb1Offer(connector, host, quick);
    // A box with a raw challenge never needs the library: it is not even
    // loaded (and not named as missing) for it.
    if (offer.outcome == smb1::Smb1Outcome::ok && !offer.extendedSecurity) return routeForOffer(offer, false);
    return routeForOffer(offer, smbClientLibrary() != nullptr);
}

}  // namespace lumiscan::platform
