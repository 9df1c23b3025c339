// SPDX-License-Identifier: MIT
// The dialog framework's contract on the Win32 backend, under Wine with a
// display: native controls made from an in-memory template, driven through
// the framework's API and, where the user's side matters, through the very
// messages the system sends (typed characters, the close box, a system-menu
// command). Run by run-wine-gui-tests under Xvfb.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ui/resources/program_colors.h"
#include "ui/resources/program_resources.h"
#include "tests/gui/probe_template.h"
#include "tests/windows/win32_list_cell.h"
#include "tests/windows/win32_mouse.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_environment.h"
#include "ui/framework/scripted_modal_seam.h"
#include "ui/framework/win32/win32_dialog_window.h"
#include "ui/framework/win32/win32_text.h"
#include "ui/framework/win32/win32_window_system.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_code_page_text.h"

namespace lumiscan::ui::win32 {
namespace {

using lumiscan::ui::testing::mouseClick;
using lumiscan::ui::testing::nativeCellText;

using lumiscan::ui::testing::kProbeAddress;
using lumiscan::ui::testing::kProbeCombo;
using lumiscan::ui::testing::kProbeEdit;
using lumiscan::ui::testing::kProbeLabel;
using lumiscan::ui::testing::kProbeList;
using lumiscan::ui::testing::kProbePassword;
using lumiscan::ui::testing::kProbeProgress;
using lumiscan::ui::testing::kProbeTemplate;
using lumiscan::ui::testing::probeTemplate;

constexpr int kInnerTemplate = 901;
constexpr int kAboutCommand = 0x10;

class ProbeResources final : public ResourceBundle {
public:
    const DialogTemplate* findDialogTemplate(int id) const override {
        if (id == kProbeTemplate) {
            return &probe_;
        }
        return id == kInnerTemplate ? &inner_ : program_.findDialogTemplate(id);
    }
    std::optional<std::string_view> findString(int id) const override { return program_.findString(id); }
    std::span<const unsigned char> findIconPng(int id) const override { return program_.findIconPng(id); }

private:
    resources::ProgramResources program_;
    DialogTemplate probe_ = probeTemplate(kProbeTemplate);
    DialogTemplate inner_ = probeTemplate(kInnerTemplate);
};

struct Event {
    int controlId;
    ControlEvent event;
    int row;
    bool operator==(const Event&) const = default;
};

class ProbeDialog : public Dialog {
public:
    ProbeDialog(DialogEnvironment& environment, int templateId = kProbeTemplate) : Dialog(environment, templateId) {}
    std::vector<Event> events;
    std::vector<int> sysCommands;
    std::function<void(ProbeDialog&)> onInit;
    std::function<void(ProbeDialog&, int)> onTimer;
    std::function<void(ProbeDialog&)> onPaintRefresh;

    HWND handle() { return dynamic_cast<Win32DialogWindow&>(*window()).handle(); }
    HWND item(int id) { return GetDlgItem(handle(), id); }

protected:
    bool OnInitDialog() override {
        if (SystemMenu* menu = systemMenu()) {
            menu->appendSeparator();
            menu->appendItem(kAboutCommand, "About Network Storage Adapter(&A)...");
        }
        if (onInit) {
            onInit(*this);
        }
        return true;
    }
    void OnTimer(int timerId) override {
        if (onTimer) {
            onTimer(*this, timerId);
        }
    }
    void OnPaintRefresh() override {
        if (onPaintRefresh) {
            onPaintRefresh(*this);
        }
    }
    void OnSysCommand(int commandId) override {
        sysCommands.push_back(commandId);
        if ((commandId & 0xFFF0) == kAboutCommand) {
            endDialog(kAboutCommand);
            return;
        }
        Dialog::OnSysCommand(commandId);
    }
    const MessageMap& messageMap() const override {
        static const MessageMap map = MessageMap::of<ProbeDialog>({
            {kProbeEdit, ControlEvent::TextChanged, &ProbeDialog::record},
            {kProbeList, ControlEvent::ListClicked, &ProbeDialog::record},
            {kProbeList, ControlEvent::ListDoubleClicked, &ProbeDialog::record},
            {kProbeCombo, ControlEvent::SelectionChanged, &ProbeDialog::record},
        });
        return map;
    }

private:
    void record(Notification& notification) {
        events.push_back({notification.controlId, notification.event, notification.row});
    }
};

class Win32BackendTest : public ::testing::Test {
protected:
    Win32BackendTest() : environment(windows, resources, clock) {
        environment.setDialogColors(resources::kProgramDialogColors);
        environment.setModalSeam(&seam);
    }
    // Runs the checks once the probe is up, then ends it whatever they found.
    void whenShown(int templateId, std::function<void(ProbeDialog&)> checks) {
        seam.answerDialog(templateId,
                          [checks = std::move(checks)](Dialog& open) { checks(static_cast<ProbeDialog&>(open)); });
    }

