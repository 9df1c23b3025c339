// SPDX-License-Identifier: MIT
#include "cli/json_writer.h"

#include <algorithm>
#include <cstdio>

#include "base/display_text.h"

namespace lumiscan::cli {

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            ++i;
        } else if (std::size_t n = utf8SequenceLength(text, i);
                   n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // U+0080 to U+009F, the C1 controls: valid JSON as they are, but
            // some terminals obey them when the output is shown.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(text[i + 1]));
            out += buf;
            i += 2;
        } else if (n > 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            ++i;
        }
    }
    out += '"';
    return out;
}

namespace {

// The library's own writer is not used for the layout (its indented form
// puts every key on a line of its own) nor for strings: it writes \n and \t
// short, DEL and the C1 controls raw, and cannot tell a Latin-1 byte of
// the box from the same character sent as UTF-8.
void appendInline(std::string& out, const JsonValue& value) {
    if (value.is_string()) {
        out += jsonString(value.get_ref<const std::string&>());
    } else if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first) out += ", ";
            out += jsonString(key);
            out += ": ";
            appendInline(out, item);
            first = false;
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (!first) out += ", ";
            appendInline(out, item);
            first = false;
        }
        out += ']';
    } else {
        out += value.dump();  // numbers, true, false, null
    }
}

}  // namespace

std::string jsonDocument(const JsonValue& value) {
    std::string out;
    const bool rows = value.is_array() && !value.empty() &&
                      std::all_of(value.begin(), value.end(), [](const JsonValue& item) { return item.is_object(); });
    if (rows) {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            out += first ? "\n  " : ",\n  ";
            appendInline(out, item);
            first = false;
        }
        out += "\n]";
    } else {
        appendInline(out, value);
    }
    out += '\n';
    return out;
}

}  // namespace lumiscan::cli
