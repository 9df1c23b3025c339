// SPDX-License-Identifier: MIT
#include "cli/box_text.h"

#include <algorithm>
#include <array>
#include <utility>

#include "cli/terminal_text.h"

namespace lumiscan::cli {

std::string decodedBoxText(CommandIo& io, std::string_view bytes) {
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || io.options.codepage == 0) return std::string(bytes);
    if (auto converter = io.platform.makeCodePageText())
        if (auto text = converter->toUtf8(bytes, io.options.codepage)) return *text;
    return std::string(bytes);
}

std::string shownBoxText(CommandIo& io, std::string_view bytes) { return terminalText(decodedBoxText(io, bytes)); }

namespace {

char32_t codePointAt(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < n && i + k < s.size(); ++k)
        c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    return c;
}

bool isWide(char32_t c) {
    static constexpr std::array<std::pair<char32_t, char32_t>, 12> ranges = {{
        {0x1100, 0x115F},
        {0x2E80, 0x303E},
        {0x3041, 0x33FF},
        {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF},
        {0xA000, 0xA4CF},
        {0xAC00, 0xD7A3},
        {0xF900, 0xFAFF},
        {0xFE30, 0xFE4F},
        {0xFF00, 0xFF60},
        {0xFFE0, 0xFFE6},
        {0x20000, 0x3FFFD},
    }};
    return std::any_of(ranges.begin(), ranges.end(), [c](const auto& r) { return c >= r.first && c <= r.second; });
}

bool isCombining(char32_t c) { return (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F); }

}  // namespace

std::size_t displayWidth(std::string_view utf8) {
    std::size_t columns = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = codePointAt(utf8, i);
        columns += isCombining(c) ? 0 : isWide(c) ? 2 : 1;
    }
    return columns;
}

std::string padded(const std::string& text, std::size_t columns) {
    const std::size_t width = displayWidth(text);
    return text + std::string(width < columns ? columns - width : 1, ' ');
}

}  // namespace lumiscan::cli
