// SPDX-License-Identifier: MIT
#pragma once

#include <libsmbclient.h>

#include <string>

namespace lumiscan::platform {

// libsmbclient, opened with dlopen when the first share is reached rather
// than linked: it drags in about a hundred libraries, whose loading every
// command that never touches a share (discover, languages, --help) would
// otherwise pay at start. The header gives only the types.
struct SmbClientLibrary {
    static constexpr const char* kFileName = "libsmbclient.so.0";
    static constexpr const char* kPackage = "libsmbclient";

    decltype(&smbc_new_context) newContext;
    decltype(&smbc_free_context) freeContext;
    decltype(&smbc_init_context) initContext;
    decltype(&smbc_setDebug) setDebug;
    decltype(&smbc_setOptionDebugToStderr) setOptionDebugToStderr;
    decltype(&smbc_setLogCallback) setLogCallback;
    decltype(&smbc_setTimeout) setTimeout;
    decltype(&smbc_setPort) setPort;
    decltype(&smbc_setUser) setUser;
    decltype(&smbc_setOptionNoAutoAnonymousLogin) setOptionNoAutoAnonymousLogin;
    decltype(&smbc_setOptionUseKerberos) setOptionUseKerberos;
    decltype(&smbc_setOptionFallbackAfterKerberos) setOptionFallbackAfterKerberos;
    decltype(&smbc_setOptionUseCCache) setOptionUseCCache;
    decltype(&smbc_setOptionProtocols) setOptionProtocols;
    decltype(&smbc_setOptionUserData) setOptionUserData;
    decltype(&smbc_getOptionUserData) getOptionUserData;
    decltype(&smbc_setFunctionAuthDataWithContext) setFunctionAuthDataWithContext;
    decltype(&smbc_getFunctionOpendir) getFunctionOpendir;
    decltype(&smbc_getFunctionClosedir) getFunctionClosedir;
    decltype(&smbc_getFunctionOpen) getFunctionOpen;
    decltype(&smbc_getFunctionWrite) getFunctionWrite;
    decltype(&smbc_getFunctionClose) getFunctionClose;
    decltype(&smbc_getFunctionStat) getFunctionStat;
    // lp_set_cmdline of libsmbconf, which libsmbclient itself links: a
    // client option for this process alone that outranks every smb.conf
    // the library reads. smbc_setOptionProtocols works the same way.
    bool (*setProcessOption)(const char* name, const char* value);
    // The value of "client ntlmv2 auth" in force (smb.conf or an earlier
    // process option), so that a change of ours can be undone exactly.
    bool (*clientNtlmV2Auth)();
};

// The library, loaded on the first call; null when it cannot be, and then
// the reason has been written once to standard error.
const SmbClientLibrary* smbClientLibrary();

// Why the library could not be loaded ("" when it was): names the file and
// the Debian package that brings it.
std::string smbClientLoadError();

// The library's log callback: its lines are dropped.
void discardLibraryLog(void* unused, int level, const char* line);

// Every context the program makes goes through here, so that all of them
// reach the boxes alike: SMB1 ("NT1", which is all the boxes speak, on
// port 139) up to SMB3 for newer servers, which still get the newest
// dialect they offer. Null when the library is missing or the context
// cannot be made; `configure` runs between creation and init.
template <typename Configure>
SMBCCTX* newBoxContext(const SmbClientLibrary& smb, Configure&& configure) {
    SMBCCTX* context = smb.newContext();
    if (context == nullptr) return nullptr;
    // Level 0, and every line the library still logs at that level (a
    // refused negotiation prints a dozen) goes to a sink instead of the
    // terminal: our own message says what happened, and the library must
    // never log anything about a login where a user or script reads it.
    smb.setDebug(context, 0);
    smb.setOptionDebugToStderr(context, 1);
    smb.setLogCallback(context, nullptr, &discardLibraryLog);
    smb.setOptionProtocols(context, "NT1", "SMB3");
    // Port 0 lets the library try 445 and then 139, where the boxes listen.
    smb.setPort(context, 0);
    // The boxes know no Kerberos, and a refused login must stay refused
    // rather than turn silently into an anonymous one.
    smb.setOptionUseKerberos(context, 0);
    smb.setOptionFallbackAfterKerberos(context, 1);
    smb.setOptionNoAutoAnonymousLogin(context, 1);
    configure(context);
    if (smb.initContext(context) == nullptr) {
        smb.freeContext(context, 0);
        return nullptr;
    }
    return context;
}

// While it lives, password logins of this process send the NTLMv1 response
// (with no LM response) instead of NTLMv2: the form the boxes' Samba 2.x
// checks. Only for a second try after the box refused NTLMv2, so that a
// newer server, which may refuse NTLMv1, never sees it first.
// On the way out the value found on the way in is put back, not the
// library's default: a user's own smb.conf may have said "no" already, and
// a long-running window must not overrule it afterwards.
class NtlmV1Login {
public:
    explicit NtlmV1Login(const SmbClientLibrary& smb) : smb_(smb), before_(smb.clientNtlmV2Auth()) {
        smb_.setProcessOption("client ntlmv2 auth", "no");
    }
    ~NtlmV1Login() { smb_.setProcessOption("client ntlmv2 auth", before_ ? "yes" : "no"); }
    NtlmV1Login(const NtlmV1Login&) = delete;
    NtlmV1Login& operator=(const NtlmV1Login&) = delete;

private:
    const SmbClientLibrary& smb_;
    bool before_;
};

}  // namespace lumiscan::platform
