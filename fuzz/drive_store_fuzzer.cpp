// SPDX-License-Identifier: MIT
// The per-user drive store as read back from disk: a damaged or hostile
// file must read as some connections or none, never more than it says.

#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/linux/drive_store.h"

using lumiscan::platform::DriveStore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto records = DriveStore::parse(text);
    std::string rewritten;
    for (const auto& [letter, remote] : records) {
        FUZZ_CHECK(letter >= 'A' && letter <= 'Z');
        FUZZ_CHECK(remote.size() >= 5 && remote.size() <= 255);
        FUZZ_CHECK(remote.compare(0, 2, "\\\\") == 0);
        FUZZ_CHECK(remote.find('\n') == std::string::npos);
        rewritten += std::string(1, letter) + ": " + remote + "\n";
    }
    // What the store writes for these records reads back as them.
    FUZZ_CHECK(DriveStore::parse(rewritten) == records);
    return 0;
}
