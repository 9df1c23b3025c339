// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace lumiscan {

// A text that keeps at most MaxChars characters, like the fixed-width
// buffers the devices and the window exchange. Longer input is cut, and
// input stops at its first zero byte as a C string would.
template <std::size_t MaxChars>
class BoundedText {
public:
    static constexpr std::size_t maxChars = MaxChars;

    BoundedText() = default;
    BoundedText(std::string_view text) { assign(text); }  // NOLINT: implicit on purpose
    BoundedText(const char* text) { assign(text ? std::string_view(text) : std::string_view()); }  // NOLINT

    template <std::size_t Other>
    BoundedText(const BoundedText<Other>& other) {
        assign(other.view());
    }  // NOLINT

    void assign(std::string_view text) {
        auto zero = text.find('\0');
        if (zero != std::string_view::npos) text = text.substr(0, zero);
        length_ = std::min(text.size(), MaxChars);
        if (length_ > 0) std::memcpy(data_.data(), text.data(), length_);
        std::fill(data_.begin() + static_cast<std::ptrdiff_t>(length_), data_.end(), '\0');
    }
    BoundedText& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    BoundedText& operator=(const char* text) {
        assign(text ? std::string_view(text) : std::string_view());
        return *this;
    }

    void clear() { assign({}); }
    [[nodiscard]] bool empty() const { return length_ == 0; }
    [[nodiscard]] std::size_t size() const { return length_; }
    [[nodiscard]] std::string_view view() const { return {data_.data(), length_}; }
    [[nodiscard]] std::string str() const { return std::string(view()); }
    [[nodiscard]] const char* c_str() const { return data_.data(); }

    template <std::size_t Other>
    bool operator==(const BoundedText<Other>& other) const {
        return view() == other.view();
    }
    bool operator==(std::string_view other) const { return view() == other; }
    bool operator==(const char* other) const { return view() == std::string_view(other); }

private:
    std::array<char, MaxChars + 1> data_{};
    std::size_t length_ = 0;
};

}  // namespace lumiscan
