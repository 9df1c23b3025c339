// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

// A set of text views in one open-addressing table: checks over thousands
// of names with a node allocation per name (std::set) cost far more than
// the parser they check, and the fuzzer then runs a few thousand inputs
// where its peers run millions.
class ViewSet {
public:
    explicit ViewSet(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < 2 * expected) capacity *= 2;
        slots_.resize(capacity);
    }

    // False when the view was there already. Grows past `expected` when
    // a broken parser gives more than it should.
    bool insert(std::string_view view) {
        if (2 * (size_ + 1) > slots_.size()) grow();
        Slot& slot = find(view);
        if (slot.used) return false;
        slot = {view, true};
        ++size_;
        return true;
    }
    bool contains(std::string_view view) { return find(view).used; }
    [[nodiscard]] std::size_t size() const { return size_; }

private:
    struct Slot {
        std::string_view view;
        bool used = false;
    };
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.used) find(slot.view) = slot;
        }
    }
    Slot& find(std::string_view view) {
        std::size_t at = std::hash<std::string_view>()(view) & (slots_.size() - 1);
        while (slots_[at].used && slots_[at].view != view) at = (at + 1) & (slots_.size() - 1);
        return slots_[at];
    }
    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};
