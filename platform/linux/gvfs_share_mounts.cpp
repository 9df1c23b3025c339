// SPDX-License-Identifier: MIT
#include "platform/linux/gvfs_share_mounts.h"

#include <cstdlib>
#include <memory>

#include "platform/linux/gio_library.h"
#include "platform/linux/smb_share_check.h"

namespace lumiscan::platform {

namespace {

struct ObjectUnref {
    void operator()(gpointer object) const {
        if (object) gioLibrary()->objectUnref(object);
    }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, ObjectUnref>;

// One asynchronous GIO call run to its end on a main context of our own,
// so neither a window's main loop nor other sources see its callbacks.
class PrivateLoop {
public:
    PrivateLoop(const GioLibrary& gio, std::chrono::seconds timeout) : gio_(gio), context_(gio.mainContextNew()) {
        gio_.mainContextPushThreadDefault(context_);
        cancellable_ = gio_.cancellableNew();
        timer_ = gio_.timeoutSourceNewSeconds(static_cast<guint>(timeout.count()));
        gio_.sourceSetCallback(
            timer_,
            [](gpointer cancellable) -> gboolean {
                gioLibrary()->cancellableCancel(static_cast<GCancellable*>(cancellable));
                return G_SOURCE_REMOVE;
            },
            cancellable_, nullptr);
        gio_.sourceAttach(timer_, context_);
    }
    ~PrivateLoop() {
        gio_.sourceDestroy(timer_);
        gio_.sourceUnref(timer_);
        gio_.objectUnref(cancellable_);
        gio_.mainContextPopThreadDefault(context_);
        gio_.mainContextUnref(context_);
    }
    PrivateLoop(const PrivateLoop&) = delete;
    PrivateLoop& operator=(const PrivateLoop&) = delete;

    void runUntilDone() {
        while (!done) gio_.mainContextIteration(context_, TRUE);
    }
    GCancellable* cancellable() { return cancellable_; }