    Win32WindowSystem windows;
    ProbeResources resources;
    platform::WindowsClock clock;
    ScriptedModalSeam seam;
    DialogEnvironment environment;
};

TEST_F(Win32BackendTest, EditCountsItsLimitInBytesAndTellsOnlyTheUsersChanges) {
    ProbeDialog probe(environment);
    whenShown(kProbeTemplate, [](ProbeDialog& dialog) {
        Edit& edit = dialog.edit(kProbeEdit);
        edit.setText("set by the program");
        EXPECT_TRUE(dialog.events.empty());
        edit.setText("");
        edit.setLimitText(3);
        EXPECT_EQ(edit.limitText(), 3);
        HWND native = dialog.item(kProbeEdit);
        // "é" is two bytes of UTF-8: a second one would make four.
        for (wchar_t typed : {L'\u00e9', L'\u00e9', L'x', L'y'}) {
            SendMessageW(native, WM_CHAR, typed, 0);
        }
        EXPECT_EQ(edit.text(), "\xC3\xA9x");
        EXPECT_EQ(dialog.events, (std::vector<Event>{{kProbeEdit, ControlEvent::TextChanged, -1},
                                                     {kProbeEdit, ControlEvent::TextChanged, -1}}));
        // The program's text is not cut to the limit.
        edit.setText("longer than three");
        EXPECT_EQ(edit.text(), "longer than three");
        EXPECT_TRUE(dialog.edit(kProbePassword).isPassword());
        EXPECT_FALSE(edit.isPassword());
        dialog.endDialog(kIdOk);
    });
    EXPECT_EQ(probe.doModal(), kIdOk);
}

TEST_F(Win32BackendTest, SortedComboTellsOnlyTheUsersChoice) {
    ProbeDialog probe(environment);
    whenShown(kProbeTemplate, [](ProbeDialog& dialog) {
        ComboBox& combo = dialog.comboBox(kProbeCombo);
        EXPECT_TRUE(combo.isSorted());
        ASSERT_EQ(combo.count(), 3);
        EXPECT_EQ(combo.itemText(0), "Apple");
        EXPECT_EQ(combo.itemText(1), "fig");
        EXPECT_EQ(combo.itemText(2), "pear");
        EXPECT_EQ(combo.selectedIndex(), -1);
        EXPECT_EQ(combo.addItem("banana"), 1);
        EXPECT_EQ(combo.findExact("FIG"), 2);
        EXPECT_EQ(combo.findExact("fi"), -1);
        combo.setSelectedIndex(0);
        combo.setText("pear");
        EXPECT_EQ(combo.text(), "pear");
        EXPECT_TRUE(dialog.events.empty());
        combo.chooseItem(1);
        EXPECT_EQ(combo.text(), "banana");
        EXPECT_EQ(dialog.events, (std::vector<Event>{{kProbeCombo, ControlEvent::SelectionChanged, -1}}));
        dialog.endDialog(kIdOk);
    });
    probe.doModal();
}

TEST_F(Win32BackendTest, ListKeepsTheBytesAndShowsTheirDisplayDecoding) {
    ProbeDialog probe(environment);
    whenShown(kProbeTemplate, [](ProbeDialog& dialog) {
        ListView& list = dialog.listView(kProbeList);
        list.setFullRowSelect(true);
        EXPECT_EQ(list.insertColumn(0, "Name", 60), 0);
        EXPECT_EQ(list.insertColumn(1, "IP", 50), 1);
        EXPECT_EQ(list.columnCount(), 2);
        EXPECT_EQ(list.columnHeader(1), "IP");
        EXPECT_EQ(list.columnWidth(0), 60);
        // A name in a box's own codepage (Latin-1 "été"), not UTF-8.
        const std::string latin1 = "\xE9t\xE9";
        EXPECT_EQ(list.insertRow(0, latin1), 0);
        list.setItemText(0, 1, "198.18.1.10");
        EXPECT_EQ(list.insertRow(0, "first"), 0);
        EXPECT_EQ(list.rowCount(), 2);
        EXPECT_EQ(list.itemText(1, 0), latin1);
        EXPECT_EQ(list.itemText(1, 1), "198.18.1.10");
        EXPECT_EQ(nativeCellText(dialog.item(kProbeList), 1, 0), L"\u00e9t\u00e9");
        list.clickRow(1);
        EXPECT_EQ(list.selectedRow(), 1);
        list.clickRow(-1);
        EXPECT_EQ(list.selectedRow(), -1);
        list.selectRow(0);
        EXPECT_TRUE(list.isRowSelected(0));
        EXPECT_EQ(dialog.events, (std::vector<Event>{{kProbeList, ControlEvent::ListClicked, 1},
                                                     {kProbeList, ControlEvent::ListClicked, -1}}));
        list.deleteAllRows();
        EXPECT_EQ(list.rowCount(), 0);
        EXPECT_EQ(list.itemText(0, 0), "");
        dialog.endDialog(kIdOk);
    });
    probe.doModal();
}

TEST_F(Win32BackendTest, MouseOnTheListSendsClicksWithTheRowAndMinusOneForEmptySpace) {
    ProbeDialog probe(environment);
    whenShown(kProbeTemplate, [](ProbeDialog& dialog) {
        ListView& list = dialog.listView(kProbeList);
        list.setFullRowSelect(true);
        list.insertColumn(0, "Name", 120);
        list.insertRow(0, "ALPHA");
        list.insertRow(1, "BETA");
        HWND native = dialog.item(kProbeList);
        RECT row{};
        row.left = LVIR_BOUNDS;
        SendMessageW(native, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
        RECT client{};
        GetClientRect(native, &client);
        const POINT onBeta{row.left + 10, (row.top + row.bottom) / 2};
        const POINT below{10, client.bottom - 4};
        ASSERT_GT(below.y, row.bottom) << "the list has no empty space below its rows";

        mouseClick(native, onBeta, false);
        EXPECT_EQ(list.selectedRow(), 1);
        mouseClick(native, below, false);
        EXPECT_EQ(list.selectedRow(), -1);
        mouseClick(native, onBeta, true);
        EXPECT_EQ(dialog.events, (std::vector<Event>{{kProbeList, ControlEvent::ListClicked, 1},
                                                     {kProbeList, ControlEvent::ListClicked, -1},
                                                     {kProbeList, ControlEvent::ListClicked, 1},
                                                     {kProbeList, ControlEvent::ListDoubleClicked, 1}}));
        dialog.endDialog(kIdOk);
    });
    probe.doModal();
}

std::wstring nativeText(HWND window) {
    wchar_t text[128] = {};
    GetWindowTextW(window, text, 128);
    return text;
}

std::wstring nativeComboItem(HWND combo, int index) {
    wchar_t text[128] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

// A text as each kind of control shows it, by the code page the system
// gives the program (0: whatever it is).
struct ShownTextCase {
    UINT codePage;
    const char* bytes;
    const wchar_t* shown;
    const char* why;
};

const ShownTextCase kShownTextCases[] = {
    {0, "HDD_1", L"HDD_1", "ASCII"},
    {0,
     "Gr\xC3\xBC\xC3\x9F"
     "e \xE2\x82\xAC",
     L"Gr\u00fc\u00dfe \u20ac", "well-formed UTF-8 is UTF-8"},
    {1252, "\x80 5", L"\u20ac 5", "a byte whose ANSI letter is not its Latin-1 one"},
    {1252, "\xE9t\xE9", L"\u00e9t\u00e9", "a box's Latin-1 name"},
    {1252,
     "Gr\xC3\xBC\xC3\x9F"
     "e \xE9",
     L"Gr\u00c3\u00bc\u00c3\u0178e \u00e9", "a text that is not all UTF-8 is decoded whole"},
    {950, "\xA4\xA4\xB0\xEA\xA6r", L"\u4e2d\u570b\u5b57", "a Big5 name"},
    {950, "\xA4\xA4\xB0", L"\u00a4\u00a4\u00b0", "a lead byte without its trail: every byte as its Latin-1 letter"},
};

TEST_F(Win32BackendTest, BoxTextsShowThroughTheAnsiCodePageAndComeBackAsTheBytes) {
    const UINT codePage = GetACP();
    ASSERT_TRUE(std::any_of(std::begin(kShownTextCases), std::end(kShownTextCases),
                            [&](const ShownTextCase& c) { return c.codePage == codePage; }))
        << "no cases for the ANSI code page " << codePage;
    std::printf("ANSI code page: %u\n", codePage);
    ProbeDialog probe(environment);
    whenShown(kProbeTemplate, [codePage](ProbeDialog& dialog) {
        for (const ShownTextCase& c : kShownTextCases) {
            if (c.codePage != 0 && c.codePage != codePage) {
                continue;
            }
            SCOPED_TRACE(c.why);
            dialog.staticText(kProbeLabel).setText(c.bytes);
            EXPECT_EQ(nativeText(dialog.item(kProbeLabel)), c.shown);
            dialog.setCaption(c.bytes);
            EXPECT_EQ(nativeText(dialog.handle()), c.shown);

            ListView& list = dialog.listView(kProbeList);
            list.deleteAllRows();
            if (list.columnCount() == 0) {
                list.insertColumn(0, "Name", 100);
            }
            list.insertRow(0, c.bytes);
            EXPECT_EQ(nativeCellText(dialog.item(kProbeList), 0, 0), c.shown);
            EXPECT_EQ(list.itemText(0, 0), c.bytes);

            ComboBox& combo = dialog.comboBox(kProbeCombo);
            combo.clear();
            // The sorted combo puts the item where the system's order says:
            // the bytes must follow it there.
            combo.addItem("mid");
            const int at = combo.addItem(c.bytes);
            ASSERT_TRUE(at == 0 || at == 1) << at;
            EXPECT_EQ(nativeComboItem(dialog.item(kProbeCombo), at), c.shown);
            EXPECT_EQ(combo.itemText(at), c.bytes);
            EXPECT_EQ(combo.itemText(1 - at), "mid");
            EXPECT_EQ(combo.findExact(c.bytes), at);
            combo.setSelectedIndex(at);
            EXPECT_EQ(combo.text(), c.bytes);
            combo.removeItem(at);
            EXPECT_EQ(combo.itemText(0), "mid");
        }
        dialog.endDialog(kIdOk);
    });
    probe.doModal();
}

// A codepage the user chose takes the ANSI code page's place, whatever the
// system's is; UTF-8 stays UTF-8, and bytes the codepage refuses show as
// their Latin-1 letters.
TEST_F(Win32BackendTest, AChosenCodepageReadsTheBoxTextsInsteadOfTheAnsiCodePage) {
    windows.showEightBitTextsIn(EightBitTexts(std::make_shared<platform::WindowsCodePageText>(), 950));
    const ShownTextCase cases[] = {
        {950, "\xA4\xA4\xB0\xEA\xA6r", L"\u4e2d\u570b\u5b57", "a Big5 name"},
        {950,
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         L"Gr\u00fc\u00dfe", "UTF-8"},
        {950, "\xE9t\xE9", L"\u00e9t\u00e9", "no Big5: Latin-1, not the ANSI code page"},
    };
    ProbeDialog probe(environment);
    whenShown(kProbeTemplate, [&cases](ProbeDialog& dialog) {
        ListView& list = dialog.listView(kProbeList);
        list.insertColumn(0, "Name", 100);
        for (const ShownTextCase& c : cases) {
            SCOPED_TRACE(c.why);
            list.deleteAllRows();
            list.insertRow(0, c.bytes);
            EXPECT_EQ(nativeCellText(dialog.item(kProbeList), 0, 0), c.shown);
            EXPECT_EQ(list.itemText(0, 0), c.bytes);
            dialog.staticText(kProbeLabel).setText(c.bytes);
            EXPECT_EQ(nativeText(dialog.item(kProbeLabel)), c.shown);
        }
        dialog.endDialog(kIdOk);
    });
    probe.doModal();
}

TEST_F(Win32BackendTest, ComboFindsItemsByTheirBytesNotByHowTheyLook) {
    ProbeDialog probe(environment);
    whenShown(kProbeTemplate, [](ProbeDialog& dialog) {
        ComboBox& combo = dialog.comboBox(kProbeCombo);
        combo.clear();
        // "É" as a box set to 1252 sends it, and the same letter in UTF-8:
        // on a PC set to 1252 the two names look the same.
        combo.addItem("Z: \\\\CAF\xC9\\HDD_1");
        EXPECT_EQ(combo.findExact("z: \\\\caf\xC9\\hdd_1"), 0) << "letter case is ignored";
        EXPECT_EQ(combo.findExact("Z: \\\\CAF\xC3\x89\\HDD_1"), -1) << "the UTF-8 name is another name";
        if (GetACP() == 1252) {
            EXPECT_EQ(combo.findExact("Z: \\\\CAF\xE9\\HDD_1"), 0) << "the case of an ANSI letter is ignored too";
        }
        dialog.endDialog(kIdOk);
    });
    probe.doModal();
}

TEST_F(Win32BackendTest, AddressFieldsAreFoundByPositionAndMayBeBlank) {
    ProbeDialog probe(environment);
    whenShown(kProbeTemplate, [](ProbeDialog& dialog) {
        IpAddressControl& address = dialog.ipAddress(kProbeAddress);
        EXPECT_TRUE(address.isBlank());
        address.setText("10..3.255");
        const IpAddressControl::Fields fields = address.fields();
        EXPECT_EQ(fields[0], std::optional<std::uint8_t>(10));
        EXPECT_EQ(fields[1], std::nullopt);
        EXPECT_EQ(fields[2], std::optional<std::uint8_t>(3));
        EXPECT_EQ(fields[3], std::optional<std::uint8_t>(255));
        EXPECT_EQ(address.text(), "10..3.255");
        address.setOctets({198, 18, 1, 2});
        EXPECT_EQ(address.address(), 0xC6120102u);
        address.clear();
        EXPECT_TRUE(address.isBlank());
        dialog.endDialog(kIdOk);
    });
    probe.doModal();
}

TEST_F(Win32BackendTest, ProgressStartsOverPastTheTopAndLabelsTakeUtf8) {
    ProbeDialog probe(environment);
    whenShown(kProbeTemplate, [](ProbeDialog& dialog) {
        ProgressBar& bar = dialog.progressBar(kProbeProgress);
        EXPECT_EQ(bar.rangeHigh(), 100);
        bar.setRange(0, 10);
        bar.setStep(4);
        for (int expected : {4, 8, 1}) {
            bar.stepIt();
            EXPECT_EQ(bar.position(), expected);
        }
        bar.setPosition(50);
        EXPECT_EQ(bar.position(), 10);
        StaticText& label = dialog.staticText(kProbeLabel);
        label.setText(
            "Gr\xC3\xBC\xC3\x9F"
            "e");
        EXPECT_EQ(label.text(),
                  "Gr\xC3\xBC\xC3\x9F"
                  "e");
        dialog.setCaption("Caption \xE2\x82\xAC");
        EXPECT_EQ(dialog.caption(), "Caption \xE2\x82\xAC");
        dialog.endDialog(kIdOk);
    });
    probe.doModal();
}

TEST_F(Win32BackendTest, TimerAndWorkerCallsRunInTheDialogsOwnLoop) {
    ProbeDialog probe(environment);
    std::atomic<DWORD> workerCallThread{0};
    const DWORD uiThread = GetCurrentThreadId();
    probe.onInit = [&](ProbeDialog& dialog) {
        dialog.setTimer(1, std::chrono::milliseconds(20));
        auto bar = dialog.progressBarForWorker(kProbeProgress);
        dialog.startWorkerThread([bar] { bar->setPosition(7); });
    };
    int ticks = 0;
    probe.onTimer = [&](ProbeDialog& dialog, int timerId) {
        EXPECT_EQ(timerId, 1);
        ++ticks;
        if (dialog.progressBar(kProbeProgress).position() == 7) {
            workerCallThread = GetCurrentThreadId();
            dialog.killTimer(1);
            dialog.endDialog(kIdOk);
        }
    };
    EXPECT_EQ(probe.doModal(), kIdOk);
    EXPECT_GE(ticks, 1);
    EXPECT_EQ(workerCallThread.load(), uiThread);
}

TEST_F(Win32BackendTest, PaintRequestsRefreshButTheRefreshesOwnRepaintsDoNot) {
    ProbeDialog probe(environment);
    int refreshes = 0;
    int refreshesBeforeExpose = -1;
    probe.onInit = [](ProbeDialog& dialog) { dialog.setTimer(1, std::chrono::milliseconds(50)); };
    probe.onPaintRefresh = [&](ProbeDialog& dialog) {
        ++refreshes;
        // What a refresh does to the window: texts and rows anew, repaints.
        dialog.staticText(kProbeLabel).setText("refresh " + std::to_string(refreshes));
        ListView& list = dialog.listView(kProbeList);
        list.deleteAllRows();
        list.insertRow(0, "row");
        list.redraw();
        dialog.staticText(kProbeLabel).redraw();
    };
    int ticks = 0;
    probe.onTimer = [&](ProbeDialog& dialog, int) {
        ++ticks;
        if (ticks == 3) {
            // The system's side: part of the window exposed again.
            refreshesBeforeExpose = refreshes;
            InvalidateRect(dialog.handle(), nullptr, TRUE);
        } else if (ticks == 8) {
            dialog.killTimer(1);
            dialog.endDialog(kIdOk);
        }
    };
    probe.doModal();
    EXPECT_GE(refreshesBeforeExpose, 1) << "showing the window asked for no refresh";
    EXPECT_GT(refreshes, refreshesBeforeExpose) << "the exposed window was not refreshed";
    // A refresh that caused the next one would have run on every tick.
    EXPECT_LE(refreshes, refreshesBeforeExpose + 2);
}

TEST_F(Win32BackendTest, NestedDialogDisablesItsOwnerUntilItEnds) {
    ProbeDialog outer(environment);
    bool ownerDisabledInside = false;
    bool ownerEnabledAfter = false;
    whenShown(kInnerTemplate, [&](ProbeDialog& inner) {
        ownerDisabledInside = IsWindowEnabled(outer.handle()) == FALSE;
        EXPECT_EQ(GetWindow(inner.handle(), GW_OWNER), outer.handle());
        inner.endDialog(kIdCancel);
    });
    whenShown(kProbeTemplate, [&](ProbeDialog& dialog) {
        ProbeDialog inner(dialog.environment(), kInnerTemplate);
        EXPECT_EQ(inner.doModal(), kIdCancel);
        ownerEnabledAfter = IsWindowEnabled(dialog.handle()) != FALSE;
        dialog.endDialog(kIdOk);
    });
    EXPECT_EQ(outer.doModal(), kIdOk);
    EXPECT_TRUE(ownerDisabledInside);
    EXPECT_TRUE(ownerEnabledAfter);
}

TEST_F(Win32BackendTest, SystemMenuEndsWithTheAppendedItemsAndTheirCommandArrives) {
    ProbeDialog probe(environment);
    whenShown(kProbeTemplate, [](ProbeDialog& dialog) {
        HMENU menu = GetSystemMenu(dialog.handle(), FALSE);
        const int count = GetMenuItemCount(menu);
        ASSERT_GE(count, 3);
        MENUITEMINFOW separator{};
        separator.cbSize = sizeof(separator);
        separator.fMask = MIIM_FTYPE;
        GetMenuItemInfoW(menu, static_cast<UINT>(count - 2), TRUE, &separator);
        EXPECT_NE(separator.fType & MFT_SEPARATOR, 0u);
        EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(kAboutCommand));
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(count - 1), text, 64, MF_BYPOSITION);
        EXPECT_STREQ(text, L"About Network Storage Adapter(&A)...");
        // As the system sends it, with its own flags in the low four bits.
        PostMessageW(dialog.handle(), WM_SYSCOMMAND, kAboutCommand | 0x3, 0);
    });
    EXPECT_EQ(probe.doModal(), kAboutCommand);
    EXPECT_EQ(probe.sysCommands, std::vector<int>{kAboutCommand | 0x3});
}

TEST_F(Win32BackendTest, CloseBoxAndEscapeEndWithCancel) {
    for (UINT close : {static_cast<UINT>(WM_CLOSE), static_cast<UINT>(WM_KEYDOWN)}) {
        ProbeDialog probe(environment);
        whenShown(kProbeTemplate, [close](ProbeDialog& dialog) {
            if (close == WM_CLOSE) {
                PostMessageW(dialog.handle(), WM_CLOSE, 0, 0);
            } else {
                // Escape in the focused edit; the dialog manager makes it IDCANCEL.
                PostMessageW(dialog.item(kProbeEdit), WM_KEYDOWN, VK_ESCAPE, 0);
            }
        });
        EXPECT_EQ(probe.doModal(), kIdCancel) << (close == WM_CLOSE ? "close box" : "Escape");
    }
}

// What a native message box showed, read while it is up.
struct ShownBox {
    std::wstring caption;
    std::wstring text;
    bool hasIcon = false;
    bool ownerDisabled = false;
};
ShownBox shownBox;
HWND boxOwner = nullptr;

BOOL CALLBACK readChild(HWND child, LPARAM) {
    wchar_t name[32] = {};
    GetClassNameW(child, name, 32);
    if (CompareStringOrdinal(name, -1, L"Static", -1, TRUE) == CSTR_EQUAL) {
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            shownBox.hasIcon = true;
        } else {
            wchar_t text[256] = {};
            GetWindowTextW(child, text, 256);
            if (text[0] != L'\0') {
                shownBox.text = text;
            }
        }
    }
    return TRUE;
}

BOOL CALLBACK findBox(HWND window, LPARAM) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    if (CompareStringOrdinal(name, -1, L"#32770", -1, FALSE) != CSTR_EQUAL || IsWindowVisible(window) == FALSE ||
        window == boxOwner) {
        return TRUE;
    }
    wchar_t caption[256] = {};
    GetWindowTextW(window, caption, 256);
    shownBox.caption = caption;
    shownBox.ownerDisabled = IsWindowEnabled(boxOwner) == FALSE;
    EnumChildWindows(window, &readChild, 0);
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    return FALSE;
}

