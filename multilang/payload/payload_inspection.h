// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lumiscan {

// What a payload file is, told from its bytes alone:
// "codepage definition, codepage 850, 31 entries",
// "unicode map \"932\", double-byte", "module nls_cp950.c, 2.6.6 ARM".
std::string describePayload(std::span<const std::uint8_t> bytes);

// Why `bytes` cannot be installed as `installedName` on a device (the
// file format, codepage, ELF class, machine, byte order and kernel build
// that name calls for); empty when they can.
std::string payloadProblem(std::string_view installedName, std::span<const std::uint8_t> bytes);

}  // namespace lumiscan
