// SPDX-License-Identifier: MIT
#pragma once

#include <QComboBox>

#include "ui/framework/combo_box.h"
#include "ui/framework/qt/qt_control.h"

namespace lumiscan::ui::qt {

class QtComboBox final : public QtControl<ComboBox> {
public:
    QtComboBox(Dialog& dialog, int id, QComboBox* combo, bool sorted);

    std::string text() const override;
    void setText(std::string_view text) override;

    bool isSorted() const override { return sorted_; }
    int addItem(std::string_view text) override;
    void removeItem(int index) override;
    void clear() override;
    int count() const override;
    std::string itemText(int index) const override;
    int findExact(std::string_view text) const override;
    int selectedIndex() const override;
    void setSelectedIndex(int index) override;
    void chooseItem(int index) override;

private:
    QComboBox* combo_;
    bool sorted_;
};

}  // namespace lumiscan::ui::qt
