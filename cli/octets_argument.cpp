// SPDX-License-Identifier: MIT
#include "cli/octets_argument.h"

#include <charconv>

namespace lumiscan::cli {

std::optional<Octets> parseOctets(const std::string& text) {
    Octets octets{};
    const char* p = text.data();
    const char* end = p + text.size();
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0) {
            if (p == end || *p != '.') return std::nullopt;
            ++p;
        }
        // from_chars would take a sign: "-0" is no field of the control.
        if (p == end || *p < '0' || *p > '9') return std::nullopt;
        int value = 0;
        auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc() || next == p || next - p > 3 || value < 0 || value > 255) return std::nullopt;
        octets[i] = value;
        p = next;
    }
    if (p != end) return std::nullopt;
    return octets;
}

}  // namespace lumiscan::cli
