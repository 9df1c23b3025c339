// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/bounded_text.h"

namespace lumiscan {

// Share names of the device last asked by the device-detail query, in the
// device's order, each once.
class ShareList {
public:
    static constexpr std::size_t kMaxNameChars = 131;
    using Name = BoundedText<kMaxNameChars>;

    void clear() { names_.clear(); }
    // Refills from a device-detail answer ("HDD_1:USB_1").
    void fillFromAnswer(std::string_view answer);

    [[nodiscard]] int count() const { return static_cast<int>(names_.size()); }
    [[nodiscard]] bool empty() const { return names_.empty(); }
    [[nodiscard]] const std::vector<Name>& names() const { return names_; }
    [[nodiscard]] auto begin() const { return names_.begin(); }
    [[nodiscard]] auto end() const { return names_.end(); }

private:
    std::vector<Name> names_;
};

}  // namespace lumiscan
