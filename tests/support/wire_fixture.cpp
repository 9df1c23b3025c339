// SPDX-License-Identifier: MIT
#include "tests/support/wire_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace lumiscan::testing {

namespace {

bool parseHexByte(const std::string& token, std::uint8_t& out) {
    if (token.size() != 2 || !std::isxdigit(static_cast<unsigned char>(token[0])) ||
        !std::isxdigit(static_cast<unsigned char>(token[1])))
        return false;
    out = static_cast<std::uint8_t>(std::stoul(token, nullptr, 16));
    return true;
}

// One line without its comment: hex bytes, XX*N runs and "quoted" texts.
bool parseLine(const std::string& line, wire::Bytes& out, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                error = "unterminated text";
                return false;
            }
            out.insert(out.end(), line.begin() + static_cast<std::ptrdiff_t>(i + 1),
                       line.begin() + static_cast<std::ptrdiff_t>(close));
            i = close + 1;
        } else {
            std::size_t end = line.find_first_of(" \t\r\"", i);
            if (end == std::string::npos) end = line.size();
            const std::string token = line.substr(i, end - i);
            const std::size_t star = token.find('*');
            std::uint8_t value = 0;
            if (!parseHexByte(token.substr(0, star), value)) {
                error = "not a byte: " + token;
                return false;
            }
            std::size_t count = 1;
            if (star != std::string::npos) {
                const std::string digits = token.substr(star + 1);
                if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
                    error = "not a count: " + token;
                    return false;
                }
                count = std::stoul(digits);
            }
            out.insert(out.end(), count, value);
            i = end;
        }
    }
    return true;
}

}  // namespace

WireFixture wireFixture(const std::string& name) {
    WireFixture fixture;
    const std::string path = std::string(LUMISCAN_WIRE_FIXTURE_DIR) + "/" + name;
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "no fixture " << path;
        return fixture;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (number == 1) {
            if (line.rfind("# ", 0) != 0) ADD_FAILURE() << path << ": the first line is not a note";
            fixture.note = line.substr(std::min<std::size_t>(2, line.size()));
            continue;
        }
        // A '#' inside a quoted text is a byte, not a comment.
        bool quoted = false;
        std::size_t cut = line.size();
        for (std::size_t k = 0; k < line.size(); ++k) {
            if (line[k] == '"') quoted = !quoted;
            if (line[k] == '#' && !quoted) {
                cut = k;
                break;
            }
        }
        std::string error;
        if (!parseLine(line.substr(0, cut), fixture.bytes, error)) {
            ADD_FAILURE() << path << ":" << number << ": " << error;
            fixture.bytes.clear();
            return fixture;
        }
    }
    return fixture;
}

}  // namespace lumiscan::testing