    bool done = false;
    bool succeeded = false;
    std::string error;  // GIO's message when the call failed

private:
    const GioLibrary& gio_;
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
    const GioLibrary& gio = *gioLibrary();
    auto* answer = static_cast<PasswordAnswer*>(data);
    if (answer->asked++ > 0) {
        gio.mountOperationReply(operation, G_MOUNT_OPERATION_ABORTED);
        return;
    }
    gio.mountOperationSetPasswordSave(operation, G_PASSWORD_SAVE_NEVER);
    // The share check already went in as a guest; the session's own SMB
    // client looks for a cached credential behind an empty password and
    // fails, so a guest mount is asked for as GVfs's anonymous login.
    if (answer->user.empty() && (flags & G_ASK_PASSWORD_ANONYMOUS_SUPPORTED)) {
        gio.mountOperationSetAnonymous(operation, TRUE);
        gio.mountOperationReply(operation, G_MOUNT_OPERATION_HANDLED);
        return;
    }
    const std::string user = answer->user.empty() ? std::string(SmbShareCheck::kGuestUser) : answer->user;
    if (flags & G_ASK_PASSWORD_NEED_USERNAME) gio.mountOperationSetUsername(operation, user.c_str());
    if (flags & G_ASK_PASSWORD_NEED_PASSWORD) gio.mountOperationSetPassword(operation, answer->password.c_str());
    if (flags & G_ASK_PASSWORD_NEED_DOMAIN) gio.mountOperationSetDomain(operation, defaultDomain ? defaultDomain : "");
    gio.mountOperationReply(operation, G_MOUNT_OPERATION_HANDLED);
}

void refuseQuestion(GMountOperation* operation, const char*, const char**, gpointer) {
    gioLibrary()->mountOperationReply(operation, G_MOUNT_OPERATION_ABORTED);
}

// Asked when files are open on the share: the unmount is not forced.
void refuseShowProcesses(GMountOperation* operation, const char*, GArray*, const char**, gpointer) {
    gioLibrary()->mountOperationReply(operation, G_MOUNT_OPERATION_ABORTED);
}

GObjectPtr<GFile> shareFile(const GioLibrary& gio, const RemoteNameParts& share) {
    return GObjectPtr<GFile>(gio.fileNewForUri(smbShareUrl(share).c_str()));
}

GObjectPtr<GMount> mountOf(const GioLibrary& gio, const RemoteNameParts& share) {
    auto file = shareFile(gio, share);
    return GObjectPtr<GMount>(gio.fileFindEnclosingMount(file.get(), nullptr, nullptr));
}

}  // namespace

bool GvfsShareMounts::sessionBusPresent() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address && address[0] != '\0';
}

bool GvfsShareMounts::mount(const RemoteNameParts& share, const std::string& user, const std::string& password) {
    passwordQuestions_ = 0;
    lastMountError_.clear();
    const GioLibrary* gio = gioLibrary();
    if (gio == nullptr) {
        lastMountError_ = gioLoadError();
        return false;
    }
    if (isMounted(share)) return true;
    auto file = shareFile(*gio, share);
    PasswordAnswer answer{user, password};
    GObjectPtr<GMountOperation> operation(gio->mountOperationNew());
    gio->connect(operation.get(), "ask-password", answerOnce, &answer);
    gio->connect(operation.get(), "ask-question", refuseQuestion, nullptr);

    PrivateLoop loop(*gio, timeout_);
    gio->fileMountEnclosingVolume(
        file.get(), G_MOUNT_MOUNT_NONE, operation.get(), loop.cancellable(),
        [](GObject* source, GAsyncResult* result, gpointer data) {
            const GioLibrary& lib = *gioLibrary();
            auto* run = static_cast<PrivateLoop*>(data);
            GError* error = nullptr;
            run->succeeded = lib.fileMountEnclosingVolumeFinish(reinterpret_cast<GFile*>(source), result, &error) ||
                             (error && lib.errorMatches(error, lib.ioErrorQuark(), G_IO_ERROR_ALREADY_MOUNTED));
            if (error) {
                if (!run->succeeded && error->message) run->error = error->message;
                lib.errorFree(error);
            }
            run->done = true;
        },
        &loop);
    loop.runUntilDone();
    passwordQuestions_ = answer.asked;
    if (!loop.succeeded) lastMountError_ = loop.error.empty() ? "the mount was refused" : loop.error;
    return loop.succeeded;
}

bool GvfsShareMounts::isMounted(const RemoteNameParts& share) {
    const GioLibrary* gio = gioLibrary();
    return gio != nullptr && mountOf(*gio, share) != nullptr;
}

bool GvfsShareMounts::unmount(const RemoteNameParts& share) {
    const GioLibrary* gio = gioLibrary();
    if (gio == nullptr) return true;
    auto mount = mountOf(*gio, share);
    if (!mount) return true;
    GObjectPtr<GMountOperation> operation(gio->mountOperationNew());
    gio->connect(operation.get(), "ask-question", refuseQuestion, nullptr);
    gio->connect(operation.get(), "show-processes", refuseShowProcesses, nullptr);

    PrivateLoop loop(*gio, timeout_);
    gio->mountUnmountWithOperation(
        mount.get(), G_MOUNT_UNMOUNT_NONE, operation.get(), loop.cancellable(),
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* run = static_cast<PrivateLoop*>(data);
            run->succeeded =
                gioLibrary()->mountUnmountWithOperationFinish(reinterpret_cast<GMount*>(source), result, nullptr);
            run->done = true;
        },
        &loop);
    loop.runUntilDone();
    return loop.succeeded;
}

std::optional<std::string> GvfsShareMounts::mountPlace(const RemoteNameParts& share) {
    const GioLibrary* gio = gioLibrary();
    if (gio == nullptr) return std::nullopt;
    auto mount = mountOf(*gio, share);
    if (!mount) return std::nullopt;
    GObjectPtr<GFile> root(gio->mountGetRoot(mount.get()));
    std::string place;
    if (char* path = gio->fileGetPath(root.get())) {
        place = path;
        gio->free(path);
    } else if (char* uri = gio->fileGetUri(root.get())) {
        place = uri;
        gio->free(uri);
    }
    if (place.empty()) return std::nullopt;
    return place;
}

}  // namespace lumiscan::platform
