// SPDX-License-Identifier: MIT
#pragma once

// Small text helpers the firewall readers share.

#include <charconv>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace lumiscan::platform::firewall_text {

inline std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

inline std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> found;
    for (std::string word; in >> word;) found.push_back(word);
    return found;
}

inline std::optional<unsigned> number(const std::string& text) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// "13579", or a range "13000-14000" (firewalld, nftables) / "13000:14000" (ufw).
inline bool portItemHolds(const std::string& item, std::uint16_t port, char rangeMark) {
    const auto mark = item.find(rangeMark);
    if (mark == std::string::npos) return number(item) == port;
    auto low = number(item.substr(0, mark));
    auto high = number(item.substr(mark + 1));
    return low && high && *low <= port && port <= *high;
}

}  // namespace lumiscan::platform::firewall_text
