#pragma once

#include <cstdint>
#include <string_view>

namespace lumiscan {

// Dotted text to an IPv4 address in network byte order, accepting the
// classic forms: a, a.b, a.b.c, a.b.c.d, each number decimal, octal after a
// leading 0, or hexadecimal after 0x; trailing white space is allowed.
// On failure returns false and leaves `out` alone; `out` may be null.
bool parseIpv4(std::string_view text, std::uint32_t* out);

}  // namespace lumiscan
