// SPDX-License-Identifier: MIT
#include "ui/framework/qt/qt_combo_box.h"

#include "ui/framework/qt/qt_text.h"

namespace lumiscan::ui::qt {

QtComboBox::QtComboBox(Dialog& dialog, int id, QComboBox* combo, bool sorted)
    : QtControl(dialog, id, combo), combo_(combo), sorted_(sorted) {
    // activated, not currentIndexChanged: only the user's own choice is a
    // selection change, never the program's setSelectedIndex or a refill.
    QObject::connect(combo_, &QComboBox::activated, [this](int) { notify(ControlEvent::SelectionChanged); });
}

std::string QtComboBox::text() const { return combo_->currentIndex() < 0 ? std::string() : toStdString(combo_->currentText()); }

void QtComboBox::setText(std::string_view text) {
    // A drop-down list has no text of its own: it selects the matching item.
    combo_->setCurrentIndex(findExact(text));
}

int QtComboBox::addItem(std::string_view text) {
    const QString item = toQString(text);
    int at = combo_->count();
    if (sorted_) {
        for (int i = 0; i < combo_->count(); ++i) {
            if (QString::compare(item, combo_->itemText(i), Qt::CaseInsensitive) < 0) {
                at = i;
                break;
            }
        }
    }
    const int selected = combo_->currentIndex();
    combo_->insertItem(at, item);
    // Inserting into an empty combo selects the item; the platform's does not.
    if (selected < 0) {
        combo_->setCurrentIndex(-1);
    }
    return at;
}

void QtComboBox::removeItem(int index) { combo_->removeItem(index); }

void QtComboBox::clear() { combo_->clear(); }

int QtComboBox::count() const { return combo_->count(); }

std::string QtComboBox::itemText(int index) const {
    return index >= 0 && index < combo_->count() ? toStdString(combo_->itemText(index)) : std::string();
}

int QtComboBox::findExact(std::string_view text) const {
    const QString wanted = toQString(text);
    for (int i = 0; i < combo_->count(); ++i) {
        if (QString::compare(wanted, combo_->itemText(i), Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

int QtComboBox::selectedIndex() const { return combo_->currentIndex(); }

void QtComboBox::setSelectedIndex(int index) {
    combo_->setCurrentIndex(index >= 0 && index < combo_->count() ? index : -1);
}

void QtComboBox::chooseItem(int index) {
    if (index < 0 || index >= combo_->count()) {
        return;
    }
    combo_->setCurrentIndex(index);
    notify(ControlEvent::SelectionChanged);
}

}  // namespace lumiscan::ui::qt
