// SPDX-License-Identifier: MIT
#include "tools/device/request_log.h"

#include <chrono>

namespace lumiscan::device {

RequestLog::RequestLog(const std::string& path) : path_(path) {
    if (!path_.empty()) file_ = std::fopen(path_.c_str(), "ae");
}

RequestLog::~RequestLog() {
    if (file_) std::fclose(file_);
}

void RequestLog::write(std::string_view event, const Fields& fields) {
    if (!file_) return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    std::string line = "{\"time\":" + std::to_string(micros / 1000000) + ".";
    std::string fraction = std::to_string(micros % 1000000);
    line += std::string(6 - fraction.size(), '0') + fraction;
    line += ",\"event\":" + text(event);
    for (const auto& [key, value] : fields) {
        line += ",";
        line += text(key);
        line += ":";
        line += value;
    }
    line += "}\n";
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

std::string RequestLog::text(std::string_view value) {
    static const char* digits = "0123456789abcdef";
    std::string out = "\"";
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u >= 0x7f) {
            out += "\\u00";
            out += digits[u >> 4];
            out += digits[u & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string RequestLog::hex(const wire::Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out = "\"";
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out + "\"";
}

std::string RequestLog::address(const Octets& octets) { return text(wire::addressText(octets)); }

}  // namespace lumiscan::device
