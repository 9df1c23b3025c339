// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "ui/framework/control_event.h"
#include "ui/framework/notification.h"

namespace lumiscan::ui {

class Dialog;

// One line of a message map: which control and event, which member handler.
// A handler takes no argument or the Notification.
template <class DialogClass>
struct MessageMapEntry {
    MessageMapEntry(int id, ControlEvent ev, void (DialogClass::*handler)())
        : controlId(id), event(ev), plain(handler) {}
    MessageMapEntry(int id, ControlEvent ev, void (DialogClass::*handler)(Notification&))
        : controlId(id), event(ev), withNotification(handler) {}

    int controlId;
    ControlEvent event;
    void (DialogClass::*plain)() = nullptr;
    void (DialogClass::*withNotification)(Notification&) = nullptr;
};

// The table of (control id, event) -> handler of one dialog class, looked up
// in order; the first matching entry wins.
//
//   const MessageMap& MainDialog::messageMap() const {
//       static const MessageMap map = MessageMap::of<MainDialog>({
//           {kExitButton, ControlEvent::ButtonClicked, &MainDialog::OnExit},
//           {kDeviceList, ControlEvent::ListClicked, &MainDialog::OnClickDeviceList},
//       });
//       return map;
//   }
class MessageMap {
public:
    using Handler = std::function<void(Dialog&, Notification&)>;

    struct Entry {
        int controlId;
        ControlEvent event;
        Handler handler;
    };

    MessageMap() = default;

    template <class DialogClass>
    static MessageMap of(std::initializer_list<MessageMapEntry<DialogClass>> entries) {
        MessageMap map;
        for (const auto& entry : entries) {
            if (entry.plain != nullptr) {
                auto member = entry.plain;
                map.entries_.push_back({entry.controlId, entry.event, [member](Dialog& dialog, Notification&) {
                                            (static_cast<DialogClass&>(dialog).*member)();
                                        }});
            } else {
                auto member = entry.withNotification;
                map.entries_.push_back(
                    {entry.controlId, entry.event, [member](Dialog& dialog, Notification& notification) {
                         (static_cast<DialogClass&>(dialog).*member)(notification);
                     }});
            }
        }
        return map;
    }

    const Entry* find(int controlId, ControlEvent event) const;
    std::size_t size() const { return entries_.size(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace lumiscan::ui
