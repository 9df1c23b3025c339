// SPDX-License-Identifier: MIT
#include "platform/linux/desktop_browser_registry.h"

#include <cstring>
#include <memory>

#include "platform/linux/gio_library.h"

namespace lumiscan::platform {

namespace {

constexpr const char* kBrowserKey = "Software\\Clients\\StartMenuInternet";
constexpr const char* kCommandKeyTail = "\\shell\\open\\command";

struct ObjectUnref {
    void operator()(gpointer object) const { gioLibrary()->objectUnref(object); }
};
using AppInfoPtr = std::unique_ptr<GAppInfo, ObjectUnref>;

std::string nameOf(GAppInfo* app) {
    const char* name = gioLibrary()->appInfoGetName(app);
    return name ? name : "";
}

std::string commandOf(GAppInfo* app) {
    const char* line = gioLibrary()->appInfoGetCommandline(app);
    return line ? withoutFieldCodes(line) : "";
}

// The default handler first: two installed browsers may carry one name.
AppInfoPtr browserNamed(const GioLibrary& gio, const std::string& name) {
    AppInfoPtr preferred(gio.appInfoGetDefaultForUriScheme("http"));
    if (preferred && nameOf(preferred.get()) == name) return preferred;
    GList* all = gio.appInfoGetAllForType("x-scheme-handler/http");
    AppInfoPtr found;
    for (GList* item = all; item; item = item->next) {
        auto* app = static_cast<GAppInfo*>(item->data);
        if (!found && nameOf(app) == name) found.reset(static_cast<GAppInfo*>(gio.objectRef(app)));
    }
    gio.listFreeFull(all, gio.objectUnref);
    return found;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string withoutFieldCodes(const std::string& exec) {
    static const char* const codes = "fFuUdDnNickvm";
    std::string out;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] != '%' || i + 1 >= exec.size()) {
            out += exec[i];
            continue;
        }
        char code = exec[i + 1];
        if (code == '%') out += '%';
        else if (!std::strchr(codes, code)) out.append(exec, i, 2);
        ++i;
    }
    // A field code that stood quoted as a word leaves "" behind, which
    // would reach the browser as an empty argument.
    for (const char* empty : {" \"\"", " ''"}) {
        for (auto at = out.find(empty); at != std::string::npos; at = out.find(empty, at)) {
            std::size_t end = at + 3;
            if (end == out.size() || out[end] == ' ') out.erase(at, 3);
            else at = end;
        }
    }
    auto first = out.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    auto last = out.find_last_not_of(" \t");
    return out.substr(first, last - first + 1);
}

std::string DesktopBrowserRegistry::readRegistryText(RegistryRoot root, const std::string& subKey,
                                                     const std::string& valueName) {
    if (root != RegistryRoot::LocalMachine || !valueName.empty()) return "";
    // Without GIO no browser is known: the reader then falls back as on a
    // system with none registered.
    const GioLibrary* gio = gioLibrary();
    if (gio == nullptr) return "";
    std::string text;
    const std::string prefix = std::string(kBrowserKey) + "\\";
    if (subKey == kBrowserKey) {
        AppInfoPtr app(gio->appInfoGetDefaultForUriScheme("http"));
        if (app) text = nameOf(app.get());
    } else if (subKey.compare(0, prefix.size(), prefix) == 0 && endsWith(subKey, kCommandKeyTail) &&
               subKey.size() >= prefix.size() + std::strlen(kCommandKeyTail)) {
        std::string name = subKey.substr(prefix.size(), subKey.size() - prefix.size() - std::strlen(kCommandKeyTail));
        if (AppInfoPtr app = browserNamed(*gio, name)) text = commandOf(app.get());
    }
    // A value that does not fit the reader's buffer reads as none.
    if (text.size() >= kValueBufferBytes) return "";
    return text;
}

}  // namespace lumiscan::platform
