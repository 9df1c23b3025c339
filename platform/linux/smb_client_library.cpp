// SPDX-License-Identifier: MIT
#include "platform/linux/smb_client_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

namespace lumiscan::platform {

namespace {

struct Loaded {
    SmbClientLibrary library{};
    bool ok = false;
    std::string error;
};

template <typename Function>
bool take(void* handle, const char* name, Function& into, std::string& missing) {
    into = reinterpret_cast<Function>(::dlsym(handle, name));
    if (into == nullptr && missing.empty()) missing = name;
    return into != nullptr;
}

Loaded load() {
    Loaded loaded;
    // Never closed: contexts and the library's own globals live as long as
    // the process.
    void* handle = ::dlopen(SmbClientLibrary::kFileName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        loaded.error = std::string("cannot load the SMB client library ") + SmbClientLibrary::kFileName + " (" +
                       (why ? why : "not found") + "); install the package " + SmbClientLibrary::kPackage;
        return loaded;
    }
    SmbClientLibrary& l = loaded.library;
    std::string missing;
    take(handle, "smbc_new_context", l.newContext, missing);
    take(handle, "smbc_free_context", l.freeContext, missing);
    take(handle, "smbc_init_context", l.initContext, missing);
    take(handle, "smbc_setDebug", l.setDebug, missing);
    take(handle, "smbc_setOptionDebugToStderr", l.setOptionDebugToStderr, missing);
    take(handle, "smbc_setTimeout", l.setTimeout, missing);
    take(handle, "smbc_setPort", l.setPort, missing);
    take(handle, "smbc_setUser", l.setUser, missing);
    take(handle, "smbc_setOptionNoAutoAnonymousLogin", l.setOptionNoAutoAnonymousLogin, missing);
    take(handle, "smbc_setOptionUseKerberos", l.setOptionUseKerberos, missing);
    take(handle, "smbc_setOptionFallbackAfterKerberos", l.setOptionFallbackAfterKerberos, missing);
    take(handle, "smbc_setOptionUseCCache", l.setOptionUseCCache, missing);
    take(handle, "smbc_setOptionProtocols", l.setOptionProtocols, missing);
    take(handle, "smbc_setOptionUserData", l.setOptionUserData, missing);
    take(handle, "smbc_getOptionUserData", l.getOptionUserData, missing);
    take(handle, "smbc_setFunctionAuthDataWithContext", l.setFunctionAuthDataWithContext, missing);
    take(handle, "smbc_getFunctionOpendir", l.getFunctionOpendir, missing);
    take(handle, "smbc_getFunctionClosedir", l.getFunctionClosedir, missing);
    take(handle, "smbc_getFunctionOpen", l.getFunctionOpen, missing);
    take(handle, "smbc_getFunctionWrite", l.getFunctionWrite, missing);
    take(handle, "smbc_getFunctionClose", l.getFunctionClose, missing);
    take(handle, "smbc_getFunctionStat", l.getFunctionStat, missing);
    // Found through the handle's own dependencies (libsmbconf.so.0).
    take(handle, "lp_set_cmdline", l.setProcessOption, missing);
    if (!missing.empty()) {
        loaded.error = std::string("the SMB client library ") + SmbClientLibrary::kFileName + " lacks " + missing +
                       "; install the package " + SmbClientLibrary::kPackage + " of this system's release";
        return loaded;
    }
    loaded.ok = true;
    return loaded;
}

const Loaded& loadedOnce() {
    static const Loaded loaded = [] {
        Loaded result = load();
        if (!result.ok) std::fprintf(stderr, "lumiscan: %s\n", result.error.c_str());
        return result;
    }();
    return loaded;
}

}  // namespace

const SmbClientLibrary* smbClientLibrary() {
    const Loaded& loaded = loadedOnce();
    return loaded.ok ? &loaded.library : nullptr;
}

std::string smbClientLoadError() { return loadedOnce().error; }

}  // namespace lumiscan::platform