void CALLBACK answerBox(HWND, UINT, UINT_PTR timer, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), &findBox, 0);
    if (!shownBox.caption.empty()) {
        KillTimer(nullptr, timer);
    }
}

TEST_F(Win32BackendTest, MessageBoxIsTheSystemsWithTheProgramsNameAsEmptyCaption) {
    environment.setModalSeam(nullptr);
    ProbeDialog probe(environment);
    int answered = 0;
    probe.onTimer = [&](ProbeDialog& dialog, int) {
        dialog.killTimer(1);
        boxOwner = dialog.handle();
        const UINT_PTR reader = SetTimer(nullptr, 0, 50, &answerBox);
        // The box runs its own loop, in which the reader finds and closes it.
        answered = dialog.messageBox(
            "Gr\xC3\xBC\xC3\x9F"
            "e \xE2\x82\xAC",
            "", MessageBoxIcon::Exclamation);
        KillTimer(nullptr, reader);
        dialog.endDialog(kIdOk);
    };
    probe.onInit = [](ProbeDialog& dialog) { dialog.setTimer(1, std::chrono::milliseconds(20)); };
    probe.doModal();
    EXPECT_EQ(answered, kIdOk);
    EXPECT_EQ(shownBox.caption, L"lumiscan_win32_backend_tests");
    EXPECT_EQ(shownBox.text, L"Gr\u00fc\u00dfe \u20ac");
    EXPECT_TRUE(shownBox.hasIcon);
    EXPECT_TRUE(shownBox.ownerDisabled);
}

