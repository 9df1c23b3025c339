// SPDX-License-Identifier: MIT
#include "platform/linux/smb_client_library.h"

#include "platform/linux/run_time_library.h"

namespace lumiscan::platform {

namespace {

using Loaded = RunTimeLibrary<SmbClientLibrary>;

Loaded load() {
    Loaded loaded;
    void* handle =
        openForProcess("the SMB client library", SmbClientLibrary::kFileName, SmbClientLibrary::kPackage, loaded.error);
    if (handle == nullptr) return loaded;
    SmbClientLibrary& l = loaded.table;
    std::string missing;
    takeFunction(handle, "smbc_new_context", l.newContext, missing);
    takeFunction(handle, "smbc_free_context", l.freeContext, missing);
    takeFunction(handle, "smbc_init_context", l.initContext, missing);
    takeFunction(handle, "smbc_setDebug", l.setDebug, missing);
    takeFunction(handle, "smbc_setOptionDebugToStderr", l.setOptionDebugToStderr, missing);
    takeFunction(handle, "smbc_setLogCallback", l.setLogCallback, missing);
    takeFunction(handle, "smbc_setTimeout", l.setTimeout, missing);
    takeFunction(handle, "smbc_setPort", l.setPort, missing);
    takeFunction(handle, "smbc_setUser", l.setUser, missing);
    takeFunction(handle, "smbc_setOptionNoAutoAnonymousLogin", l.setOptionNoAutoAnonymousLogin, missing);
    takeFunction(handle, "smbc_setOptionUseKerberos", l.setOptionUseKerberos, missing);
    takeFunction(handle, "smbc_setOptionFallbackAfterKerberos", l.setOptionFallbackAfterKerberos, missing);
    takeFunction(handle, "smbc_setOptionUseCCache", l.setOptionUseCCache, missing);
    takeFunction(handle, "smbc_setOptionProtocols", l.setOptionProtocols, missing);
    takeFunction(handle, "smbc_setOptionUserData", l.setOptionUserData, missing);
    takeFunction(handle, "smbc_getOptionUserData", l.getOptionUserData, missing);
    takeFunction(handle, "smbc_setFunctionAuthDataWithContext", l.setFunctionAuthDataWithContext, missing);
    takeFunction(handle, "smbc_getFunctionOpendir", l.getFunctionOpendir, missing);
    takeFunction(handle, "smbc_getFunctionClosedir", l.getFunctionClosedir, missing);
    takeFunction(handle, "smbc_getFunctionOpen", l.getFunctionOpen, missing);
    takeFunction(handle, "smbc_getFunctionWrite", l.getFunctionWrite, missing);
    takeFunction(handle, "smbc_getFunctionClose", l.getFunctionClose, missing);
    takeFunction(handle, "smbc_getFunctionStat", l.getFunctionStat, missing);
    // Found through the handle's own dependencies (libsmbconf.so.0).
    takeFunction(handle, "lp_set_cmdline", l.setProcessOption, missing);
    takeFunction(handle, "lp_client_ntlmv2_auth", l.clientNtlmV2Auth, missing);
    if (!missing.empty()) {
        loaded.error = lacksFunctionError("the SMB client library", SmbClientLibrary::kFileName, missing,
                                          SmbClientLibrary::kPackage);
        return loaded;
    }
    loaded.ok = true;
    return loaded;
}

}  // namespace

void discardLibraryLog(void* /*unused*/, int /*level*/, const char* /*line*/) {}

const SmbClientLibrary* smbClientLibrary() {
    const Loaded& loaded = loadOnce<SmbClientLibrary, load>();
    return loaded.ok ? &loaded.table : nullptr;
}

std::string smbClientLoadError() { return loadOnce<SmbClientLibrary, load>().error; }

}  // namespace lumiscan::platform
