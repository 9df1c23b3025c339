// SPDX-License-Identifier: MIT
#include "platform/windows/windows_random_source.h"

#include <windows.h>
#include <bcrypt.h>

#include <stdexcept>

namespace lumiscan::platform {

void WindowsRandomSource::fill(std::span<std::uint8_t> bytes) {
    if (bytes.empty()) return;
    const NTSTATUS status =
        ::BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) throw std::runtime_error("the system's random source (BCryptGenRandom) is not available");
}

}  // namespace lumiscan::platform
