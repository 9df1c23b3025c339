// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/display_text.h"
#include "platform/code_page_text.h"

namespace lumiscan::ui {

// How a window draws the texts that are not UTF-8: the 8-bit names a box
// sends in the codepage it was set to (a Big5 name on a box set to 950).
// Without a codepage chosen each backend keeps its own rule: Qt shows each
// such byte as its Latin-1 character, Windows reads them in the system's
// ANSI codepage as its own programs do. Only what is drawn changes; the
// controls keep the bytes for matching and mapping. Texts that are UTF-8
// (the window's own, in every language) are never read in the codepage.
class EightBitTexts {
public:
    EightBitTexts() = default;
    EightBitTexts(std::shared_ptr<platform::CodePageText> converter, int codepage)
        : converter_(std::move(converter)), codepage_(converter_ ? codepage : 0) {}

    int codepage() const { return codepage_; }

    // The bytes read in the chosen codepage, as UTF-8; nothing when none is
    // chosen, when they are UTF-8 already, or when they are no text of that
    // codepage (the backend's own rule then shows them).
    std::optional<std::string> decoded(std::string_view bytes) const {
        if (codepage_ == 0 || isWellFormedUtf8(bytes)) {
            return std::nullopt;
        }
        return converter_->toUtf8(bytes, codepage_);
    }

private:
    std::shared_ptr<platform::CodePageText> converter_;
    int codepage_ = 0;
};

}  // namespace lumiscan::ui
