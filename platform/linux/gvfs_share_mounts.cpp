#include "platform/linux/gvfs_share_mounts.h"

#include <gio/gio.h>

#include <cstdlib>
#include <memory>

#include "platform/linux/smb_share_check.h"

namespace lumiscan::platform {

namespace {

struct ObjectUnref {
    void operator()(gpointer object) const {
        if (object) g_object_unref(object);
    }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, ObjectUnref>;

// One asynchronous GIO call run to its end on a main context of our own,
// so neither a window's main loop nor other sources see its callbacks.
class PrivateLoop {
public:
    explicit PrivateLoop(std::chrono::seconds timeout) : context_(g_main_context_new()) {
        g_main_context_push_thread_default(context_);
        cancellable_ = g_cancellable_new();
        timer_ = g_timeout_source_new_seconds(static_cast<guint>(timeout.count()));
        g_source_set_callback(
            timer_,
            [](gpointer cancellable) -> gboolean {
                g_cancellable_cancel(static_cast<GCancellable*>(cancellable));
                return G_SOURCE_REMOVE;
            },
            cancellable_, nullptr);
        g_source_attach(timer_, context_);
    }
    ~PrivateLoop() {
        g_source_destroy(timer_);
        g_source_unref(timer_);
        g_object_unref(cancellable_);
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }
    PrivateLoop(const PrivateLoop&) = delete;
    PrivateLoop& operator=(const PrivateLoop&) = delete;

    void runUntilDone() {
        while (!done) g_main_context_iteration(context_, TRUE);
    }
    GCancellable* cancellable() { return cancellable_; }

    bool done = false;
    bool succeeded = false;

private:
    GMainContext* context_;
    GCancellable* cancellable_;
    GSource* timer_;
};

struct PasswordAnswer {
    std::string user;
    std::string password;
    int asked = 0;
};

// GVfs asks again after every refused answer, without end; the first
// question gets the credentials, any further one ends the mount.
void answerOnce(GMountOperation* operation, const char*, const char*, const char* defaultDomain,
                GAskPasswordFlags flags, gpointer data) {
    auto* answer = static_cast<PasswordAnswer*>(data);
    if (answer->asked++ > 0) {
        g_mount_operation_reply(operation, G_MOUNT_OPERATION_ABORTED);
        return;
    }
    g_mount_operation_set_password_save(operation, G_PASSWORD_SAVE_NEVER);
    // The share check already went in as a guest; the session's own SMB
    // client looks for a cached credential behind an empty password and
    // fails, so a guest mount is asked for as GVfs's anonymous login.
    if (answer->user.empty() && (flags & G_ASK_PASSWORD_ANONYMOUS_SUPPORTED)) {
        g_mount_operation_set_anonymous(operation, TRUE);
        g_mount_operation_reply(operation, G_MOUNT_OPERATION_HANDLED);
        return;
    }
    const std::string user = answer->user.empty() ? std::string(SmbShareCheck::kGuestUser) : answer->user;
    if (flags & G_ASK_PASSWORD_NEED_USERNAME) g_mount_operation_set_username(operation, user.c_str());
    if (flags & G_ASK_PASSWORD_NEED_PASSWORD) g_mount_operation_set_password(operation, answer->password.c_str());
    if (flags & G_ASK_PASSWORD_NEED_DOMAIN) g_mount_operation_set_domain(operation, defaultDomain ? defaultDomain : "");
    g_mount_operation_reply(operation, G_MOUNT_OPERATION_HANDLED);
}

void refuseQuestion(GMountOperation* operation, const char*, const char**, gpointer) {
    g_mount_operation_reply(operation, G_MOUNT_OPERATION_ABORTED);
}

// Asked when files are open on the share: the unmount is not forced.
void refuseShowProcesses(GMountOperation* operation, const char*, GArray*, const char**, gpointer) {
    g_mount_operation_reply(operation, G_MOUNT_OPERATION_ABORTED);
}

GObjectPtr<GFile> shareFile(const RemoteNameParts& share) {
    return GObjectPtr<GFile>(g_file_new_for_uri(smbShareUrl(share).c_str()));
}

GObjectPtr<GMount> mountOf(const RemoteNameParts& share) {
    auto file = shareFile(share);
    return GObjectPtr<GMount>(g_file_find_enclosing_mount(file.get(), nullptr, nullptr));
}

}  // namespace

bool GvfsShareMounts::sessionBusPresent() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address && address[0] != '\0';
}

bool GvfsShareMounts::mount(const RemoteNameParts& share, const std::string& user, const std::string& password) {
    passwordQuestions_ = 0;
    if (isMounted(share)) return true;
    auto file = shareFile(share);
    PasswordAnswer answer{user, password};
    GObjectPtr<GMountOperation> operation(g_mount_operation_new());
    g_signal_connect(operation.get(), "ask-password", G_CALLBACK(answerOnce), &answer);
    g_signal_connect(operation.get(), "ask-question", G_CALLBACK(refuseQuestion), nullptr);

    PrivateLoop loop(timeout_);
    g_file_mount_enclosing_volume(
        file.get(), G_MOUNT_MOUNT_NONE, operation.get(), loop.cancellable(),
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* run = static_cast<PrivateLoop*>(data);
            GError* error = nullptr;
            run->succeeded = g_file_mount_enclosing_volume_finish(G_FILE(source), result, &error) ||
                             (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_ALREADY_MOUNTED));
            if (error) g_error_free(error);
            run->done = true;
        },
        &loop);
    loop.runUntilDone();
    passwordQuestions_ = answer.asked;
    return loop.succeeded;
}

bool GvfsShareMounts::isMounted(const RemoteNameParts& share) { return mountOf(share) != nullptr; }

bool GvfsShareMounts::unmount(const RemoteNameParts& share) {
    auto mount = mountOf(share);
    if (!mount) return true;
    GObjectPtr<GMountOperation> operation(g_mount_operation_new());
    g_signal_connect(operation.get(), "ask-question", G_CALLBACK(refuseQuestion), nullptr);
    g_signal_connect(operation.get(), "show-processes", G_CALLBACK(refuseShowProcesses), nullptr);

    PrivateLoop loop(timeout_);
    g_mount_unmount_with_operation(
        mount.get(), G_MOUNT_UNMOUNT_NONE, operation.get(), loop.cancellable(),
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* run = static_cast<PrivateLoop*>(data);
            run->succeeded = g_mount_unmount_with_operation_finish(G_MOUNT(source), result, nullptr);
            run->done = true;
        },
        &loop);
    loop.runUntilDone();
    return loop.succeeded;
}

std::optional<std::string> GvfsShareMounts::mountPlace(const RemoteNameParts& share) {
    auto mount = mountOf(share);
    if (!mount) return std::nullopt;
    GObjectPtr<GFile> root(g_mount_get_root(mount.get()));
    std::string place;
    if (char* path = g_file_get_path(root.get())) {
        place = path;
        g_free(path);
    } else if (char* uri = g_file_get_uri(root.get())) {
        place = uri;
        g_free(uri);
    }
    if (place.empty()) return std::nullopt;
    return place;
}

}  // namespace lumiscan::platform
