// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/wire_format.h"
#include "tools/device/device_options.h"

namespace lumiscan::device {

// One JSON object per line, flushed at once, so a test can read what the
// box saw while it still runs:
//   {"time":1718000000.123456,"event":"request","source":"198.18.1.1","port":40211,
//    "interface":"eth0","kind":"login","length":35,"bytes":"03..."}
// Other events: "start", "reply" (with "destination"), "address".
// Without a path nothing is written.
class RequestLog {
public:
    explicit RequestLog(const std::string& path);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    [[nodiscard]] bool ok() const { return path_.empty() || file_ != nullptr; }

    // Fields of one line after "time" and "event"; values are already JSON.
    using Fields = std::vector<std::pair<std::string_view, std::string>>;
    void write(std::string_view event, const Fields& fields);

    static std::string text(std::string_view value);   // a JSON string
    static std::string hex(const wire::Bytes& bytes);  // a JSON string of hex digits
    static std::string address(const Octets& octets);  // a JSON string "a.b.c.d"

private:
    std::string path_;
    std::FILE* file_ = nullptr;
};

}  // namespace lumiscan::device
