// SPDX-License-Identifier: MIT
#include "platform/linux/gio_library.h"

#include "platform/linux/run_time_library.h"

namespace lumiscan::platform {

namespace {

using Loaded = RunTimeLibrary<GioLibrary>;

Loaded load() {
    Loaded loaded;
    void* handle = openForProcess("the GIO library", GioLibrary::kFileName, GioLibrary::kPackage, loaded.error);
    if (handle == nullptr) return loaded;
    // GLib's and GObject's functions are found through GIO's own
    // dependencies.
    GioLibrary& l = loaded.table;
    std::string missing;
#define LUMISCAN_TAKE(field, name) takeFunction(handle, #name, l.field, missing)
    LUMISCAN_TAKE(free, g_free);
    LUMISCAN_TAKE(errorFree, g_error_free);
    LUMISCAN_TAKE(errorMatches, g_error_matches);
    LUMISCAN_TAKE(listFreeFull, g_list_free_full);
    LUMISCAN_TAKE(strfreev, g_strfreev);
    LUMISCAN_TAKE(shellParseArgv, g_shell_parse_argv);
    LUMISCAN_TAKE(spawnAsync, g_spawn_async);
    LUMISCAN_TAKE(spawnErrorQuark, g_spawn_error_quark);
    LUMISCAN_TAKE(mainContextNew, g_main_context_new);
    LUMISCAN_TAKE(mainContextUnref, g_main_context_unref);
    LUMISCAN_TAKE(mainContextPushThreadDefault, g_main_context_push_thread_default);
    LUMISCAN_TAKE(mainContextPopThreadDefault, g_main_context_pop_thread_default);
    LUMISCAN_TAKE(mainContextIteration, g_main_context_iteration);
    LUMISCAN_TAKE(timeoutSourceNewSeconds, g_timeout_source_new_seconds);
    LUMISCAN_TAKE(sourceSetCallback, g_source_set_callback);
    LUMISCAN_TAKE(sourceAttach, g_source_attach);
    LUMISCAN_TAKE(sourceDestroy, g_source_destroy);
    LUMISCAN_TAKE(sourceUnref, g_source_unref);
    LUMISCAN_TAKE(objectRef, g_object_ref);
    LUMISCAN_TAKE(objectUnref, g_object_unref);
    LUMISCAN_TAKE(signalConnectData, g_signal_connect_data);
    LUMISCAN_TAKE(ioErrorQuark, g_io_error_quark);
    LUMISCAN_TAKE(cancellableNew, g_cancellable_new);
    LUMISCAN_TAKE(cancellableCancel, g_cancellable_cancel);
    LUMISCAN_TAKE(fileNewForUri, g_file_new_for_uri);
    LUMISCAN_TAKE(fileFindEnclosingMount, g_file_find_enclosing_mount);
    LUMISCAN_TAKE(fileMountEnclosingVolume, g_file_mount_enclosing_volume);
    LUMISCAN_TAKE(fileMountEnclosingVolumeFinish, g_file_mount_enclosing_volume_finish);
    LUMISCAN_TAKE(fileGetPath, g_file_get_path);
    LUMISCAN_TAKE(fileGetUri, g_file_get_uri);
    LUMISCAN_TAKE(mountGetRoot, g_mount_get_root);
    LUMISCAN_TAKE(mountUnmountWithOperation, g_mount_unmount_with_operation);
    LUMISCAN_TAKE(mountUnmountWithOperationFinish, g_mount_unmount_with_operation_finish);
    LUMISCAN_TAKE(mountOperationNew, g_mount_operation_new);
    LUMISCAN_TAKE(mountOperationReply, g_mount_operation_reply);
    LUMISCAN_TAKE(mountOperationSetPasswordSave, g_mount_operation_set_password_save);
    LUMISCAN_TAKE(mountOperationSetAnonymous, g_mount_operation_set_anonymous);
    LUMISCAN_TAKE(mountOperationSetUsername, g_mount_operation_set_username);
    LUMISCAN_TAKE(mountOperationSetPassword, g_mount_operation_set_password);
    LUMISCAN_TAKE(mountOperationSetDomain, g_mount_operation_set_domain);
    LUMISCAN_TAKE(appInfoGetName, g_app_info_get_name);
    LUMISCAN_TAKE(appInfoGetCommandline, g_app_info_get_commandline);
    LUMISCAN_TAKE(appInfoGetDefaultForUriScheme, g_app_info_get_default_for_uri_scheme);
    LUMISCAN_TAKE(appInfoGetAllForType, g_app_info_get_all_for_type);
#undef LUMISCAN_TAKE
    if (!missing.empty()) {
        loaded.error = lacksFunctionError("the GIO library", GioLibrary::kFileName, missing, GioLibrary::kPackage);
        return loaded;
    }
    loaded.ok = true;
    return loaded;
}

}  // namespace

const GioLibrary* gioLibrary() {
    const Loaded& loaded = loadOnce<GioLibrary, load>();
    return loaded.ok ? &loaded.table : nullptr;
}

std::string gioLoadError() { return loadOnce<GioLibrary, load>().error; }

}  // namespace lumiscan::platform
