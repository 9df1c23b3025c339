// SPDX-License-Identifier: MIT
#include "platform/linux/spawn_command_starter.h"

#include <sys/stat.h>

#include "platform/linux/gio_library.h"

namespace lumiscan::platform {

namespace {

constexpr std::uint32_t kStarted = 33;

bool directoryOfExists(const std::string& program) {
    auto slash = program.rfind('/');
    if (slash == std::string::npos) return true;
    std::string dir = slash == 0 ? "/" : program.substr(0, slash);
    struct stat info {};
    return ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::uint32_t resultOf(const GError* error, const std::string& program) {
    if (error->domain != gioLibrary()->spawnErrorQuark()) return CommandStarter::kNoResources;
    switch (error->code) {
        case G_SPAWN_ERROR_NOENT:
            return directoryOfExists(program) ? CommandStarter::kProgramNotFound : CommandStarter::kPathNotFound;
        case G_SPAWN_ERROR_NOTDIR:
        case G_SPAWN_ERROR_NAMETOOLONG:
        case G_SPAWN_ERROR_LOOP: return CommandStarter::kPathNotFound;
        case G_SPAWN_ERROR_ACCES:
        case G_SPAWN_ERROR_PERM:
        case G_SPAWN_ERROR_NOEXEC:
        case G_SPAWN_ERROR_ISDIR:
        case G_SPAWN_ERROR_LIBBAD:
        case G_SPAWN_ERROR_TXTBUSY:
        case G_SPAWN_ERROR_INVAL:
        case G_SPAWN_ERROR_TOO_BIG:
        case G_SPAWN_ERROR_IO: return CommandStarter::kBadExecutable;
        default:  // fork, memory, file descriptors
            return CommandStarter::kNoResources;
    }
}

}  // namespace

std::optional<std::vector<std::string>> commandWords(const std::string& commandLine) {
    const GioLibrary* glib = gioLibrary();
    if (glib == nullptr) return std::nullopt;
    gint count = 0;
    gchar** argv = nullptr;
    if (!glib->shellParseArgv(commandLine.c_str(), &count, &argv, nullptr)) return std::nullopt;
    std::vector<std::string> words(argv, argv + count);
    glib->strfreev(argv);
    if (words.empty()) return std::nullopt;
    if (words[0] == "explorer") words[0] = "xdg-open";
    return words;
}

std::uint32_t SpawnCommandStarter::startCommand(const std::string& commandLine) {
    const GioLibrary* glib = gioLibrary();
    if (glib == nullptr) return kNoResources;
    auto words = commandWords(commandLine);
    // No program to look for is a program not found.
    if (!words) return kProgramNotFound;
    std::vector<gchar*> argv;
    for (auto& word : *words) argv.push_back(word.data());
    argv.push_back(nullptr);
    GError* error = nullptr;
    // Without DO_NOT_REAP the started program is reaped by GLib and
    // outlives us; its output (browsers are chatty long after they start)
    // must not mix with ours on the terminal.
    auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                          G_SPAWN_STDERR_TO_DEV_NULL | G_SPAWN_STDIN_FROM_DEV_NULL);
    if (glib->spawnAsync(nullptr, argv.data(), nullptr, flags, nullptr, nullptr, nullptr, &error)) return kStarted;
    std::uint32_t result = resultOf(error, (*words)[0]);
    glib->errorFree(error);
    return result;
}

}  // namespace lumiscan::platform
