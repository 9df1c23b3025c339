// SPDX-License-Identifier: MIT
#pragma once

#include <gio/gio.h>

#include <string>

namespace lumiscan::platform {

// GIO (and the GObject and GLib it links), opened with dlopen when the
// first mount, browser or command start needs it rather than linked, so
// that commands which need none start without it. The headers give only
// the types; the functions are taken from the loaded library.
struct GioLibrary {
    static constexpr const char* kFileName = "libgio-2.0.so.0";
    static constexpr const char* kPackage = "libglib2.0-0";

    // GLib
    decltype(&g_free) free;
    decltype(&g_error_free) errorFree;
    decltype(&g_error_matches) errorMatches;
    decltype(&g_list_free_full) listFreeFull;
    decltype(&g_strfreev) strfreev;
    decltype(&g_shell_parse_argv) shellParseArgv;
    decltype(&g_spawn_async) spawnAsync;
    decltype(&g_spawn_error_quark) spawnErrorQuark;
    decltype(&g_main_context_new) mainContextNew;
    decltype(&g_main_context_unref) mainContextUnref;
    decltype(&g_main_context_push_thread_default) mainContextPushThreadDefault;
    decltype(&g_main_context_pop_thread_default) mainContextPopThreadDefault;
    decltype(&g_main_context_iteration) mainContextIteration;
    decltype(&g_timeout_source_new_seconds) timeoutSourceNewSeconds;
    decltype(&g_source_set_callback) sourceSetCallback;
    decltype(&g_source_attach) sourceAttach;
    decltype(&g_source_destroy) sourceDestroy;
    decltype(&g_source_unref) sourceUnref;
    // GObject
    decltype(&g_object_ref) objectRef;
    decltype(&g_object_unref) objectUnref;
    decltype(&g_signal_connect_data) signalConnectData;
    // GIO
    decltype(&g_io_error_quark) ioErrorQuark;
    decltype(&g_cancellable_new) cancellableNew;
    decltype(&g_cancellable_cancel) cancellableCancel;
    decltype(&g_file_new_for_uri) fileNewForUri;
    decltype(&g_file_find_enclosing_mount) fileFindEnclosingMount;
    decltype(&g_file_mount_enclosing_volume) fileMountEnclosingVolume;
    decltype(&g_file_mount_enclosing_volume_finish) fileMountEnclosingVolumeFinish;
    decltype(&g_file_get_path) fileGetPath;
    decltype(&g_file_get_uri) fileGetUri;
    decltype(&g_mount_get_root) mountGetRoot;
    decltype(&g_mount_unmount_with_operation) mountUnmountWithOperation;
    decltype(&g_mount_unmount_with_operation_finish) mountUnmountWithOperationFinish;
    decltype(&g_mount_operation_new) mountOperationNew;
    decltype(&g_mount_operation_reply) mountOperationReply;
    decltype(&g_mount_operation_set_password_save) mountOperationSetPasswordSave;
    decltype(&g_mount_operation_set_anonymous) mountOperationSetAnonymous;
    decltype(&g_mount_operation_set_username) mountOperationSetUsername;
    decltype(&g_mount_operation_set_password) mountOperationSetPassword;
    decltype(&g_mount_operation_set_domain) mountOperationSetDomain;
    decltype(&g_app_info_get_name) appInfoGetName;
    decltype(&g_app_info_get_commandline) appInfoGetCommandline;
    decltype(&g_app_info_get_default_for_uri_scheme) appInfoGetDefaultForUriScheme;
    decltype(&g_app_info_get_all_for_type) appInfoGetAllForType;

    // g_signal_connect, which is a macro over a function.
    template <typename Handler>
    void connect(gpointer instance, const char* signal, Handler handler, gpointer data) const {
        signalConnectData(instance, signal, reinterpret_cast<GCallback>(handler), data, nullptr, GConnectFlags(0));
    }
};

// The library, loaded on the first call; null when it cannot be, and then
// the reason has been written once to standard error.
const GioLibrary* gioLibrary();

// Why the library could not be loaded ("" when it was): names the file and
// the Debian package that brings it.
std::string gioLoadError();

}  // namespace lumiscan::platform
