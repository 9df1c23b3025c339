// SPDX-License-Identifier: MIT
// The main window's native controls as the eye sees them: every caption and
// label white on the blue (the group boxes too, whose themed kind ignores
// the dialog's colours), and every cell's text inside its column. Run at
// 96 dots an inch (windows.dialogs) and at 144, 150 % (windows.dialogs_144dpi),
// in prefixes whose Arial is the metric-compatible Liberation Sans.
#include <windows.h>

#include <commctrl.h>

#include <set>
#include <string>
#include <vector>

#include "tests/gui/window_test_fixture.h"
#include "tests/windows/win32_list_cell.h"
#include "ui/framework/win32/win32_dialog_window.h"
#include "ui/framework/win32/win32_text.h"

namespace lumiscan::ui::testing {
namespace {

using namespace lumiscan::resources;

HWND handleOf(Dialog& dialog) { return dynamic_cast<win32::Win32DialogWindow&>(*dialog.window()).handle(); }

std::wstring classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring textOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// The client area as drawn, children included, from the window's surface.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;

    COLORREF at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Picture pictureOf(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT client{};
    GetClientRect(window, &client);
    Picture picture{client.right, client.bottom, {}};
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, picture.width, picture.height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, picture.width, picture.height, screen, 0, 0, SRCCOPY);
    picture.pixels.reserve(static_cast<std::size_t>(picture.width * picture.height));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            picture.pixels.push_back(GetPixel(memory, x, y));
        }
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return picture;
}

int lightness(COLORREF colour) { return GetRValue(colour) + GetGValue(colour) + GetBValue(colour); }

class WindowLook : public WindowTest {
protected:
    WindowLook() {
        lan = addLocalAddress({198, 18, 1, 2});
        addBox(lan, {198, 18, 1, 20}, "OFFICE-NAS");
        addBox(lan, {198, 18, 1, 157}, "BACKUP-BOX");
    }

    int lan = 0;
};

TEST_F(WindowLook, EveryCaptionAndLabelIsWhiteOnTheBlue) {
    runWindow([&](MainDialog& window) {
        HWND main = handleOf(window);
        const Picture picture = pictureOf(main);
        const COLORREF blue = picture.at(2, picture.height - 2);
        HDC dc = GetDC(main);
        std::set<std::string> checked;
        for (HWND child = GetWindow(main, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            const std::wstring name = classOf(child);
            const LONG style = GetWindowLongW(child, GWL_STYLE);
            const bool groupBox = name == L"Button" && (style & BS_TYPEMASK) == BS_GROUPBOX;
            const bool label = name == L"Static" && (style & SS_TYPEMASK) == SS_LEFT;
            const std::wstring text = textOf(child);
            if ((!groupBox && !label) || text.empty()) {
                continue;
            }
            SCOPED_TRACE(win32::narrow(text));
            RECT rect{};
            GetWindowRect(child, &rect);
            MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&rect), 2);
            // The caption's line: a group box's sits on its top edge.
            SIZE extent{};
            HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(child, WM_GETFONT, 0, 0)));
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
            SelectObject(dc, oldFont);
            int white = 0;
            int darker = 0;
            for (int y = rect.top; y < std::min<LONG>(rect.top + extent.cy, picture.height); ++y) {
                for (int x = rect.left; x < std::min<LONG>(rect.right, picture.width); ++x) {
                    const COLORREF pixel = picture.at(x, y);
                    white += GetRValue(pixel) >= 0xE0 && GetGValue(pixel) >= 0xE0 && GetBValue(pixel) >= 0xE0;
                    darker += lightness(pixel) < lightness(blue) - 60;
                }
            }
            EXPECT_GT(white, 0) << "the text is drawn in white";
            EXPECT_EQ(darker, 0) << "no dark text on the blue";
            checked.insert(win32::narrow(text));
        }
        ReleaseDC(main, dc);
        EXPECT_EQ(checked, (std::set<std::string>{
                               "Network Storage Device", "LAN", "Drive Mapping",
                               "I P :", "Netmask :", "Gateway :", "Receive DHCP :", "Available Drive Letters :"}));
    });
}

TEST_F(WindowLook, EveryCellsTextFitsItsColumn) {
    runWindow([&](MainDialog& window) {
        HWND list = GetDlgItem(handleOf(window), kDeviceList);
        const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        ASSERT_EQ(rows, 2);
        HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
        const int columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
        // The list's own margins around a cell's text: a few pixels a side,
        // more with the scale.
        HDC dc = GetDC(list);
        const int margin = MulDiv(12, GetDeviceCaps(dc, LOGPIXELSX), 96);
        ReleaseDC(list, dc);
        for (int column = 0; column < columns; ++column) {
            const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
            for (int row = 0; row < rows; ++row) {
                const std::wstring text = nativeCellText(list, row, column);
                const int needed = static_cast<int>(
                    SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
                EXPECT_LE(needed + margin, width) << win32::narrow(text) << " in column " << column;
            }
        }
    });
}

}  // namespace
}  // namespace lumiscan::ui::testing
