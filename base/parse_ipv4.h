// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lumiscan {

// Dotted text to an IPv4 address in network byte order, accepting the
// classic forms: a, a.b, a.b.c, a.b.c.d, each number decimal, octal after a
// leading 0, or hexadecimal after 0x; trailing white space is allowed.
// On failure returns false and leaves `out` alone; `out` may be null.
bool parseIpv4(std::string_view text, std::uint32_t* out);

// The one form the boxes write and the command line takes: four decimal
// fields of 0 to 255 and at most three digits ("198.18.1.20"), nothing
// around them. The octets, first field first, or nothing.
std::optional<std::array<std::uint8_t, 4>> parseDottedQuad(std::string_view text);

}  // namespace lumiscan
