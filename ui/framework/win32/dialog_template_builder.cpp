// SPDX-License-Identifier: MIT
#include "ui/framework/win32/dialog_template_builder.h"

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>

#include "ui/framework/win32/win32_text.h"

namespace lumiscan::ui::win32 {
namespace {

// The predefined classes of a template item, by their ordinals.
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;
constexpr WORD kComboBoxAtom = 0x0085;

class TemplateWriter {
public:
    void word(WORD value) {
        bytes_.push_back(static_cast<unsigned char>(value & 0xFF));
        bytes_.push_back(static_cast<unsigned char>(value >> 8));
    }
    void dword(DWORD value) {
        word(static_cast<WORD>(value & 0xFFFF));
        word(static_cast<WORD>(value >> 16));
    }
    void shortValue(int value) { word(static_cast<WORD>(static_cast<short>(value))); }
    void byte(unsigned char value) { bytes_.push_back(value); }
    void text(const std::wstring& value) {
        for (wchar_t c : value) {
            word(static_cast<WORD>(c));
        }
        word(0);
    }
    void ordinal(WORD value) {
        word(0xFFFF);
        word(value);
    }
    void alignToDword() {
        while (bytes_.size() % 4 != 0) {
            bytes_.push_back(0);
        }
    }
    std::vector<std::uint32_t> finish() {
        alignToDword();
        std::vector<std::uint32_t> words(bytes_.size() / 4);
        std::memcpy(words.data(), bytes_.data(), bytes_.size());
        return words;
    }

private:
    std::vector<unsigned char> bytes_;
};

DWORD dialogStyleOf(DialogStyle style) {
    DWORD bits = DS_SETFONT | DS_3DLOOK;
    if (hasStyle(style, DialogStyle::Popup)) {
        bits |= WS_POPUP;
    }
    if (hasStyle(style, DialogStyle::Caption)) {
        bits |= WS_CAPTION;
    }
    if (hasStyle(style, DialogStyle::SystemMenu)) {
        bits |= WS_SYSMENU;
    }
    if (hasStyle(style, DialogStyle::MinimizeBox)) {
        bits |= WS_MINIMIZEBOX;
    }
    if (hasStyle(style, DialogStyle::ModalFrame)) {
        bits |= DS_MODALFRAME;
    }
    return bits;
}

DWORD commonStyleOf(ControlStyle style) {
    DWORD bits = WS_CHILD | WS_VISIBLE;
    if (hasStyle(style, ControlStyle::TabStop)) {
        bits |= WS_TABSTOP;
    }
    if (hasStyle(style, ControlStyle::Border)) {
        bits |= WS_BORDER;
    }
    if (hasStyle(style, ControlStyle::Disabled)) {
        bits |= WS_DISABLED;
    }
    if (hasStyle(style, ControlStyle::VerticalScroll)) {
        bits |= WS_VSCROLL;
    }
    return bits;
}

struct ItemClass {
    WORD atom = 0;  // a predefined class, or 0 for a named one
    const wchar_t* name = nullptr;
    DWORD style = 0;
};

ItemClass itemClassOf(const ControlTemplate& control) {
    const ControlStyle style = control.style;
    switch (control.controlClass) {
        case ControlClass::PushButton:
            return {
                kButtonAtom, nullptr,
                static_cast<DWORD>(hasStyle(style, ControlStyle::DefaultButton) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)};
        case ControlClass::GroupBox: return {kButtonAtom, nullptr, BS_GROUPBOX};
        case ControlClass::Label:
            return {kStaticAtom, nullptr,
                    static_cast<DWORD>(SS_LEFT | (hasStyle(style, ControlStyle::NoPrefix) ? SS_NOPREFIX : 0))};
        case ControlClass::Icon: return {kStaticAtom, nullptr, SS_ICON};
        case ControlClass::Edit: {
            DWORD bits = ES_LEFT;
            if (hasStyle(style, ControlStyle::AutoHorizontalScroll)) {
                bits |= ES_AUTOHSCROLL;
            }
            if (hasStyle(style, ControlStyle::Password)) {
                bits |= ES_PASSWORD;
            }
            return {kEditAtom, nullptr, bits};
        }
        case ControlClass::ComboBox: {
            DWORD bits = CBS_DROPDOWNLIST;
            if (hasStyle(style, ControlStyle::Sorted)) {
                bits |= CBS_SORT;
            }
            return {kComboBoxAtom, nullptr, bits};
        }
        case ControlClass::ListView: {
            DWORD bits = LVS_REPORT;
            if (hasStyle(style, ControlStyle::SingleSelection)) {
                bits |= LVS_SINGLESEL;
            }
            if (hasStyle(style, ControlStyle::ShowSelectionAlways)) {
                bits |= LVS_SHOWSELALWAYS;
            }
            return {0, WC_LISTVIEWW, bits};
        }
        case ControlClass::IpAddress: return {0, WC_IPADDRESSW, 0};
        case ControlClass::ProgressBar:
            return {0, PROGRESS_CLASSW, static_cast<DWORD>(hasStyle(style, ControlStyle::Smooth) ? PBS_SMOOTH : 0)};
    }
    return {kStaticAtom, nullptr, SS_LEFT};
}

}  // namespace

std::vector<std::uint32_t> buildDialogTemplate(const DialogTemplate& dialog) {
    TemplateWriter out;
    out.word(1);       // dlgVer
    out.word(0xFFFF);  // signature: the extended template
    out.dword(0);      // helpID
    out.dword(hasStyle(dialog.style, DialogStyle::AppWindow) ? WS_EX_APPWINDOW : 0);
    out.dword(dialogStyleOf(dialog.style));
    out.word(static_cast<WORD>(dialog.controls.size()));
    out.shortValue(dialog.rect.x);
    out.shortValue(dialog.rect.y);
    out.shortValue(dialog.rect.width);
    out.shortValue(dialog.rect.height);
    out.word(0);  // no menu
    out.word(0);  // the dialog class
    out.text(widen(dialog.caption));
    out.word(static_cast<WORD>(dialog.font.pointSize));
    out.word(FW_NORMAL);
    out.byte(FALSE);  // italic
    out.byte(DEFAULT_CHARSET);
    out.text(widen(dialog.font.family));

    for (const ControlTemplate& control : dialog.controls) {
        out.alignToDword();
        const ItemClass itemClass = itemClassOf(control);
        out.dword(0);  // helpID
        out.dword(0);  // exStyle
        out.dword(commonStyleOf(control.style) | itemClass.style);
        out.shortValue(control.rect.x);
        out.shortValue(control.rect.y);
        out.shortValue(control.rect.width);
        out.shortValue(control.rect.height);
        out.dword(static_cast<DWORD>(control.id));
        if (itemClass.atom != 0) {
            out.ordinal(itemClass.atom);
        } else {
            out.text(itemClass.name);
        }
        if (control.controlClass == ControlClass::Icon) {
            // The icon resource by its number, loaded from the program file.
            out.ordinal(static_cast<WORD>(control.iconId));
        } else {
            out.text(shownText(control.text));
        }
        out.word(0);  // no creation data
    }
    return out.finish();
}

}  // namespace lumiscan::ui::win32
