// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace lumiscan::cli {

// What a command prints for --json is built as a value (keys in the order
// given, numbers, booleans and null typed) and written by jsonDocument.
// Strings in it hold box texts as the box sent them, bytes that need not be
// UTF-8: never call dump() on such a value, it throws on those bytes.
using JsonValue = nlohmann::ordered_json;

// A JSON string literal. Device names are bytes from the network: control
// characters are escaped and bytes that are not UTF-8 are kept as \u00XX,
// their Latin-1 characters as the window shows them, so the output always
// parses and names the bytes the box sent.
std::string jsonString(std::string_view text);

// `value` as the command line prints it, ending in a newline: an array of
// objects one object a line ("[\n  {...},\n  {...}\n]"), anything else on
// one line, ", " between items and ": " after keys; strings as jsonString
// writes them.
std::string jsonDocument(const JsonValue& value);

}  // namespace lumiscan::cli
