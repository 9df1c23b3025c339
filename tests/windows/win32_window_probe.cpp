// SPDX-License-Identifier: MIT
// The real main window on the Win32 backend with the Windows services,
// started as lumiscan.exe starts it, watched from inside through the modal seam:
// what the native system menu and the native device list hold once the
// window is up, and whether the About item's command opens the About box
// over it. One JSON line per finding goes to the file named first; the
// probe then ends both dialogs. Run by test_wine_window.py in the lab.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/windows/windows_services.h"
#include "tests/windows/win32_list_cell.h"
#include "ui/framework/dialog_environment.h"
#include "ui/framework/modal_seam.h"
#include "ui/framework/win32/win32_dialog_window.h"
#include "ui/framework/win32/win32_text.h"
#include "ui/main_dialog.h"
#include "ui/resources/control_ids.h"
#include "ui/resources/resource_ids.h"
#include "ui/window_program.h"

namespace {

using namespace lumiscan;

// Long enough for a slow Wine start, short enough that a command that
// never arrives fails the test instead of hanging it.
constexpr UINT kGiveUpMs = 60000;

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

HWND handleOf(ui::Dialog& dialog) {
    auto* window = dynamic_cast<ui::win32::Win32DialogWindow*>(dialog.window());
    return window != nullptr ? window->handle() : nullptr;
}

std::string menuJson(HWND window) {
    HMENU menu = GetSystemMenu(window, FALSE);
    std::string json = "[";
    const int count = menu != nullptr ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        wchar_t text[256] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        const bool separator = (info.fType & MFT_SEPARATOR) != 0;
        json += (i != 0 ? "," : "") + std::string("[") + std::to_string(separator ? 0 : info.wID) + "," +
                quoted(ui::win32::narrow(text)) + "]";
    }
    return json + "]";
}

// What the native list shows, read back from the control itself.
std::string nativeRowsJson(HWND list) {
    std::string json = "[";
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        json += row != 0 ? ",[" : "[";
        for (int column = 0; column < 4; ++column) {
            json +=
                (column != 0 ? "," : "") + quoted(ui::win32::narrow(ui::testing::nativeCellText(list, row, column)));
        }
        json += "]";
    }
    return json + "]";
}

class ProbeSeam final : public ui::ModalSeam {
public:
    explicit ProbeSeam(const char* path) : report_(path) {}

    void dialogOpened(ui::Dialog& dialog) override {
        HWND window = handleOf(dialog);
        if (dialog.templateId() == resources::kMainDialog) {
            main_ = &dialog;
            mainWindow_ = window;
            write("{\"event\":\"main\",\"caption\":" + quoted(dialog.caption()) + ",\"menu\":" + menuJson(window) +
                  ",\"rows\":" + nativeRowsJson(GetDlgItem(window, resources::kDeviceList)) + "}");
            // The command a click on the menu item sends, through the queue
            // as the system sends it.
            PostMessageW(window, WM_SYSCOMMAND, static_cast<WPARAM>(ui::MainDialog::kAboutCommand), 0);
            return;
        }
        if (dialog.templateId() == resources::kAboutDialog) {
            const bool ownerDisabled = mainWindow_ != nullptr && IsWindowEnabled(mainWindow_) == FALSE;
            write("{\"event\":\"about\",\"caption\":" + quoted(dialog.caption()) +
                  ",\"owner_disabled\":" + (ownerDisabled ? "true" : "false") + "}");
            dialog.endDialog(ui::kIdOk);
            if (main_ != nullptr) {
                main_->endDialog(-1);
            }
            return;
        }
        write("{\"event\":\"opened\",\"template\":" + std::to_string(dialog.templateId()) + "}");
    }

    std::optional<int> messageBox(const ui::MessageBoxRequest& request) override {
        write("{\"event\":\"message\",\"text\":" + quoted(request.text) + "}");
        return ui::kIdOk;
    }

    void write(const std::string& line) { report_ << line << '\n' << std::flush; }

private:
    std::ofstream report_;
    ui::Dialog* main_ = nullptr;
    HWND mainWindow_ = nullptr;
};

ProbeSeam* theSeam = nullptr;

void CALLBACK giveUp(HWND, UINT, UINT_PTR, DWORD) {
    if (theSeam != nullptr) {
        theSeam->write("{\"event\":\"timeout\"}");
    }
    ExitProcess(3);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: lumiscan_win32_window_probe REPORT\n");
        return 2;
    }
    const char* reportPath = argv[1];
    auto platform = platform::makeWindowsServices();
    return ui::runWindowProgram(argc, argv, *platform,
                                [reportPath](ui::DialogEnvironment& environment, ui::AppServices& services) {
                                    ProbeSeam seam(reportPath);
                                    theSeam = &seam;
                                    environment.setModalSeam(&seam);
                                    SetTimer(nullptr, 0, kGiveUpMs, &giveUp);
                                    ui::MainDialog dialog(environment, services);
                                    dialog.doModal();
                                    seam.write("{\"event\":\"done\"}");
                                    theSeam = nullptr;
                                    return 0;
                                });
}
