// SPDX-License-Identifier: MIT
#include "platform/linux/system_random_source.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace lumiscan::platform {

void SystemRandomSource::fill(std::span<std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::getrandom(bytes.data() + done, bytes.size() - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("the kernel's random source is not available");
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace lumiscan::platform
