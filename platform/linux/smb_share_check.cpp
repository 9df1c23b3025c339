#include "platform/linux/smb_share_check.h"

#include <libsmbclient.h>

#include <algorithm>
#include <cstring>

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

void giveCredentials(SMBCCTX* context, const char*, const char*, char*, int, char* user, int userSize,
                     char* password, int passwordSize) {
    auto* credentials = static_cast<Credentials*>(smbc_getOptionUserData(context));
    copyInto(user, userSize, *credentials->user);
    copyInto(password, passwordSize, *credentials->password);
}

}  // namespace

bool SmbShareCheck::canOpenShare(const RemoteNameParts& share, const std::string& user, const std::string& password) {
    const std::string sentUser = user.empty() ? kGuestUser : user;
    Credentials credentials{&sentUser, &password};
    SMBCCTX* context = smbc_new_context();
    if (!context) return false;
    // Level 0 and standard error: the library must neither talk on our
    // standard output nor log anything about the login.
    smbc_setDebug(context, 0);
    smbc_setOptionDebugToStderr(context, 1);
    smbc_setTimeout(context, static_cast<int>(timeout_.count()));
    // A refused login must fail the attempt, not turn into an anonymous one.
    smbc_setOptionNoAutoAnonymousLogin(context, 1);
    // Only the name and password given count: no Kerberos ticket, and no
    // cached credential, which the library would reach for instead of an
    // empty password and then fail the guest login with.
    smbc_setOptionUseKerberos(context, 0);
    smbc_setOptionFallbackAfterKerberos(context, 1);
    smbc_setOptionUseCCache(context, 0);
    smbc_setUser(context, sentUser.c_str());
    smbc_setOptionUserData(context, &credentials);
    smbc_setFunctionAuthDataWithContext(context, giveCredentials);
    if (!smbc_init_context(context)) {
        smbc_free_context(context, 0);
        return false;
    }
    const std::string url = smbShareUrl(share);
    SMBCFILE* folder = smbc_getFunctionOpendir(context)(context, url.c_str());
    const bool opened = folder != nullptr;
    if (folder) smbc_getFunctionClosedir(context)(context, folder);
    smbc_free_context(context, 1);
    return opened;
}

}  // namespace lumiscan::platform
