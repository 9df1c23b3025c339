// SPDX-License-Identifier: MIT
#include "ui/framework/win32/win32_text.h"

#include <windows.h>

#include <utility>

#include "base/display_text.h"

namespace lumiscan::ui::win32 {
namespace {

// Read and set on the UI thread only, as every control's text is.
EightBitTexts& chosenEightBitTexts() {
    static EightBitTexts texts;
    return texts;
}

// The bytes through the ANSI code page, or nothing when it refuses any of
// them (a lead byte without its trail byte, a pair the code page lacks).
std::wstring fromAnsiCodePage(std::string_view bytes) {
    const int size = static_cast<int>(bytes.size());
    const int needed = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (needed <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), needed) != needed) {
        return {};
    }
    return wide;
}

}  // namespace

std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), needed);
    return wide;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf16.size());
    const int needed = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, text.data(), needed, nullptr, nullptr);
    return text;
}

std::wstring shownText(std::string_view text) {
    if (isWellFormedUtf8(text)) {
        return widen(text);
    }
    const EightBitTexts& chosen = chosenEightBitTexts();
    if (chosen.codepage() != 0) {
        if (std::optional<std::string> decoded = chosen.decoded(text)) {
            return widen(*decoded);
        }
        // Not empty: the empty text is well-formed UTF-8.
    } else if (std::wstring ansi = fromAnsiCodePage(text); !ansi.empty()) {
        return ansi;
    }
    return widen(displayText(text));
}

void useEightBitTexts(EightBitTexts texts) { chosenEightBitTexts() = std::move(texts); }

bool sameTextIgnoringCase(std::string_view a, std::string_view b) {
    if (isWellFormedUtf8(a) != isWellFormedUtf8(b)) {
        return false;
    }
    const std::wstring shownA = shownText(a);
    const std::wstring shownB = shownText(b);
    return CompareStringOrdinal(shownA.c_str(), static_cast<int>(shownA.size()), shownB.c_str(),
                                static_cast<int>(shownB.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace lumiscan::ui::win32
