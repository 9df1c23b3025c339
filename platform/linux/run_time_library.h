// SPDX-License-Identifier: MIT
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace lumiscan::platform {

// A library opened with dlopen when it is first needed, so that commands
// that never use it do not pay for loading it: its table of functions, or
// why it could not be had.
template <typename Table>
struct RunTimeLibrary {
    Table table{};
    bool ok = false;
    std::string error;
};

// Opens the library for the life of the process (never closed: the
// libraries keep globals, types and threads that cannot be unloaded), or
// fills `error` with what to install.
inline void* openForProcess(const char* what, const char* fileName, const char* package, std::string& error) {
    void* handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        error = std::string("cannot load ") + what + " " + fileName + " (" + (why ? why : "not found") +
                "); install the package " + package;
    }
    return handle;
}

// Looks `name` up; the first name not found is kept in `missing`.
template <typename Function>
void takeFunction(void* handle, const char* name, Function& into, std::string& missing) {
    into = reinterpret_cast<Function>(::dlsym(handle, name));
    if (into == nullptr && missing.empty()) missing = name;
}

// The error for a library that lacks one of the functions looked up.
inline std::string lacksFunctionError(const char* what, const char* fileName, const std::string& missing,
                                      const char* package) {
    return std::string(what) + " " + fileName + " lacks " + missing + "; install the package " + package +
           " of this system's release";
}

// Loads once per process, thread-safely, and says once on standard error
// why a library could not be had.
template <typename Table, RunTimeLibrary<Table> (*Load)()>
const RunTimeLibrary<Table>& loadOnce() {
    static const RunTimeLibrary<Table> loaded = [] {
        RunTimeLibrary<Table> result = Load();
        if (!result.ok) std::fprintf(stderr, "lumiscan: %s\n", result.error.c_str());
        return result;
    }();
    return loaded;
}

}  // namespace lumiscan::platform
