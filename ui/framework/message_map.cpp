// SPDX-License-Identifier: MIT
#include "ui/framework/message_map.h"

namespace lumiscan::ui {

const MessageMap::Entry* MessageMap::find(int controlId, ControlEvent event) const {
    for (const Entry& entry : entries_) {
        if (entry.controlId == controlId && entry.event == event) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace lumiscan::ui
