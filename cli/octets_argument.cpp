// SPDX-License-Identifier: MIT
#include "cli/octets_argument.h"

#include "base/parse_ipv4.h"

namespace lumiscan::cli {

std::optional<Octets> parseOctets(const std::string& text) {
    const auto parsed = parseDottedQuad(text);
    if (!parsed) return std::nullopt;
    Octets octets{};
    for (std::size_t i = 0; i < octets.size(); ++i) octets[i] = (*parsed)[i];
    return octets;
}

}  // namespace lumiscan::cli