// How an open message box answers the colour questions of the system: the
// brushes it gives for its surface and its text, the text colour it sets,
// and the colour it erases its surface with.
struct BoxLook {
    COLORREF surface = CLR_INVALID;
    COLORREF textBrush = CLR_INVALID;
    COLORREF textColour = CLR_INVALID;
    int textBackgroundMode = 0;
    COLORREF erased = CLR_INVALID;
};

COLORREF brushColour(LRESULT brush) {
    LOGBRUSH logical{};
    if (brush == 0 || GetObjectW(reinterpret_cast<HBRUSH>(brush), sizeof(logical), &logical) == 0) {
        return CLR_INVALID;
    }
    return logical.lbColor;
}

HWND boxText(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[32] = {};
        GetClassNameW(child, name, 32);
        if (CompareStringOrdinal(name, -1, L"Static", -1, TRUE) == CSTR_EQUAL &&
            (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
            return child;
        }
    }
    return nullptr;
}

BoxLook lookOf(HWND box) {
    BoxLook look;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
    ReleaseDC(nullptr, screen);
    HGDIOBJ before = SelectObject(dc, bitmap);
    look.surface =
        brushColour(SendMessageW(box, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(box)));
    look.textBrush = brushColour(
        SendMessageW(box, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(boxText(box))));
    look.textColour = GetTextColor(dc);
    look.textBackgroundMode = GetBkMode(dc);
    SendMessageW(box, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    look.erased = GetPixel(dc, 4, 4);
    SelectObject(dc, before);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return look;
}

// The thread's visible message box with this caption.
HWND boxWithCaption(const std::wstring& caption) {
    struct Search {
        const std::wstring& caption;
        HWND found = nullptr;
    } search{caption};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto& wanted = *reinterpret_cast<Search*>(data);
            wchar_t name[32] = {};
            GetClassNameW(window, name, 32);
            if (CompareStringOrdinal(name, -1, L"#32770", -1, FALSE) == CSTR_EQUAL &&
                IsWindowVisible(window) != FALSE && nativeText(window) == wanted.caption) {
                wanted.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::function<void()> onBoxTick;
void CALLBACK boxTick(HWND, UINT, UINT_PTR, DWORD) {
    if (onBoxTick) {
        onBoxTick();
    }
}

bool isSystemColour(COLORREF colour, std::initializer_list<int> systemColours) {
    return std::any_of(systemColours.begin(), systemColours.end(),
                       [&](int which) { return GetSysColor(which) == colour; });
}

// Boxes one inside the other: each opened from the loop of the one before
// (as a timer of the owner would), each with its own colours or none.
struct NestedBoxesCase {
    std::vector<std::optional<DialogColors>> colours;
    const char* why;
};

TEST_F(Win32BackendTest, MessageBoxesTakeTheirOwnColoursOrKeepTheSystems) {
    const DialogColors other{{10, 20, 30}, {255, 255, 0}};
    const NestedBoxesCase cases[] = {
        {{resources::kProgramDialogColors}, "the program's colours"},
        {{std::nullopt}, "no colours"},
        {{resources::kProgramDialogColors, std::nullopt}, "a box without colours from a coloured one's loop"},
        {{std::nullopt, resources::kProgramDialogColors}, "a coloured box from an uncoloured one's loop"},
        {{resources::kProgramDialogColors, other, std::nullopt}, "three deep, each its own"},
    };
    for (const NestedBoxesCase& c : cases) {
        SCOPED_TRACE(c.why);
        const std::size_t depth = c.colours.size();
        std::vector<BoxLook> looks(depth);
        std::vector<bool> opened(depth, false);
        std::vector<bool> read(depth, false);
        std::vector<bool> closed(depth, false);
        std::vector<int> answers(depth, 0);
        const auto captionOf = [](std::size_t level) { return "box " + std::to_string(level); };
        std::function<void(std::size_t)> show = [&](std::size_t level) {
            opened[level] = true;
            MessageBoxRequest request{"Please check hard drives.", captionOf(level), MessageBoxIcon::Stop, nullptr};
            answers[level] = windows.showMessageBox(request, c.colours[level]);
        };
        onBoxTick = [&] {
            // The innermost box still open is the one whose loop runs.
            for (std::size_t level = depth; level-- > 0;) {
                if (!opened[level] || closed[level]) {
                    continue;
                }
                HWND box = boxWithCaption(widen(captionOf(level)));
                if (box == nullptr) {
                    return;
                }
                if (!read[level]) {
                    read[level] = true;
                    looks[level] = lookOf(box);
                }
                if (level + 1 < depth && !opened[level + 1]) {
                    show(level + 1);
                    return;
                }
                closed[level] = true;
                // With its OK button, as the user closes it.
                PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
                return;
            }
        };
        const UINT_PTR ticker = SetTimer(nullptr, 0, 50, &boxTick);
        show(0);
        KillTimer(nullptr, ticker);
        onBoxTick = nullptr;

        for (std::size_t level = 0; level < depth; ++level) {
            SCOPED_TRACE("box " + std::to_string(level));
            EXPECT_EQ(answers[level], kIdOk);
            ASSERT_TRUE(read[level]);
            const BoxLook& look = looks[level];
            if (const auto& colours = c.colours[level]) {
                const COLORREF background =
                    RGB(colours->background.red, colours->background.green, colours->background.blue);
                EXPECT_EQ(look.surface, background);
                EXPECT_EQ(look.textBrush, background);
                EXPECT_EQ(look.textColour, RGB(colours->text.red, colours->text.green, colours->text.blue));
                EXPECT_EQ(look.textBackgroundMode, TRANSPARENT);
                EXPECT_EQ(look.erased, background);
            } else {
                EXPECT_TRUE(isSystemColour(look.surface, {COLOR_3DFACE, COLOR_WINDOW})) << std::hex << look.surface;
                EXPECT_TRUE(isSystemColour(look.textBrush, {COLOR_3DFACE, COLOR_WINDOW})) << std::hex << look.textBrush;
                EXPECT_TRUE(isSystemColour(look.textColour, {COLOR_WINDOWTEXT, COLOR_BTNTEXT}))
                    << std::hex << look.textColour;
                EXPECT_TRUE(isSystemColour(look.erased, {COLOR_3DFACE, COLOR_WINDOW})) << std::hex << look.erased;
            }
        }
    }
}

}  // namespace
}  // namespace lumiscan::ui::win32
