// SPDX-License-Identifier: MIT
// Box texts as JSON string literals: the output always parses, quotes and
// backslashes cannot end or break the literal, and no control character
// of either set is written raw.

#include <gtest/gtest.h>

#include <cctype>
#include <string_view>

#include "cli/json_writer.h"

using lumiscan::cli::jsonDocument;
using lumiscan::cli::jsonString;
using lumiscan::cli::JsonValue;

TEST(JsonString, HostileBoxNames) {
    struct Case {
        const char* why;
        std::string name;
        std::string json;
    } cases[] = {
        {"plain ASCII", "BOX-1", "\"BOX-1\""},
        {"empty", "", "\"\""},
        {"a quote that would end the literal", "a\"b", "\"a\\\"b\""},
        {"a backslash", "a\\b", "\"a\\\\b\""},
        {"quote, backslash, quote", "\"\\\"", "\"\\\"\\\\\\\"\""},
        {"a trailing backslash", "box\\", "\"box\\\\\""},
        {"JSON injection", "x\", \"ip\": \"1.2.3.4", "\"x\\\", \\\"ip\\\": \\\"1.2.3.4\""},
        {"newline, carriage return, tab", "a\nb\rc\td", "\"a\\u000ab\\u000dc\\u0009d\""},
        {"NUL inside the text", std::string("a\0b", 3), "\"a\\u0000b\""},
        {"ESC of a terminal sequence", "\x1b[2J", "\"\\u001b[2J\""},
        {"BEL and DEL", "\x07\x7f", "\"\\u0007\\u007f\""},
        {"C1 CSI (U+009B) as UTF-8", "a\xc2\x9b", "\"a\\u009b\""},
        {"C1 first and last (U+0080, U+009F)", "\xc2\x80\xc2\x9f", "\"\\u0080\\u009f\""},
        {"U+00A0 is no control", "\xc2\xa0", "\"\xc2\xa0\""},
        {"UTF-8 names stay as they are", "\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x92\xbe",
         "\"\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x92\xbe\""},
        {"a Latin-1 byte, not UTF-8", "caf\xe9", "\"caf\\u00e9\""},
        {"a lone C1 byte, not UTF-8", "a\x9b", "\"a\\u009b\""},
        {"a sequence cut at the end", "ab\xe6\x97", "\"ab\\u00e6\\u0097\""},
        {"bytes that are never UTF-8", "\xff\xfe", "\"\\u00ff\\u00fe\""},
        {"a stray continuation byte before a quote", "\x80\"", "\"\\u0080\\\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(jsonString(c.name), c.json) << c.why;
}

namespace {

// Just enough of a JSON string reader to tell whether a literal parses:
// quoted, escapes of the JSON set only, no raw control character, and
// nothing after the closing quote.
bool parsesAsOneJsonString(const std::string& s) {
    if (s.size() < 2 || s.front() != '"') return false;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20) return false;
        if (c == '"') return i == s.size() - 1;
        if (c == '\\') {
            if (++i >= s.size()) return false;
            const char e = s[i];
            if (e == 'u') {
                if (i + 4 >= s.size()) return false;
                for (int k = 1; k <= 4; ++k)
                    if (!std::isxdigit(static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]))) return false;
                i += 4;
            } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                return false;
            }
        }
    }
    return false;
}

}  // namespace

TEST(JsonString, EveryPairOfBytesGivesOneLiteralThatParses) {
    for (int first = 0; first < 256; ++first)
        for (int second : {0x00, 0x22, 0x5c, 0x41, 0x80, 0x9b, 0xa0, 0xbf, 0xff}) {
            const std::string text{static_cast<char>(first), static_cast<char>(second)};
            ASSERT_TRUE(parsesAsOneJsonString(jsonString(text))) << first << " " << second << ": " << jsonString(text);
        }
}

// Whole documents as the commands print them, box texts in them as they
// came: the layout the scripts read and the byte rule above, kept when the
// values pass through the JSON library.
TEST(JsonDocument, LayoutAndHostileNamesAsTheCommandsPrintThem) {
    struct Case {
        const char* why;
        JsonValue value;
        std::string printed;
    } cases[] = {
        {"no box answered", JsonValue::array(), "[]\n"},
        {"one row a line, keys in the order given, typed values",
         JsonValue::array({{{"name", "NAS-1"}, {"dhcp", true}, {"index", 0}, {"mount", nullptr}},
                           {{"name", "NAS-2"}, {"dhcp", false}, {"index", 950}, {"mount", "/mnt/x"}}}),
         "[\n  {\"name\": \"NAS-1\", \"dhcp\": true, \"index\": 0, \"mount\": null},\n"
         "  {\"name\": \"NAS-2\", \"dhcp\": false, \"index\": 950, \"mount\": \"/mnt/x\"}\n]\n"},
        {"share names on one line", JsonValue::array({"PUBLIC", "a\"b", "c\\d"}),
         "[\"PUBLIC\", \"a\\\"b\", \"c\\\\d\"]\n"},
        {"an object on one line, null where no answer came",
         JsonValue{{"ideok", "1"}, {"codepage", nullptr}, {"sharename", "HDD"}},
         "{\"ideok\": \"1\", \"codepage\": null, \"sharename\": \"HDD\"}\n"},
        {"controls, the short forms of the library not used", JsonValue::array({"a\nb\rc\td\x08\x0c"}),
         "[\"a\\u000ab\\u000dc\\u0009d\\u0008\\u000c\"]\n"},
        {"NUL, ESC, DEL", JsonValue::array({std::string("\0\x1b[2J\x7f", 6)}), "[\"\\u0000\\u001b[2J\\u007f\"]\n"},
        {"C1 controls as UTF-8", JsonValue::array({"\xc2\x80\xc2\x9b\xc2\x9f\xc2\xa0"}),
         "[\"\\u0080\\u009b\\u009f\xc2\xa0\"]\n"},
        {"a Latin-1 byte beside the same letter in UTF-8: still told apart",
         JsonValue::array({{{"name", "caf\xe9 caf\xc3\xa9"}}}), "[\n  {\"name\": \"caf\\u00e9 caf\xc3\xa9\"}\n]\n"},
        {"invalid UTF-8 that would make the library throw", JsonValue{{"sharename", "\xff\xfe\x9b\xe6\x97"}},
         "{\"sharename\": \"\\u00ff\\u00fe\\u009b\\u00e6\\u0097\"}\n"},
        {"a name that tries to add a key",
         JsonValue::array({{{"name", "x\", \"ip\": \"1.2.3.4"}, {"ip", "198.18.1.20"}}}),
         "[\n  {\"name\": \"x\\\", \\\"ip\\\": \\\"1.2.3.4\", \"ip\": \"198.18.1.20\"}\n]\n"},
        {"UTF-8 names stay as they are", JsonValue::array({"\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x92\xbe"}),
         "[\"\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x92\xbe\"]\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(jsonDocument(c.value), c.printed) << c.why;
}
