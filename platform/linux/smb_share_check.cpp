// SPDX-License-Identifier: MIT
#include "platform/linux/smb_share_check.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/linux/linux_tcp_connector.h"
#include "platform/linux/smb_client_library.h"
#include "platform/linux/smb_errors.h"
#include "platform/linux/smb_route.h"
#include "platform/linux/system_random_source.h"
#include "platform/smb1/smb1_share_files.h"

namespace lumiscan::platform {

namespace {

struct Credentials {
    const std::string* user;
    const std::string* password;
};

void copyInto(char* buffer, int size, const std::string& text) {
    if (size <= 0) return;
    auto n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

void giveCredentials(SMBCCTX* context, const char*, const char*, char*, int, char* user, int userSize, char* password,
                     int passwordSize) {
    auto* credentials = static_cast<Credentials*>(smbClientLibrary()->getOptionUserData(context));
    copyInto(user, userSize, *credentials->user);
    copyInto(password, passwordSize, *credentials->password);
}

}  // namespace

bool SmbShareCheck::canOpenShare(const RemoteNameParts& share, const std::string& address, const std::string& user,
                                 const std::string& password) {
    const std::string host = address.empty() ? share.host : address;
    const SmbRouteChoice route = routes_.routeFor(connector_, host);
    lastProblem_ = route.problem;
    if (route.route == SmbRoute::none) return false;
    if (route.route == SmbRoute::ownClient) {
        // The address stands for the name: the old boxes' names are NetBIOS
        // names, which our client does not look up.
        const bool opened = own_.connect("\\\\" + host + "\\" + share.share, user, password);
        lastProblem_ = own_.lastProblem();
        own_.disconnect();
        return opened;
    }
    // By the address too: a box whose name does not resolve (a non-ASCII
    // NetBIOS name, a LAN without a name server) is still the box the
    // discovery found there.
    RemoteNameParts byAddress = share;
    if (!address.empty()) byAddress.host = address;
    return openThroughLibrary(byAddress, user, password);
}

bool SmbShareCheck::openThroughLibrary(const RemoteNameParts& share, const std::string& user,
                                       const std::string& password) {
    const SmbClientLibrary* smb = smbClientLibrary();
    if (smb == nullptr) {
        lastProblem_ = ShareProblem::ClientLibraryMissing;
        return false;
    }
    const std::string sentUser = user.empty() ? kGuestUser : user;
    Credentials credentials{&sentUser, &password};
    const std::string url = smbShareUrl(share);
    auto attempt = [&] {
        SMBCCTX* context = newBoxContext(*smb, [&](SMBCCTX* made) {
            smb->setTimeout(made, static_cast<int>(timeout_.count()));
            // Only the name and password given count: no cached credential,
            // which the library would reach for instead of an empty password
            // and then fail the guest login with.
            smb->setOptionUseCCache(made, 0);
            smb->setUser(made, sentUser.c_str());
            smb->setOptionUserData(made, &credentials);
            smb->setFunctionAuthDataWithContext(made, giveCredentials);
        });
        if (context == nullptr) return EIO;
        SMBCFILE* folder = smb->getFunctionOpendir(context)(context, url.c_str());
        const int error = folder != nullptr ? 0 : errno;
        if (folder) smb->getFunctionClosedir(context)(context, folder);
        smb->freeContext(context, 1);
        return error;
    };
    int error = attempt();
    // A password the box refused may have been right in a form it cannot
    // check: the boxes' Samba verifies LM and NTLMv1 responses only. The
    // second try, on a connection of its own, sends NTLMv1.
    if (!user.empty() && (error == EACCES || error == EPERM)) {
        NtlmV1Login older(*smb);
        error = attempt();
    }
    lastProblem_ = shareOpenProblem(error, !user.empty());
    return error == 0;
}

}  // namespace lumiscan::platform
