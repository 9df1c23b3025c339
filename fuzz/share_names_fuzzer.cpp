// SPDX-License-Identifier: MIT
// Device-detail answers split into share names, as wire::splitShareNames and
// the ShareList that the window shows do it. The input is the answer text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/view_set.h"
#include "protocol/share_list.h"
#include "protocol/wire_format.h"

using namespace lumiscan;

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) {
        if (!text.empty()) text.push_back(':');
        text += name;
    }
    return text;
}

std::vector<std::string> checkSplit(std::string_view answer, std::size_t maxChars) {
    auto names = wire::splitShareNames(answer, maxChars);
    ViewSet distinct(names.size());
    for (const auto& name : names) {
        FUZZ_CHECK(distinct.insert(name));
        FUZZ_CHECK(!name.empty());
        FUZZ_CHECK(name.size() <= maxChars);
        FUZZ_CHECK(name.find(':') == std::string::npos);
    }
    // Every piece of the answer is there, cut to the width; nothing else is.
    ViewSet pieces(names.size());
    std::size_t start = 0;
    while (start <= answer.size()) {
        const std::size_t colon = std::min(answer.find(':', start), answer.size());
        const std::string_view piece = answer.substr(start, colon - start);
        if (!piece.empty()) {
            pieces.insert(piece.substr(0, maxChars));
            FUZZ_CHECK(distinct.contains(piece.substr(0, maxChars)));
        }
        start = colon + 1;
    }
    FUZZ_CHECK(pieces.size() == names.size());
    // Names joined the way a device sends them split back to themselves.
    FUZZ_CHECK(wire::splitShareNames(joined(names), maxChars) == names);
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    const auto names = checkSplit(answer, ShareList::kMaxNameChars);
    // A narrow width makes the cut and the repeats it creates common.
    checkSplit(answer, 1 + size % 8);

    // The list gets its answer from wire::queryAnswer, which stops at the
    // first zero byte; past that the texts could not hold the names anyway.
    const std::size_t zero = answer.find('\0');
    const std::string_view text = answer.substr(0, zero);
    ShareList list;
    list.fillFromAnswer(text);
    const auto expected =
        zero == std::string_view::npos ? names : wire::splitShareNames(text, ShareList::kMaxNameChars);
    FUZZ_CHECK(list.count() == static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) FUZZ_CHECK(list.names()[i] == expected[i]);
    return 0;
}
