// SPDX-License-Identifier: MIT
#include "protocol/share_list.h"

#include <new>

#include "protocol/wire_format.h"

namespace lumiscan {

void ShareList::fillFromAnswer(std::string_view answer) {
    names_.clear();
    // Names are texts: past a zero byte they could not be told apart.
    answer = answer.substr(0, answer.find('\0'));
    auto names = wire::splitShareNames(answer, kMaxNameChars);
    try {
        names_.reserve(names.size());
    } catch (const std::bad_alloc&) {
        // Grown one by one below, as far as memory goes.
    }
    for (auto& name : names) {
        try {
            names_.emplace_back(name);
        } catch (const std::bad_alloc&) {
            // That name is left out; the others stay.
        }
    }
}

}  // namespace lumiscan
